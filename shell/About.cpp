// The about text: name and version, then the effect's one-line description.
#include "AEGP_SuiteHandler.h"
#include "Handlers.h"

PF_Err About(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* /*params*/[],
             PF_LayerDef* /*output*/)
{
    if (IsPremiere(in_data)) return PF_Err_NONE;
    AEGP_SuiteHandler suites(in_data->pica_basicP);
    suites.ANSICallbacksSuite1()->sprintf(out_data->return_msg, "%s, v%d.%d\r%s", EFFECT_NAME,
                                          int(MAJOR_VERSION), int(MINOR_VERSION),
                                          EFFECT_DESCRIPTION);
    return PF_Err_NONE;
}
