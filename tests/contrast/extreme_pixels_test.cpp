#include "BadPixels.h"

namespace {

TEST(LumaformExtremePixels, EveryColourModeAndCurveMatchesTheEffectItself)
{
    auto module = vmhost::LoadModule(vmtest::ModulePath("vmLumaformPro"));
    for (A_long mode = 1; mode <= 4; ++mode)
        for (A_long curve : {1, 2})
            for (double mix : {0.0, 60.0, 100.0}) {
                SCOPED_TRACE(testing::Message() << "mode " << mode << " curve " << curve << " mix "
                                                << mix);
                vmtest::ExpectExtremesLikeProcess(*module, [&](vmhost::Instance& i) {
                    i.SetPopup(1, 1 + (mode + curve) % 5); // input channel
                    i.SetPopup(2, mode);
                    for (PF_ParamIndex gain = 3; gain <= 14; ++gain)
                        if (gain != 8) i.SetFloat(gain, gain % 2 ? 50.0 : -35.0);
                    i.SetAngle(8, 90 << 16);
                    i.SetPopup(15, curve);
                    i.SetFloat(16, 1.5);
                    i.SetFloat(17, mix);
                });
            }
}

} // namespace
