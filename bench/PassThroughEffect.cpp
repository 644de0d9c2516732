// An effect whose Process changes nothing: what is left of a render is the
// shell's own plumbing.
#include "Shell.h"

extern const char EFFECT_NAME[] = "vm-PassThrough";
extern const char EFFECT_MATCH_NAME[] = "VMRK PassThrough";
extern const char EFFECT_CATEGORY[] = "vellmora";
extern const char EFFECT_DESCRIPTION[] = "Changes nothing";
extern const A_long MAJOR_VERSION = 1;
extern const A_long MINOR_VERSION = 0;
// One parameter: only the input layer, which ParamsSetup reports to the host without adding any
// control.
extern const A_long NUM_PARAMS = 1;
extern const A_long PARAM_BLOCK_SIZE = 4;
extern const bool EFFECT_HANDLES_UI_COMMANDS = false;

PF_Err ParamsSetup(PF_InData*, PF_OutData* out_data, PF_ParamDef*[], PF_LayerDef*)
{
    out_data->num_params = NUM_PARAMS;
    return PF_Err_NONE;
}

PF_Err ParamsAssign(PF_InData*, PF_OutData*, PF_ParamDef*[], PF_LayerDef*, PF_LayerDef*,
                    RenderData*)
{
    // With no controls there is nothing to convert, so the render data is left as it arrives.
    return PF_Err_NONE;
}

// Empty, so each pixel leaves as it was unpacked and a render times only the conversions and loops
// around it.
void Process(A_long, A_long, PF_PixelFloat*, RenderData*) {}

// No controls to show or hide, so every parameter change ends here without asking the host for
// anything.
PF_Err UpdateParameterUI(PF_InData*, PF_OutData*, PF_ParamDef*[], PF_LayerDef*, void*)
{
    return PF_Err_NONE;
}
