// vm-Grayvane: makes a picked grey neutral, by Von Kries adaptation in LMS
// space or by scaling RGB. The module's constants and the four hooks the shell
// calls.
#include "AEGP_SuiteHandler.h"
#include "GainMatrix.h"
#include "WhiteBalanceParams.h"
#include "WhiteBalancePixel.h"

#include <cstdint>

using namespace white_balance;

extern const char EFFECT_NAME[] = "vm-Grayvane";
extern const char EFFECT_MATCH_NAME[] = "VMRK Grayvane";
extern const char EFFECT_CATEGORY[] = "vellmora";
extern const char EFFECT_DESCRIPTION[] =
    "Apply a white balance by selecting a supposed gray color in the image";
extern const A_long MAJOR_VERSION = 3;
extern const A_long MINOR_VERSION = 0;
extern const A_long NUM_PARAMS = kParamCount;
extern const A_long PARAM_BLOCK_SIZE = sizeof(WhiteBalanceParams);
extern const bool EFFECT_HANDLES_UI_COMMANDS = false;

namespace {

constexpr float kPercent = 0.01f; // "Mix" is shown in percent, used as a weight
constexpr float kInv255 = 1.0f / 255.0f; // the float nearest 1/255
constexpr float kCurveTolerance = 0.05f;
constexpr float kMixMax = 100.0f;
constexpr A_short kPrecision = 2;
constexpr PF_Pixel kDefaultGray = {255, 128, 128, 128}; // alpha, red, green, blue

PF_Err AddMethodPopup(PF_InData* in_data)
{
    PF_ParamDef def{};
    def.param_type = PF_Param_POPUP;
    in_data->utils->ansi.strcpy(def.name, "Method");
    def.u.pd.value = 1;
    def.u.pd.num_choices = 2;
    def.u.pd.dephault = 1;
    def.u.pd.u.namesptr = "Von Krie's|Scale RGB";
    def.uu.id = kMethodParam;
    return in_data->inter.add_param(in_data->effect_ref, -1, &def);
}

PF_Err AddGrayColor(PF_InData* in_data)
{
    PF_ParamDef def{};
    def.param_type = PF_Param_COLOR;
    in_data->utils->ansi.strcpy(def.name, "Select a gray color");
    def.u.cd.value = kDefaultGray;
    def.u.cd.dephault = kDefaultGray;
    def.uu.id = kGrayParam;
    return in_data->inter.add_param(in_data->effect_ref, -1, &def);
}

PF_Err AddMixSlider(PF_InData* in_data)
{
    PF_ParamDef def{};
    def.param_type = PF_Param_FLOAT_SLIDER;
    in_data->utils->ansi.strcpy(def.name, "Mix");
    PF_FloatSliderDef& s = def.u.fs_d;
    s.value = kMixMax;
    s.valid_min = s.slider_min = 0.0f;
    s.valid_max = s.slider_max = kMixMax;
    s.dephault = kMixMax;
    s.precision = kPrecision;
    s.display_flags = PF_ValueDisplayFlag_PERCENT;
    s.curve_tolerance = kCurveTolerance;
    def.uu.id = kMixParam;
    return in_data->inter.add_param(in_data->effect_ref, -1, &def);
}

// A popup's value counts its choices from 1; computed without overflow
// whatever the host hands in.
int32_t ChoiceIndex(A_long value)
{
    return int32_t(uint32_t(value) - 1u);
}

float Unit8(A_u_char channel)
{
    return float(channel) * kInv255;
}

} // namespace

PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* /*params*/[],
                   PF_LayerDef* /*output*/)
{
    if (PF_Err err = AddMethodPopup(in_data)) return err;
    if (PF_Err err = AddGrayColor(in_data)) return err;
    if (PF_Err err = AddMixSlider(in_data)) return err;
    out_data->num_params = NUM_PARAMS;
    return PF_Err_NONE;
}

PF_Err ParamsAssign(PF_InData* in_data, PF_OutData* /*out_data*/, PF_ParamDef* params[],
                    PF_LayerDef* /*input*/, PF_LayerDef* output, RenderData* rd)
{
    auto* block = rd ? static_cast<WhiteBalanceParams*>(rd->params) : nullptr;
    if (!block) return PF_Err_INTERNAL_STRUCT_DAMAGED;
    if (!output) return PF_Err_NONE;
    // Throws 516 before anything is written when the host has no basic suite.
    AEGP_SuiteHandler suites(in_data->pica_basicP);

    block->mix = float(params[kMixParam]->u.fs_d.value) * kPercent;
    block->method = ChoiceIndex(params[kMethodParam]->u.pd.value);
    const PF_Pixel& gray = params[kGrayParam]->u.cd.value;
    block->grayRed = Unit8(gray.red);
    block->grayGreen = Unit8(gray.green);
    block->grayBlue = Unit8(gray.blue);
    block->grayAlpha = Unit8(gray.alpha);
    DeriveGainMatrix(block->method, {{block->grayRed, block->grayGreen, block->grayBlue}},
                     block->gainMatrix);
    return PF_Err_NONE;
}

void Process(A_long /*x*/, A_long /*y*/, PF_PixelFloat* pixel, RenderData* rd)
{
    WhiteBalancePixel(pixel, *static_cast<const WhiteBalanceParams*>(rd->params));
}

PF_Err UpdateParameterUI(PF_InData* /*in_data*/, PF_OutData* /*out_data*/,
                         PF_ParamDef* /*params*/[], PF_LayerDef* /*output*/, void* /*extra*/)
{
    return PF_Err_NONE;
}
