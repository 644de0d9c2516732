// vmGrayvane loaded from its file and driven through the simulated host.
#include "EffectModuleTest.h"
#include "WhiteBalanceParams.h"

using namespace white_balance;
using namespace vmhost;
using namespace vmtest;

namespace {

// Each test loads its own vmGrayvane module by name.
class GrayvaneTest : public EffectModuleTest {
  protected:
    GrayvaneTest() : EffectModuleTest("vmGrayvane") {}
};

bool SamePixel(const PF_Pixel& a, const PF_Pixel& b)
{
    return a.alpha == b.alpha && a.red == b.red && a.green == b.green && a.blue == b.blue;
}

TEST_F(GrayvaneTest, DeclaresItsParameters)
{
    // Stops here if the count is wrong, before defs is indexed by parameter id.
    ASSERT_NO_FATAL_FAILURE(ExpectDeclaredParameters(kParamCount));
    const std::vector<PF_ParamDef>& defs = TheInstance().Definitions();
    ExpectPopup(defs[kMethodParam], "Method", 2, "Von Krie's|Scale RGB");

    const PF_ParamDef& gray = defs[kGrayParam];
    const PF_Pixel grey128 = {255, 128, 128, 128};
    EXPECT_STREQ(gray.name, "Select a gray color");
    EXPECT_EQ(gray.param_type, PF_Param_COLOR);
    EXPECT_TRUE(SamePixel(gray.u.cd.value, grey128));
    EXPECT_TRUE(SamePixel(gray.u.cd.dephault, grey128));

    ExpectFloatSlider(defs[kMixParam], {"Mix", 100.0f, 100, PF_ValueDisplayFlag_PERCENT});
    // The host is shut down only after every check on the definitions.
    SetDownHost();
}

TEST_F(GrayvaneTest, RefusedParameterEndsSetup)
{
    ExpectRefusedParameterEndsSetup(kGrayParam);
}

TEST_F(GrayvaneTest, NamesVersionAndBlockSizeReachTheHost)
{
    // The about text joins the name-and-version line and the description with a carriage return.
    ExpectIdentity({"vm-Grayvane, v3.0\rApply a white balance by selecting a supposed gray "
                    "color in the image",
                    "vm-Grayvane", "VMRK Grayvane", 0x180000u, 60});
}

TEST_F(GrayvaneTest, ParameterUiCommandsAreNotDispatched)
{
    ExpectUiCommandsNotDispatched();
}

// The default grey 128 with Von Kries: white comes out just below white, with
// blue clamped; a pure red leaves traces in green and blue.
TEST_F(GrayvaneTest, RendersVonKriesAtEveryDepthInBothHosts)
{
    // Each case is the input pixel followed by the float, 16-bit and 8-bit results. Full alpha
    // becomes 32768 and 255. White's blue is clamped to 1 at every depth, and transparent black
    // stays zero.
    const std::vector<PixelCase> pixels = {
        {{1, 1, 1, 1},
         {1, 0x1.fdf2aep-1f, 0x1.fdf2a8p-1f, 1},
         {32768, 32636, 32636, 32768},
         {255, 253, 253, 255}},
        {{1, 1, 0, 0},
         {1, 0x1.fe153ap-1f, 0x1.1466cp-13f, 0x1.84fcp-15f},
         {32768, 32645, 4, 1},
         {255, 254, 0, 0}},
        {{1, 0, 0, 0}, {1, 0, 0, 0}, {32768, 0, 0, 0}, {255, 0, 0, 0}},
        {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    RenderAndCheckEveryRoute(pixels);
}

// A pixel of the picked colour becomes a grey just under 0.5.
TEST_F(GrayvaneTest, PickedColourAndMethodReachTheFrame)
{
    Instance& instance = SetUpHost();
    // The popup starts at 1, so the method is stored plus one.
    instance.SetPopup(kMethodParam, ScaleRgb + 1);
    instance.SetColor(kGrayParam, {255, 200, 150, 100});
    const float r = 0x1.919194p-1f, g = 0x1.2d2d2ep-1f, b = 0x1.919194p-2f; // 200, 150, 100 / 255
    // Scale RGB gains are 0.5 over each picked channel. For red, 200/255 times about 0.6375 is
    // about 0.5, so each channel lands a few units in the last place under 0.5.
    RenderAndCheck(FindRoute(App::AfterEffects, PF_PixelFormat_ARGB128, RenderPath::Plain),
                   {{{1, r, g, b}, {1, 0x1.ffffd4p-2f, 0x1.ffffc6p-2f, 0x1.ffffaap-2f}, {}, {}}});
    SetDownHost();
}

TEST_F(GrayvaneTest, HostWithoutBasicSuiteEndsPlainRenderWith516)
{
    ExpectPlainRenderWithoutBasicSuiteFails();
}

} // namespace
