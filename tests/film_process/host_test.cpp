// vmTintara loaded from its file and driven through the simulated host.
#include "EffectModuleTest.h"

#include <cstring>

using namespace vmhost;
using namespace vmtest;

namespace {

class TintaraTest : public EffectModuleTest {
protected:
    TintaraTest() : EffectModuleTest("vmTintara") {}
};

struct SliderExpectation {
    const char* name;
    float dephault;
    float max;
    PF_ValueDisplayFlags display;
};

TEST_F(TintaraTest, DeclaresItsParameters)
{
    Instance& instance = SetUpHost();
    PF_OutData out{};
    ASSERT_EQ(TheHost().ParamsSetup(instance, &out), PF_Err_NONE);
    EXPECT_EQ(out.num_params, 9);
    const std::vector<PF_ParamDef>& defs = instance.Definitions();
    ASSERT_EQ(defs.size(), 9u);
    for (A_long i = 1; i < 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(defs[size_t(i)].uu.id, i);
        EXPECT_EQ(defs[size_t(i)].flags, 0);
        EXPECT_EQ(defs[size_t(i)].ui_flags, 0);
    }

    const PF_ParamDef& mode = defs[1];
    EXPECT_STREQ(mode.name, "Tintara Mode");
    EXPECT_EQ(mode.param_type, PF_Param_POPUP);
    EXPECT_EQ(mode.u.pd.num_choices, 2);
    EXPECT_EQ(mode.u.pd.value, 1);
    EXPECT_EQ(mode.u.pd.dephault, 1);
    EXPECT_STREQ(mode.u.pd.u.namesptr, "2-Strip|3-Strip");

    const SliderExpectation sliders[] = {
        {"Low Red", 0.8f, 1, PF_ValueDisplayFlag_NONE},
        {"High Red", 1.0f, 1, PF_ValueDisplayFlag_NONE},
        {"Low Green", 0.7f, 1, PF_ValueDisplayFlag_NONE},
        {"High Green", 1.0f, 1, PF_ValueDisplayFlag_NONE},
        {"Low Blue", 0.7f, 1, PF_ValueDisplayFlag_NONE},
        {"High Blue", 1.0f, 1, PF_ValueDisplayFlag_NONE},
        {"Mix", 100.0f, 100, PF_ValueDisplayFlag_PERCENT},
    };
    for (size_t i = 0; i < std::size(sliders); ++i) {
        const SliderExpectation& e = sliders[i];
        const PF_ParamDef& def = defs[i + 2];
        SCOPED_TRACE(e.name);
        EXPECT_STREQ(def.name, e.name);
        EXPECT_EQ(def.param_type, PF_Param_FLOAT_SLIDER);
        const PF_FloatSliderDef& s = def.u.fs_d;
        EXPECT_EQ(s.dephault, e.dephault);
        EXPECT_EQ(s.value, double(e.dephault)); // the single-precision default, widened
        EXPECT_EQ(s.valid_min, 0.0f);
        EXPECT_EQ(s.slider_min, 0.0f);
        EXPECT_EQ(s.valid_max, e.max);
        EXPECT_EQ(s.slider_max, e.max);
        EXPECT_EQ(s.precision, 2);
        EXPECT_EQ(s.display_flags, e.display);
        EXPECT_EQ(s.curve_tolerance, 0.05f);
        EXPECT_EQ(s.fs_flags, 0);
    }
    EXPECT_EQ(defs[2].u.fs_d.value, 0.800000011920928955078125);
    EXPECT_EQ(defs[4].u.fs_d.value, 0.699999988079071044921875);
    SetDownHost();
}

TEST_F(TintaraTest, RefusedParameterEndsSetup)
{
    Instance& instance = SetUpHost();
    TheHost().Calls().ClearLog();
    TheHost().Calls().Fail("add_param Low Green", {.code = PF_Err_OUT_OF_MEMORY});
    PF_OutData out{};
    out.num_params = 77;
    EXPECT_EQ(TheHost().ParamsSetup(instance, &out), PF_Err_OUT_OF_MEMORY);
    EXPECT_EQ(out.num_params, 77);
    EXPECT_EQ(instance.Definitions().size(), 4u); // the layer and the three before
    EXPECT_EQ(TheHost().Calls().Count("add_param High Green"), 0);
    SetDownHost();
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
    const std::vector<PixelCase> pixels = {
        {{1, 1, 0, 1}, {1, 1, 0, 0.5f}, {32768, 32768, 0, 16384}, {255, 255, 0, 127}},
        {{1, 0, 0, 1}, {1, 0.5f, 0.5f, 1}, {32768, 16384, 16384, 32768}, {255, 127, 127, 255}},
        {{1, 1, 1, 1}, {1, 1, 1, 1}, {32768, 32768, 32768, 32768}, {255, 255, 255, 255}},
        {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const RenderRoute& c : kRenderRoutes) {
        SetUpHost(c.app);
        RenderAndCheck(c, pixels);
        SetDownHost();
    }
}

TEST_F(TintaraTest, ThreeStripAndMixReachTheFrame)
{
    Instance& instance = SetUpHost();
    instance.SetPopup(1, 2);  // "3-Strip"
    instance.SetFloat(8, 50); // "Mix"
    const RenderRoute& float_smart =
        FindRoute(App::AfterEffects, PF_PixelFormat_ARGB128, RenderPath::Smart);
    RenderAndCheck(float_smart,
                   {
                       {{0.5f, 1, 0, 0}, {0.5f, 0.625f, 0, 0}, {}, {}},
                       {{1, 0.5f, 0.5f, 0.5f}, {1, 0x1.ffff8ep-2f, 0x1.ffff74p-2f, 0x1.ffff74p-2f}, {}, {}},
                   });
    SetDownHost();
}

TEST_F(TintaraTest, HostWithoutBasicSuiteEndsPlainRenderWith516)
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
