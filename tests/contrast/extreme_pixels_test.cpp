/*
 * Runs every colour mode with both curves and three mix values through one loaded vmLumaformPro
 * module. For each combination, a setup lambda sets the instance's parameters, and
 * vmtest::ExpectExtremesLikeProcess runs the checks. The trace names the mode, curve and mix, so a
 * failure points to its combination.
 */
#include "BadPixels.h"
#include "ContrastParams.h"

using namespace contrast;

namespace {

TEST(LumaformExtremePixels, EveryColourModeAndCurveMatchesTheEffectItself)
{
    auto module = vmhost::LoadModule(vmtest::ModulePath("vmLumaformPro"));
    for (A_long mode = 1; mode <= 4; ++mode) // popup values: every colour mode
        for (A_long curve : {1, 2})          // and both curves
            for (double mix : {0.0, 60.0, 100.0}) {
                SCOPED_TRACE(testing::Message()
                             << "mode " << mode << " curve " << curve << " mix " << mix);
                vmtest::ExpectExtremesLikeProcess(*module, [&](vmhost::Instance& i) {
                    // Varies the input channel with mode and curve over 1 to 5. For example, mode
                    // 1 with curve 1 gives 1 + 2 % 5 = 3.
                    i.SetPopup(kInputChannelParam, 1 + (mode + curve) % 5);
                    i.SetPopup(kColorModeParam, mode);
                    for (PF_ParamIndex gain = kFirstModelParam; gain <= kLastModelParam; ++gain)
                        if (gain != kHueShiftParam) i.SetFloat(gain, gain % 2 ? 50.0 : -35.0);
                    i.SetAngle(kHueShiftParam, 90 << 16);
                    i.SetPopup(kCurveModeParam, curve);
                    i.SetFloat(kBoostParam, 1.5);
                    i.SetFloat(kMixParam, mix);
                });
            }
}

} // namespace
