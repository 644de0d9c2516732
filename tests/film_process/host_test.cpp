// vmTintara loaded from its file and driven through the simulated host.
#include "EffectModuleTest.h"
#include "FilmProcessParams.h"

using namespace film_process;
using namespace vmhost;
using namespace vmtest;

namespace {

// A fixture that loads the vmTintara module by name for the shared effect-module checks.
class TintaraTest : public EffectModuleTest {
  protected:
    TintaraTest() : EffectModuleTest("vmTintara") {}
};

TEST_F(TintaraTest, DeclaresItsParameters)
{
    ASSERT_NO_FATAL_FAILURE(ExpectDeclaredParameters(kParamCount));
    // Seven float sliders follow the mode popup. Mix is the only one shown as a percentage, and
    // its default is 100.
    const std::vector<PF_ParamDef>& defs = TheInstance().Definitions();
    ExpectPopup(defs[kModeParam], "Tintara Mode", 2, "2-Strip|3-Strip");
    const FloatSlider sliders[] = {
        {"Low Red", 0.8f, 1, PF_ValueDisplayFlag_NONE},
        {"High Red", 1.0f, 1, PF_ValueDisplayFlag_NONE},
        {"Low Green", 0.7f, 1, PF_ValueDisplayFlag_NONE},
        {"High Green", 1.0f, 1, PF_ValueDisplayFlag_NONE},
        {"Low Blue", 0.7f, 1, PF_ValueDisplayFlag_NONE},
        {"High Blue", 1.0f, 1, PF_ValueDisplayFlag_NONE},
        {"Mix", 100.0f, 100, PF_ValueDisplayFlag_PERCENT},
    };
    for (A_long i = kLowRedParam; i <= kMixParam; ++i)
        ExpectFloatSlider(defs[size_t(i)], sliders[i - kLowRedParam]);
    // The defaults are declared as floats: 0.8f and 0.7f widened to double give these exact
    // values, not 0.8 and 0.7.
    EXPECT_EQ(defs[kLowRedParam].u.fs_d.value, 0.800000011920928955078125);
    EXPECT_EQ(defs[kLowGreenParam].u.fs_d.value, 0.699999988079071044921875);
    SetDownHost();
}

TEST_F(TintaraTest, RefusedParameterEndsSetup)
{
    ExpectRefusedParameterEndsSetup(kLowGreenParam);
}

TEST_F(TintaraTest, NamesVersionAndBlockSizeReachTheHost)
{
    ExpectIdentity({"vm-Tintara, v3.0\r2-strip & 3-strip Tintara process", "vm-Tintara",
                    "VMRK Tintara", 0x180000u, 32});
}

TEST_F(TintaraTest, ParameterUiCommandsAreNotDispatched)
{
    ExpectUiCommandsNotDispatched();
}

TEST_F(TintaraTest, RendersTwoStripAtEveryDepthInBothHosts)
{
    // The integer columns use 32768 and 255 as full scale, so a half comes out as 16384 and 127.
    const std::vector<PixelCase> pixels = {
        {{1, 1, 0, 1}, {1, 1, 0, 0.5f}, {32768, 32768, 0, 16384}, {255, 255, 0, 127}},
        {{1, 0, 0, 1}, {1, 0.5f, 0.5f, 1}, {32768, 16384, 16384, 32768}, {255, 127, 127, 255}},
        {{1, 1, 1, 1}, {1, 1, 1, 1}, {32768, 32768, 32768, 32768}, {255, 255, 255, 255}},
        {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    RenderAndCheckEveryRoute(pixels);
}

TEST_F(TintaraTest, ThreeStripAndMixReachTheFrame)
{
    Instance& instance = SetUpHost();
    instance.SetPopup(kModeParam, ThreeStrip + 1);
    instance.SetFloat(kMixParam, 50);
    // Three-strip mode at 50 percent mix is checked on the float smart path only. The hex-float
    // expectations fix the exact bits, and red 1 under alpha 0.5 comes out as 0.625.
    RenderAndCheck(
        FindRoute(App::AfterEffects, PF_PixelFormat_ARGB128, RenderPath::Smart),
        {
            {{0.5f, 1, 0, 0}, {0.5f, 0.625f, 0, 0}, {}, {}},
            {{1, 0.5f, 0.5f, 0.5f}, {1, 0x1.ffff8ep-2f, 0x1.ffff74p-2f, 0x1.ffff74p-2f}, {}, {}},
        });
    SetDownHost();
}

TEST_F(TintaraTest, HostWithoutBasicSuiteEndsPlainRenderWith516)
{
    ExpectPlainRenderWithoutBasicSuiteFails();
}

} // namespace
