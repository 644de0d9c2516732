// vm-Grayvane: makes a picked grey neutral, by Von Kries adaptation in LMS
// space or by scaling RGB. The module's constants and its hooks.
#include "AEGP_SuiteHandler.h"
#include "EffectHelpers.h"
#include "GainMatrix.h"
#include "WhiteBalanceParams.h"
#include "WhiteBalancePixel.h"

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

constexpr PF_Pixel kDefaultGray = {255, 128, 128, 128}; // alpha, red, green, blue

PF_Err AddGrayColor(PF_InData* in_data)
{
    PF_ParamDef def{};
    def.param_type = PF_Param_COLOR;
    def.u.cd.value = kDefaultGray;
    def.u.cd.dephault = kDefaultGray;
    return AddParam(in_data, def, kGrayParam, "Select a gray color");
}

float Unit8(A_u_char channel)
{
    return float(channel) * kInv255;
}

} // namespace

PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* /*params*/[],
                   PF_LayerDef* /*output*/)
{
    if (PF_Err err = AddPopup(in_data, kMethodParam, "Method", "Von Krie's|Scale RGB", 2))
        return err;
    if (PF_Err err = AddGrayColor(in_data)) return err;
    if (PF_Err err = AddMixSlider(in_data, kMixParam)) return err;
    out_data->num_params = NUM_PARAMS;
    return PF_Err_NONE;
}

// The checked-out values into the render's own block; with an output world
// every field is written, the whole gain matrix included.
PF_Err ParamsAssign(PF_InData* in_data, PF_OutData* /*out_data*/, PF_ParamDef* params[],
                    PF_LayerDef* /*input*/, PF_LayerDef* output, RenderData* rd)
{
    auto* block = rd ? static_cast<WhiteBalanceParams*>(rd->params) : nullptr;
    if (!block) return PF_Err_INTERNAL_STRUCT_DAMAGED;
    if (!output) return PF_Err_NONE;
    // Throws 516 before anything is written when the host has no basic suite.
    AEGP_SuiteHandler suites(in_data->pica_basicP);

    block->mix = MixWeight(params[kMixParam]);
    block->method = PopupChoice(params[kMethodParam]->u.pd.value);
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

// Nothing calls it: the shell hands this effect no parameter-UI command.
PF_Err UpdateParameterUI(PF_InData* /*in_data*/, PF_OutData* /*out_data*/,
                         PF_ParamDef* /*params*/[], PF_LayerDef* /*output*/, void* /*extra*/)
{
    return PF_Err_NONE;
}
