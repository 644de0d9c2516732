/*
 * Checks that vmGrayvane's extreme pixels match its own Process for each method, each mix and each
 * of two picked greys.
 */
#include "BadPixels.h"
#include "WhiteBalanceParams.h"

using namespace white_balance;

namespace {

TEST(GrayvaneExtremePixels, EveryMethodAndMixMatchesTheEffectItself)
{
    auto module = vmhost::LoadModule(vmtest::ModulePath("vmGrayvane"));
    for (BalanceMethod method : {VonKries, ScaleRgb})
        for (double mix : {0.0, 40.0, 100.0})
            for (PF_Pixel grey : {PF_Pixel{255, 128, 128, 128}, PF_Pixel{255, 0, 0, 0}}) {
                // The trace omits the grey, so grey failures show only by order.
                SCOPED_TRACE(testing::Message() << "method " << method << " mix " << mix);
                vmtest::ExpectExtremesLikeProcess(*module, [&](vmhost::Instance& i) {
                    // The popup starts at 1.
                    i.SetPopup(kMethodParam, method + 1);
                    i.SetColor(kGrayParam, grey);
                    i.SetFloat(kMixParam, mix);
                });
            }
}

} // namespace
