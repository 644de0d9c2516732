// ParamsAssign: the checked-out values turned once per frame into the units
// Process uses. Only the current colour model's gains (and, in HSL, the hue
// shift) are written; the others keep what the block holds.
#include "BiasCurves.h"
#include "ContrastParamIds.h"
#include "ContrastParams.h"

namespace {

constexpr float kGainSliderScale = 0.995f;
constexpr float kGainSliderOffset = 100.0f;
constexpr float kGainUnit = 0.005f;
constexpr float kPercent = 0.01f;
constexpr float kBoostScale = 2.0f;
constexpr float kTurnsPerDegree = 1.0f / 360.0f; // the float nearest 1/360
constexpr A_long kDegreesPerTurn = 360;

float SliderValue(const PF_ParamDef* def)
{
    return float(def->u.fs_d.value);
}

// -100..100 to 0.0025..0.9975; 0 gives exactly 0.5, the neutral gain.
float GainValue(const PF_ParamDef* def)
{
    return (SliderValue(def) * kGainSliderScale + kGainSliderOffset) * kGainUnit;
}

// Whole degrees (rounded towards minus infinity) into 0..359, in turns.
float HueShiftTurns(const PF_ParamDef* def)
{
    const A_long degrees = def->u.ad.value >> 16;
    const A_long wrapped = degrees >= 0 ? degrees % kDegreesPerTurn
                                        : (kDegreesPerTurn - 1) - ((-degrees - 1) % kDegreesPerTurn);
    return float(wrapped) * kTurnsPerDegree;
}

void AssignGains(ContrastParams& block, PF_ParamDef* params[], PF_ParamIndex first, int count)
{
    for (int i = 0; i < count; ++i) block.gain[i] = GainValue(params[first + i]);
}

} // namespace

PF_Err ParamsAssign(PF_InData* /*in_data*/, PF_OutData* /*out_data*/, PF_ParamDef* params[],
                    PF_LayerDef* /*input*/, PF_LayerDef* output, RenderData* rd)
{
    auto* block = static_cast<ContrastParams*>(rd->params);
    if (!block) return PF_Err_INTERNAL_STRUCT_DAMAGED;
    if (!output) return PF_Err_NONE;

    block->mix = SliderValue(params[kMixParam]) * kPercent;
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
