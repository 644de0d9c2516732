// vm-Tintara: imitates two-strip and three-strip colour film. The module's
// constants and the four hooks the shell calls.
#include "AEGP_SuiteHandler.h"
#include "FilmProcessParams.h"
#include "FilmProcessPixel.h"

#include <cstdint>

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

constexpr float kPercent = 0.01f; // "Mix" is shown in percent, used as a weight
constexpr float kCurveTolerance = 0.05f;
constexpr A_short kPrecision = 2;

struct SliderSpec {
    A_long id;
    const char* name;
    float dephault;
    float max;
    PF_ValueDisplayFlags display;
};

constexpr SliderSpec kSliders[] = {
    {kLowRedParam, "Low Red", 0.8f, 1.0f, PF_ValueDisplayFlag_NONE},
    {kHighRedParam, "High Red", 1.0f, 1.0f, PF_ValueDisplayFlag_NONE},
    {kLowGreenParam, "Low Green", 0.7f, 1.0f, PF_ValueDisplayFlag_NONE},
    {kHighGreenParam, "High Green", 1.0f, 1.0f, PF_ValueDisplayFlag_NONE},
    {kLowBlueParam, "Low Blue", 0.7f, 1.0f, PF_ValueDisplayFlag_NONE},
    {kHighBlueParam, "High Blue", 1.0f, 1.0f, PF_ValueDisplayFlag_NONE},
    {kMixParam, "Mix", 100.0f, 100.0f, PF_ValueDisplayFlag_PERCENT},
};

PF_Err AddModePopup(PF_InData* in_data)
{
    PF_ParamDef def{};
    def.param_type = PF_Param_POPUP;
    in_data->utils->ansi.strcpy(def.name, "Tintara Mode");
    def.u.pd.value = 1;
    def.u.pd.num_choices = 2;
    def.u.pd.dephault = 1;
    def.u.pd.u.namesptr = "2-Strip|3-Strip";
    def.uu.id = kModeParam;
    return in_data->inter.add_param(in_data->effect_ref, -1, &def);
}

PF_Err AddSlider(PF_InData* in_data, const SliderSpec& spec)
{
    PF_ParamDef def{};
    def.param_type = PF_Param_FLOAT_SLIDER;
    in_data->utils->ansi.strcpy(def.name, spec.name);
    PF_FloatSliderDef& s = def.u.fs_d;
    s.value = spec.dephault; // the single-precision default, widened
    s.valid_min = s.slider_min = 0.0f;
    s.valid_max = s.slider_max = spec.max;
    s.dephault = spec.dephault;
    s.precision = kPrecision;
    s.display_flags = spec.display;
    s.curve_tolerance = kCurveTolerance;
    def.uu.id = spec.id;
    return in_data->inter.add_param(in_data->effect_ref, -1, &def);
}

// A popup's value counts its choices from 1; computed without overflow
// whatever the host hands in.
int32_t ChoiceIndex(A_long value)
{
    return int32_t(uint32_t(value) - 1u);
}

float Threshold(PF_ParamDef* params[], A_long id)
{
    return float(params[id]->u.fs_d.value);
}

} // namespace

PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* /*params*/[],
                   PF_LayerDef* /*output*/)
{
    if (PF_Err err = AddModePopup(in_data)) return err;
    for (const SliderSpec& spec : kSliders)
        if (PF_Err err = AddSlider(in_data, spec)) return err;
    out_data->num_params = NUM_PARAMS;
    return PF_Err_NONE;
}

PF_Err ParamsAssign(PF_InData* in_data, PF_OutData* /*out_data*/, PF_ParamDef* params[],
                    PF_LayerDef* /*input*/, PF_LayerDef* /*output*/, RenderData* rd)
{
    auto* block = rd ? static_cast<FilmProcessParams*>(rd->params) : nullptr;
    if (!block) return PF_Err_INTERNAL_STRUCT_DAMAGED;
    // Throws 516 before anything is written when the host has no basic suite.
    AEGP_SuiteHandler suites(in_data->pica_basicP);

    block->stripMode = ChoiceIndex(params[kModeParam]->u.pd.value);
    block->lowRed = Threshold(params, kLowRedParam);
    block->highRed = Threshold(params, kHighRedParam);
    block->lowGreen = Threshold(params, kLowGreenParam);
    block->highGreen = Threshold(params, kHighGreenParam);
    block->lowBlue = Threshold(params, kLowBlueParam);
    block->highBlue = Threshold(params, kHighBlueParam);
    block->mix = float(params[kMixParam]->u.fs_d.value) * kPercent;
    return PF_Err_NONE;
}

void Process(A_long /*x*/, A_long /*y*/, PF_PixelFloat* pixel, RenderData* rd)
{
    FilmProcessPixel(pixel, *static_cast<const FilmProcessParams*>(rd->params));
}

PF_Err UpdateParameterUI(PF_InData* /*in_data*/, PF_OutData* /*out_data*/,
                         PF_ParamDef* /*params*/[], PF_LayerDef* /*output*/, void* /*extra*/)
{
    return PF_Err_NONE;
}
