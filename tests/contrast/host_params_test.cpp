// What the host sees of the module: registration, parameters, about text.
#include "ContrastTest.h"

#include <string>

using namespace contrast_test;
using namespace vmhost;

namespace {

// The expected popup record starts at value and default 1, since popup values count from 1.
PF_ParamDef Popup(const char* name, const char* choices, A_short count, PF_ParamFlags flags = 0)
{
    PF_ParamDef def{};
    def.param_type = PF_Param_POPUP;
    std::strcpy(def.name, name);
    def.flags = flags;
    def.u.pd.value = 1;
    def.u.pd.dephault = 1;
    def.u.pd.num_choices = count;
    def.u.pd.u.namesptr = choices;
    return def;
}

// The valid range and the slider range are the same, with precision 2 and a curve tolerance of
// 0.05.
PF_ParamDef Slider(const char* name, double value, float min, float max,
                   PF_ValueDisplayFlags display = PF_ValueDisplayFlag_NONE)
{
    PF_ParamDef def{};
    def.param_type = PF_Param_FLOAT_SLIDER;
    std::strcpy(def.name, name);
    def.u.fs_d.value = value;
    def.u.fs_d.valid_min = def.u.fs_d.slider_min = min;
    def.u.fs_d.valid_max = def.u.fs_d.slider_max = max;
    def.u.fs_d.dephault = float(value);
    def.u.fs_d.precision = 2;
    def.u.fs_d.display_flags = display;
    def.u.fs_d.curve_tolerance = 0.05f;
    return def;
}

PF_ParamDef Gain(const char* name)
{
    return Slider(name, 0, -100, 100);
}

// The hue shift starts invisible and collapsed. ExpectSameRecord expects its value and limits to
// be 0.
PF_ParamDef HueShift()
{
    PF_ParamDef def{};
    def.param_type = PF_Param_ANGLE;
    std::strcpy(def.name, "Hue Shift");
    def.ui_flags = PF_PUI_INVISIBLE;
    def.flags = PF_ParamFlag_COLLAPSE_TWIRLY;
    return def;
}

// Listed in id order from 1 to 17. The test compares definition i with expected[i - 1], because
// index 0 is the input layer.
std::vector<PF_ParamDef> ExpectedParams()
{
    return {
        Popup("Input Channel", "Luminance|Red|Green|Blue|Alpha", 5),
        Popup("Color Mode", "All RGB|RGBA|HSL|YIQ", 4, PF_ParamFlag_SUPERVISE),
        Gain("All RGB Gain"),
        Gain("Red Gain"),
        Gain("Green Gain"),
        Gain("Blue Gain"),
        Gain("Alpha Gain"),
        HueShift(),
        Gain("Hue Gain"),
        Gain("Saturation Gain"),
        Gain("Lightness Gain"),
        Gain("Luminance Gain"),
        Gain("In-phase Chrominance Gain"),
        Gain("Quadrature Chrominance Gain"),
        Popup("Curve Mode", "Standard|Fast", 2),
        Slider("Boost", 0, 0, 2),
        Slider("Mix", 100, 0, 100, PF_ValueDisplayFlag_PERCENT),
    };
}

// a is the module's record and e the expected one. Width, height and the unused field must be 0
// whatever the type.
void ExpectSameRecord(const PF_ParamDef& a, const PF_ParamDef& e)
{
    EXPECT_STREQ(a.name, e.name);
    EXPECT_EQ(a.param_type, e.param_type);
    EXPECT_EQ(a.ui_flags, e.ui_flags);
    EXPECT_EQ(a.flags, e.flags);
    EXPECT_EQ(a.ui_width, 0);
    EXPECT_EQ(a.ui_height, 0);
    EXPECT_EQ(a.unused, 0);
    switch (e.param_type) {
    case PF_Param_POPUP:
        EXPECT_EQ(a.u.pd.value, e.u.pd.value);
        EXPECT_EQ(a.u.pd.dephault, e.u.pd.dephault);
        EXPECT_EQ(a.u.pd.num_choices, e.u.pd.num_choices);
        EXPECT_STREQ(a.u.pd.u.namesptr, e.u.pd.u.namesptr);
        break;
    case PF_Param_FLOAT_SLIDER: {
        const PF_FloatSliderDef &fa = a.u.fs_d, &fe = e.u.fs_d;
        EXPECT_EQ(fa.value, fe.value);
        EXPECT_EQ(fa.valid_min, fe.valid_min);
        EXPECT_EQ(fa.valid_max, fe.valid_max);
        EXPECT_EQ(fa.slider_min, fe.slider_min);
        EXPECT_EQ(fa.slider_max, fe.slider_max);
        EXPECT_EQ(fa.dephault, fe.dephault);
        EXPECT_EQ(fa.precision, fe.precision);
        EXPECT_EQ(fa.display_flags, fe.display_flags);
        EXPECT_EQ(fa.curve_tolerance, fe.curve_tolerance);
        EXPECT_EQ(fa.fs_flags, fe.fs_flags);
        break;
    }
    case PF_Param_ANGLE:
        EXPECT_EQ(a.u.ad.value, 0);
        EXPECT_EQ(a.u.ad.dephault, 0);
        EXPECT_EQ(a.u.ad.valid_min, 0);
        EXPECT_EQ(a.u.ad.valid_max, 0);
        break;
    // Only the three types built above belong in the expected list.
    default:
        ADD_FAILURE() << "unexpected type " << e.param_type;
    }
}

using ContrastModuleTest = ContrastHostTest;

TEST_F(ContrastModuleTest, Registers)
{
    Host& host = StartHost();
    EXPECT_EQ(host.RegisterModule(), PF_Err_NONE);
    EXPECT_EQ(host.Registered().name, "vm-Lumaform");
    EXPECT_EQ(host.Registered().match_name, "VMRK LumaformPro");
    EXPECT_EQ(host.Registered().category, "vellmora");
    EXPECT_EQ(host.PluginNameRegistered(), "vm-Lumaform");
}

TEST_F(ContrastModuleTest, DeclaresSeventeenParameters)
{
    for (App app : {App::AfterEffects, App::Premiere}) {
        SCOPED_TRACE(app == App::Premiere ? "Premiere Pro" : "After Effects");
        Host& host = StartHost(app);
        Instance& instance = host.NewInstance();
        PF_OutData out{};
        out.out_flags = PF_OutFlag_PIX_INDEPENDENT;
        ASSERT_EQ(host.ParamsSetup(instance, &out), PF_Err_NONE);
        // 18 counts the 17 controls plus the input layer.
        EXPECT_EQ(out.num_params, 18);
        // The flag set before the call must survive, with 0x420000 added to it.
        EXPECT_EQ(out.out_flags, PF_OutFlag_PIX_INDEPENDENT | 0x420000);

        const std::vector<PF_ParamDef> expected = ExpectedParams();
        ASSERT_EQ(instance.Definitions().size(), expected.size() + 1);
        for (size_t i = 1; i < instance.Definitions().size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(instance.Definitions()[i].uu.id, A_long(i));
            ExpectSameRecord(instance.Definitions()[i], expected[i - 1]);
        }
        // Runs the teardown checks for this host, so the next app starts a fresh host.
        FinishHost();
    }
}

TEST_F(ContrastModuleTest, RefusedParameterEndsTheSetup)
{
    Host& host = StartHost();
    Instance& instance = host.NewInstance();
    // Hue Gain is id 9, so setup must stop there. num_params and out_flags stay as handed in, and
    // no later add_param follows.
    host.Calls().Fail("add_param Hue Gain", {.code = PF_Err_OUT_OF_MEMORY});
    PF_OutData out{};
    out.num_params = 1;
    EXPECT_EQ(host.ParamsSetup(instance, &out), PF_Err_OUT_OF_MEMORY);
    EXPECT_EQ(out.num_params, 1);
    EXPECT_EQ(out.out_flags, 0);
    ASSERT_EQ(instance.Definitions().size(), 9u); // the layer and ids 1 to 8
    EXPECT_STREQ(instance.Definitions().back().name, "Hue Shift");
    EXPECT_EQ(host.Calls().Count("add_param Saturation Gain"), 0);
}

TEST_F(ContrastModuleTest, AboutText)
{
    std::string text;
    EXPECT_EQ(StartHost().About(&text), PF_Err_NONE);
    // The two lines of the about text are joined by \r. In Premiere Pro the text stays empty.
    EXPECT_EQ(text, "vm-Lumaform, v6.0\rA fast re-contrast using Perlin's gain function");
    FinishHost();

    EXPECT_EQ(StartHost(App::Premiere).About(&text), PF_Err_NONE);
    EXPECT_EQ(text, "");
}

} // namespace
