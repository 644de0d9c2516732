// vm-Lumaform: a re-contrast by Perlin's gain function in one of four colour
// models. The module's constants and its hooks; UpdateParameterUI, which shows
// only the controls of the chosen colour model, is in ContrastParameterUI.cpp.
#include "BiasCurves.h"
#include "ContrastParams.h"
#include "ContrastPixel.h"
#include "EffectHelpers.h"

using namespace contrast;

extern const char EFFECT_NAME[] = "vm-Lumaform";
extern const char EFFECT_MATCH_NAME[] = "VMRK LumaformPro";
extern const char EFFECT_CATEGORY[] = "vellmora";
extern const char EFFECT_DESCRIPTION[] = "A fast re-contrast using Perlin's gain function";
extern const A_long MAJOR_VERSION = 6;
extern const A_long MINOR_VERSION = 0;
extern const A_long NUM_PARAMS = kParamCount;
extern const A_long PARAM_BLOCK_SIZE = sizeof(ContrastParams);
extern const bool EFFECT_HANDLES_UI_COMMANDS = true;

static_assert(PF_VERSION(6, 0, 0, PF_Stage_DEVELOP, 0) == 0x300000);

namespace {

// ---------------------------------------------------------------- ParamsSetup
constexpr SliderSettings kGainSlider = {0.0f, -100.0f, 100.0f, PF_ValueDisplayFlag_NONE};
constexpr SliderSettings kBoostSlider = {0.0f, 0.0f, 2.0f, PF_ValueDisplayFlag_NONE};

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

template <size_t N> PF_Err AddGainSliders(PF_InData* in_data, const GainSlider (&sliders)[N])
{
    for (const GainSlider& g : sliders)
        if (PF_Err err = AddFloatSlider(in_data, g.id, g.name, kGainSlider)) return err;
    return PF_Err_NONE;
}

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
    return AddMixSlider(in_data, kMixParam);
}

// ---------------------------------------------------------------- ParamsAssign
constexpr float kGainSliderScale = 0.995f;
constexpr float kGainSliderOffset = 100.0f;
constexpr float kGainUnit = 0.005f;
constexpr float kBoostScale = 2.0f;
constexpr float kTurnsPerDegree = 1.0f / 360.0f; // the float nearest 1/360
constexpr A_long kDegreesPerTurn = 360;

// -100..100 to 0.0025..0.9975; 0 gives exactly 0.5, the neutral gain.
float GainValue(const PF_ParamDef* def)
{
    return (SliderValue(def) * kGainSliderScale + kGainSliderOffset) * kGainUnit;
}

// Whole degrees (rounded towards minus infinity) into 0..359, in turns.
float HueShiftTurns(const PF_ParamDef* def)
{
    const A_long degrees = def->u.ad.value >> 16;
    const A_long wrapped = degrees >= 0
                               ? degrees % kDegreesPerTurn
                               : (kDegreesPerTurn - 1) - ((-degrees - 1) % kDegreesPerTurn);
    return float(wrapped) * kTurnsPerDegree;
}

void AssignGains(ContrastParams& block, PF_ParamDef* params[], PF_ParamIndex first, int count)
{
    for (int i = 0; i < count; ++i)
        block.gain[i] = GainValue(params[first + i]);
}

} // namespace

PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* /*params*/[],
                   PF_LayerDef* /*output*/)
{
    if (PF_Err err = AddAllParams(in_data)) return err;
    out_data->num_params = NUM_PARAMS;
    out_data->out_flags |= kRefreshOutFlags;
    return PF_Err_NONE;
}

// The checked-out values turned once per frame into the units Process uses,
// in the render's own block. Only the current colour model's gains (and, in
// HSL, the hue shift) are written: Process reads no other, and the rest stay
// at the 0 the block starts with.
PF_Err ParamsAssign(PF_InData* /*in_data*/, PF_OutData* /*out_data*/, PF_ParamDef* params[],
                    PF_LayerDef* /*input*/, PF_LayerDef* output, RenderData* rd)
{
    auto* block = static_cast<ContrastParams*>(rd->params);
    if (!block) return PF_Err_INTERNAL_STRUCT_DAMAGED;
    if (!output) return PF_Err_NONE;

    block->mix = MixWeight(params[kMixParam]);
    block->boost = SliderValue(params[kBoostParam]) * kBoostScale + 1.0f;
    block->colorMode = PopupChoice(params[kColorModeParam]->u.pd.value);
    block->curveMode = PopupChoice(params[kCurveModeParam]->u.pd.value);
    block->inputChannel = PopupChoice(params[kInputChannelParam]->u.pd.value);
    block->curve = block->curveMode == Fast ? biasFast : biasKPG;

    switch (block->colorMode) {
    case AllRgb:
        AssignGains(*block, params, kAllRgbGainParam, 1);
        break;
    case Rgba:
        AssignGains(*block, params, kRedGainParam, 4);
        break;
    case Hsl:
        block->hueShift = HueShiftTurns(params[kHueShiftParam]);
        AssignGains(*block, params, kHueGainParam, 3);
        break;
    case Yiq:
        AssignGains(*block, params, kLuminanceGainParam, 3);
        break;
    default:
        break;
    }
    return PF_Err_NONE;
}

void Process(A_long /*x*/, A_long /*y*/, PF_PixelFloat* pixel, RenderData* rd)
{
    ContrastPixel(pixel, *static_cast<const ContrastParams*>(rd->params));
}
