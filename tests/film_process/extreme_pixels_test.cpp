/*
 * Checks vmTintara on extreme input pixels against its own Process for both strip modes and for
 * mixes of 0, 40 and 100 percent, each with Low Red raised to 0.9. The mode popup takes the mode
 * plus one.
 */
#include "BadPixels.h"
#include "FilmProcessParams.h"

using namespace film_process;

namespace {

TEST(TintaraExtremePixels, EveryModeAndMixMatchesTheEffectItself)
{
    auto module = vmhost::LoadModule(vmtest::ModulePath("vmTintara"));
    for (StripMode mode : {TwoStrip, ThreeStrip})
        for (double mix : {0.0, 40.0, 100.0}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " mix " << mix);
            vmtest::ExpectExtremesLikeProcess(*module, [&](vmhost::Instance& i) {
                i.SetPopup(kModeParam, mode + 1);
                i.SetFloat(kLowRedParam, 0.9); // Low Red above High Red's default
                i.SetFloat(kMixParam, mix);
            });
        }
}

} // namespace
