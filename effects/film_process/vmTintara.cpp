// vm-Tintara: imitates two-strip and three-strip colour film. The module's
// constants and its hooks.
#include "AEGP_SuiteHandler.h"
#include "EffectHelpers.h"
#include "FilmProcessParams.h"
#include "FilmProcessPixel.h"

using namespace film_process;

extern const char EFFECT_NAME[] = "vm-Tintara";
extern const char EFFECT_MATCH_NAME[] = "VMRK Tintara";
extern const char EFFECT_CATEGORY[] = "vellmora";
extern const char EFFECT_DESCRIPTION[] = "2-strip & 3-strip Tintara process";
extern const A_long MAJOR_VERSION = 3;
extern const A_long MINOR_VERSION = 0;
extern const A_long NUM_PARAMS = kParamCount;
extern const A_long PARAM_BLOCK_SIZE = sizeof(FilmProcessParams);
extern const bool EFFECT_HANDLES_UI_COMMANDS = false;

namespace {

// The six threshold sliders, 0 to 1, in id order after the popup.
struct ThresholdSlider {
    PF_ParamIndex id;
    const char* name;
    float dephault;
};
constexpr ThresholdSlider kThresholds[] = {
    {kLowRedParam, "Low Red", 0.8f},     {kHighRedParam, "High Red", 1.0f},
    {kLowGreenParam, "Low Green", 0.7f}, {kHighGreenParam, "High Green", 1.0f},
    {kLowBlueParam, "Low Blue", 0.7f},   {kHighBlueParam, "High Blue", 1.0f},
};

PF_Err AddThreshold(PF_InData* in_data, const ThresholdSlider& slider)
{
    const SliderSettings settings = {slider.dephault, 0.0f, 1.0f, PF_ValueDisplayFlag_NONE};
    return AddFloatSlider(in_data, slider.id, slider.name, settings);
}

} // namespace

PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* /*params*/[],
                   PF_LayerDef* /*output*/)
{
    if (PF_Err err = AddPopup(in_data, kModeParam, "Tintara Mode", "2-Strip|3-Strip", 2))
        return err;
    for (const ThresholdSlider& slider : kThresholds)
        if (PF_Err err = AddThreshold(in_data, slider)) return err;
    if (PF_Err err = AddMixSlider(in_data, kMixParam)) return err;
    out_data->num_params = NUM_PARAMS;
    return PF_Err_NONE;
}

// The checked-out values into the render's own block; every field is written.
PF_Err ParamsAssign(PF_InData* in_data, PF_OutData* /*out_data*/, PF_ParamDef* params[],
                    PF_LayerDef* /*input*/, PF_LayerDef* /*output*/, RenderData* rd)
{
    auto* block = rd ? static_cast<FilmProcessParams*>(rd->params) : nullptr;
    if (!block) return PF_Err_INTERNAL_STRUCT_DAMAGED;
    // Throws 516 before anything is written when the host has no basic suite.
    AEGP_SuiteHandler suites(in_data->pica_basicP);

    block->stripMode = PopupChoice(params[kModeParam]->u.pd.value);
    block->lowRed = SliderValue(params[kLowRedParam]);
    block->highRed = SliderValue(params[kHighRedParam]);
    block->lowGreen = SliderValue(params[kLowGreenParam]);
    block->highGreen = SliderValue(params[kHighGreenParam]);
    block->lowBlue = SliderValue(params[kLowBlueParam]);
    block->highBlue = SliderValue(params[kHighBlueParam]);
    block->mix = MixWeight(params[kMixParam]);
    return PF_Err_NONE;
}

void Process(A_long /*x*/, A_long /*y*/, PF_PixelFloat* pixel, RenderData* rd)
{
    FilmProcessPixel(pixel, *static_cast<const FilmProcessParams*>(rd->params));
}

// Nothing calls it: the shell hands this effect no parameter-UI command.
PF_Err UpdateParameterUI(PF_InData* /*in_data*/, PF_OutData* /*out_data*/,
                         PF_ParamDef* /*params*/[], PF_LayerDef* /*output*/, void* /*extra*/)
{
    return PF_Err_NONE;
}
