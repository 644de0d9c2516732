#include "BadPixels.h"

namespace {

TEST(GrayvaneExtremePixels, EveryMethodAndMixMatchesTheEffectItself)
{
    auto module = vmhost::LoadModule(vmtest::ModulePath("vmGrayvane"));
    for (A_long method : {1, 2})
        for (double mix : {0.0, 40.0, 100.0})
            for (PF_Pixel grey : {PF_Pixel{255, 128, 128, 128}, PF_Pixel{255, 0, 0, 0}}) {
                SCOPED_TRACE(testing::Message() << "method " << method << " mix " << mix);
                vmtest::ExpectExtremesLikeProcess(*module, [&](vmhost::Instance& i) {
                    i.SetPopup(1, method);
                    i.SetColor(2, grey);
                    i.SetFloat(3, mix);
                });
            }
}

} // namespace
