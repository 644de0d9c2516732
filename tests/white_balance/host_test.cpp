// vmGrayvane loaded from its file and driven through the simulated host.
#include "EffectModuleTest.h"

#include <cstring>

using namespace vmhost;
using namespace vmtest;

namespace {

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
    Instance& instance = SetUpHost();
    PF_OutData out{};
    ASSERT_EQ(TheHost().ParamsSetup(instance, &out), PF_Err_NONE);
    EXPECT_EQ(out.num_params, 4);
    const std::vector<PF_ParamDef>& defs = instance.Definitions();
    ASSERT_EQ(defs.size(), 4u);
    for (A_long i = 1; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(defs[size_t(i)].uu.id, i);
        EXPECT_EQ(defs[size_t(i)].flags, 0);
        EXPECT_EQ(defs[size_t(i)].ui_flags, 0);
    }

    const PF_ParamDef& method = defs[1];
    EXPECT_STREQ(method.name, "Method");
    EXPECT_EQ(method.param_type, PF_Param_POPUP);
    EXPECT_EQ(method.u.pd.num_choices, 2);
    EXPECT_EQ(method.u.pd.value, 1);
    EXPECT_EQ(method.u.pd.dephault, 1);
    EXPECT_STREQ(method.u.pd.u.namesptr, "Von Krie's|Scale RGB");

    const PF_ParamDef& gray = defs[2];
    const PF_Pixel grey128 = {255, 128, 128, 128};
    EXPECT_STREQ(gray.name, "Select a gray color");
    EXPECT_EQ(gray.param_type, PF_Param_COLOR);
    EXPECT_TRUE(SamePixel(gray.u.cd.value, grey128));
    EXPECT_TRUE(SamePixel(gray.u.cd.dephault, grey128));

    const PF_ParamDef& mix = defs[3];
    EXPECT_STREQ(mix.name, "Mix");
    EXPECT_EQ(mix.param_type, PF_Param_FLOAT_SLIDER);
    const PF_FloatSliderDef& s = mix.u.fs_d;
    EXPECT_EQ(s.value, 100.0);
    EXPECT_EQ(s.dephault, 100.0f);
    EXPECT_EQ(s.valid_min, 0.0f);
    EXPECT_EQ(s.slider_min, 0.0f);
    EXPECT_EQ(s.valid_max, 100.0f);
    EXPECT_EQ(s.slider_max, 100.0f);
    EXPECT_EQ(s.precision, 2);
    EXPECT_EQ(s.display_flags, PF_ValueDisplayFlag_PERCENT);
    EXPECT_EQ(s.curve_tolerance, 0.05f);
    EXPECT_EQ(s.fs_flags, 0);
    SetDownHost();
}

TEST_F(GrayvaneTest, RefusedParameterEndsSetup)
{
    Instance& instance = SetUpHost();
    TheHost().Calls().ClearLog();
    TheHost().Calls().Fail("add_param Select a gray color", {.code = PF_Err_OUT_OF_MEMORY});
    PF_OutData out{};
    out.num_params = 77;
    EXPECT_EQ(TheHost().ParamsSetup(instance, &out), PF_Err_OUT_OF_MEMORY);
    EXPECT_EQ(out.num_params, 77);
    EXPECT_EQ(instance.Definitions().size(), 2u); // the layer and "Method"
    EXPECT_EQ(TheHost().Calls().Count("add_param Mix"), 0);
    SetDownHost();
}

TEST_F(GrayvaneTest, NamesVersionAndBlockSizeReachTheHost)
{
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
    const std::vector<PixelCase> pixels = {
        {{1, 1, 1, 1}, {1, 0x1.fdf2aep-1f, 0x1.fdf2a8p-1f, 1}, {32768, 32636, 32636, 32768},
         {255, 253, 253, 255}},
        {{1, 1, 0, 0}, {1, 0x1.fe153ap-1f, 0x1.1466cp-13f, 0x1.84fcp-15f}, {32768, 32645, 4, 1},
         {255, 254, 0, 0}},
        {{1, 0, 0, 0}, {1, 0, 0, 0}, {32768, 0, 0, 0}, {255, 0, 0, 0}},
        {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const RenderRoute& c : kRenderRoutes) {
        SetUpHost(c.app);
        RenderAndCheck(c, pixels);
        SetDownHost();
    }
}

// A pixel of the picked colour becomes a grey just under 0.5.
TEST_F(GrayvaneTest, PickedColourAndMethodReachTheFrame)
{
    Instance& instance = SetUpHost();
    instance.SetPopup(1, 2); // "Scale RGB"
    instance.SetColor(2, {255, 200, 150, 100});
    const RenderRoute& float_plain =
        FindRoute(App::AfterEffects, PF_PixelFormat_ARGB128, RenderPath::Plain);
    const float r = 0x1.919194p-1f, g = 0x1.2d2d2ep-1f, b = 0x1.919194p-2f; // 200, 150, 100 / 255
    RenderAndCheck(float_plain,
                   {{{1, r, g, b}, {1, 0x1.ffffd4p-2f, 0x1.ffffc6p-2f, 0x1.ffffaap-2f}, {}, {}}});
    SetDownHost();
}

TEST_F(GrayvaneTest, HostWithoutBasicSuiteEndsPlainRenderWith516)
{
    Instance& instance = SetUpHost();
    World input(PF_PixelFormat_ARGB32, 2, 2);
    World output(PF_PixelFormat_ARGB32, 2, 2);
    World untouched(PF_PixelFormat_ARGB32, 2, 2);
    input.Fill(0xFF);
    output.Fill(0x33);
    untouched.Fill(0x33);
    TheHost().in_template.pica_basicP = nullptr;
    EXPECT_EQ(TheHost().PlainRender(instance, input, &output), PF_Err_BAD_CALLBACK_PARAM);
    TheHost().in_template.pica_basicP = TheHost().BasicSuite();
    EXPECT_TRUE(output.SamePixels(untouched));
    SetDownHost();
}

} // namespace
