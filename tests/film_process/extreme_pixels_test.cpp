#include "BadPixels.h"

namespace {

TEST(TintaraExtremePixels, EveryModeAndMixMatchesTheEffectItself)
{
    auto module = vmhost::LoadModule(vmtest::ModulePath("vmTintara"));
    for (A_long mode : {1, 2})
        for (double mix : {0.0, 40.0, 100.0}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " mix " << mix);
            vmtest::ExpectExtremesLikeProcess(*module, [&](vmhost::Instance& i) {
                i.SetPopup(1, mode);
                i.SetFloat(2, 0.9); // Low Red above High Red's default
                i.SetFloat(8, mix);
            });
        }
}

} // namespace
