// ParamsSetup: the seventeen parameters of the contrast effect, in id order.
#include "ContrastParamIds.h"
#include "Shell.h"

namespace {

// Describes one float slider. The value is both the starting value and the default. The min and
// max serve as both the valid range and the slider range, so a typed value can't go past the
// slider's ends.
struct FloatSliderSettings {
    double value;
    float min, max;
    PF_ValueDisplayFlags display;
};
constexpr FloatSliderSettings kGainSlider = {0.0, -100.0f, 100.0f, PF_ValueDisplayFlag_NONE};
constexpr FloatSliderSettings kBoostSlider = {0.0, 0.0f, 2.0f, PF_ValueDisplayFlag_NONE};
constexpr FloatSliderSettings kMixSlider = {100.0, 0.0f, 100.0f, PF_ValueDisplayFlag_PERCENT};
// Number of decimal places the float sliders display.
constexpr A_short kSliderPrecision = 2;
constexpr float kCurveTolerance = 0.05f;

// Copies the name into the definition, sets its id, and appends the parameter after the ones
// already added (index -1). The call order therefore fixes each parameter's position.
PF_Err AddParam(PF_InData* in_data, PF_ParamDef& def, PF_ParamIndex id, const char* name)
{
    in_data->utils->ansi.strcpy(def.name, name);
    def.uu.id = id;
    return in_data->inter.add_param(in_data->effect_ref, -1, &def);
}

PF_Err AddPopup(PF_InData* in_data, PF_ParamIndex id, const char* name, const char* choices,
                A_short count, PF_ParamFlags flags = 0)
{
    // The value-initialised definition leaves every field not set below at zero.
    PF_ParamDef def{};
    def.param_type = PF_Param_POPUP;
    def.flags = flags;
    def.u.pd.u.namesptr = choices;
    def.u.pd.num_choices = count;
    // Popup values are 1-based, so default and start are the first choice in the list.
    def.u.pd.dephault = 1;
    def.u.pd.value = 1;
    return AddParam(in_data, def, id, name);
}

PF_Err AddFloatSlider(PF_InData* in_data, PF_ParamIndex id, const char* name,
                      const FloatSliderSettings& s)
{
    PF_ParamDef def{};
    def.param_type = PF_Param_FLOAT_SLIDER;
    PF_FloatSliderDef& fs = def.u.fs_d;
    fs.value = s.value;
    // Valid and slider ranges are kept identical, both taken from the settings.
    fs.valid_min = fs.slider_min = s.min;
    fs.valid_max = fs.slider_max = s.max;
    fs.dephault = float(s.value);
    fs.precision = kSliderPrecision;
    fs.display_flags = s.display;
    fs.curve_tolerance = kCurveTolerance;
    return AddParam(in_data, def, id, name);
}

// Created hidden: it belongs to HSL, and the first colour model is All RGB.
PF_Err AddHueShift(PF_InData* in_data)
{
    PF_ParamDef def{};
    def.param_type = PF_Param_ANGLE;
    def.ui_flags = PF_PUI_INVISIBLE;
    def.flags = PF_ParamFlag_COLLAPSE_TWIRLY;
    return AddParam(in_data, def, kHueShiftParam, "Hue Shift");
}

struct GainSlider {
    PF_ParamIndex id;
    const char* name;
};
constexpr GainSlider kGainsBeforeHueShift[] = {
    {kAllRgbGainParam, "All RGB Gain"}, {kRedGainParam, "Red Gain"},
    {kGreenGainParam, "Green Gain"},    {kBlueGainParam, "Blue Gain"},
    {kAlphaGainParam, "Alpha Gain"},
};
constexpr GainSlider kGainsAfterHueShift[] = {
    {kHueGainParam, "Hue Gain"},
    {kSaturationGainParam, "Saturation Gain"},
    {kLightnessGainParam, "Lightness Gain"},
    {kLuminanceGainParam, "Luminance Gain"},
    {kInPhaseGainParam, "In-phase Chrominance Gain"},
    {kQuadratureGainParam, "Quadrature Chrominance Gain"},
};

// Taking the array by reference lets N be deduced. Adding stops at the first error, and the
// sliders added before it stay added.
template <size_t N>
PF_Err AddGainSliders(PF_InData* in_data, const GainSlider (&sliders)[N])
{
    for (const GainSlider& g : sliders)
        if (PF_Err err = AddFloatSlider(in_data, g.id, g.name, kGainSlider)) return err;
    return PF_Err_NONE;
}

// The order here is the order of the parameters. The hue shift sits between the two gain groups.
// On an error the remaining parameters are not added.
PF_Err AddAllParams(PF_InData* in_data)
{
    if (PF_Err err = AddPopup(in_data, kInputChannelParam, "Input Channel",
                              "Luminance|Red|Green|Blue|Alpha", 5))
        return err;
    // The host reports each change of the colour model, so the controls can follow it.
    if (PF_Err err = AddPopup(in_data, kColorModeParam, "Color Mode", "All RGB|RGBA|HSL|YIQ", 4,
                              PF_ParamFlag_SUPERVISE))
        return err;
    if (PF_Err err = AddGainSliders(in_data, kGainsBeforeHueShift)) return err;
    if (PF_Err err = AddHueShift(in_data)) return err;
    if (PF_Err err = AddGainSliders(in_data, kGainsAfterHueShift)) return err;
    if (PF_Err err = AddPopup(in_data, kCurveModeParam, "Curve Mode", "Standard|Fast", 2))
        return err;
    if (PF_Err err = AddFloatSlider(in_data, kBoostParam, "Boost", kBoostSlider)) return err;
    return AddFloatSlider(in_data, kMixParam, "Mix", kMixSlider);
}

} // namespace

// The params and output arguments are unused. num_params is set only after every parameter was
// added.
PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* /*params*/[],
                   PF_LayerDef* /*output*/)
{
    if (PF_Err err = AddAllParams(in_data)) return err;
    out_data->num_params = NUM_PARAMS;
    // OR-ing keeps any out flags already set.
    out_data->out_flags |= kRefreshOutFlags;
    return PF_Err_NONE;
}
