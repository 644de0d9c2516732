// The module's two exported entry points and the command dispatch.
#include "Handlers.h"

namespace {

// Each command goes to exactly one handler. Commands not listed here return PF_Err_NONE, so the
// host treats them as handled.
PF_Err Dispatch(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                PF_LayerDef* output, void* extra)
{
    switch (cmd) {
    case PF_Cmd_ABOUT:
        return About(in_data, out_data, params, output);
    case PF_Cmd_GLOBAL_SETUP:
        return GlobalSetup(in_data, out_data, params, output);
    case PF_Cmd_GLOBAL_SETDOWN:
        return GlobalSetdown(in_data);
    case PF_Cmd_PARAMS_SETUP:
        return ParamsSetup(in_data, out_data, params, output);
    case PF_Cmd_SEQUENCE_SETUP:
        return SequenceSetup(in_data, out_data, params, output);
    case PF_Cmd_SEQUENCE_RESETUP:
        return SequenceResetup(in_data, out_data, params, output);
    case PF_Cmd_SEQUENCE_SETDOWN:
        return SequenceSetdown(in_data, out_data, params, output);
    case PF_Cmd_RENDER:
        return Render(in_data, out_data, params, output);
    case PF_Cmd_USER_CHANGED_PARAM:
        // When EFFECT_HANDLES_UI_COMMANDS is false, both UI commands succeed without doing
        // anything. This command passes extra through, while UPDATE_PARAMS_UI passes nullptr, so
        // UpdateParameterUI must accept a null extra.
        if (!EFFECT_HANDLES_UI_COMMANDS) return PF_Err_NONE;
        return UpdateParameterUI(in_data, out_data, params, output, extra);
    case PF_Cmd_UPDATE_PARAMS_UI:
        if (!EFFECT_HANDLES_UI_COMMANDS) return PF_Err_NONE;
        return UpdateParameterUI(in_data, out_data, params, output, nullptr);
    case PF_Cmd_SMART_PRE_RENDER:
        // For each of the two smart commands, extra is cast to the record type that command
        // carries.
        return SmartPreRender(in_data, out_data, static_cast<PF_PreRenderExtra*>(extra));
    case PF_Cmd_SMART_RENDER:
        return SmartRender(in_data, out_data, static_cast<PF_SmartRenderExtra*>(extra));
    default:
        return PF_Err_NONE;
    }
}

} // namespace

// No exception ever reaches the host. An int thrown below is returned unchanged as the error code,
// and any other exception becomes PF_Err_INTERNAL_STRUCT_DAMAGED.
DllExport PF_Err EffectMain(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data,
                            PF_ParamDef* params[], PF_LayerDef* output, void* extra)
{
    try {
        return Dispatch(cmd, in_data, out_data, params, output, extra);
    } catch (int thrown) {
        return thrown;
    } catch (...) {
        return PF_Err_INTERNAL_STRUCT_DAMAGED;
    }
}

DllExport PF_Err PluginDataEntryFunction(PF_PluginDataPtr inPtr,
                                         PF_PluginDataCB inPluginDataCallBackPtr,
                                         SPBasicSuite* /*inSPBasicSuitePtr*/,
                                         const char* /*inHostName*/, const char* /*inHostVersion*/)
{
    // The string "EffectMain" names the entry point that the host calls, so it must match the name
    // of the exported function above. The host name and version arguments are not used.
    return PF_REGISTER_EFFECT(inPtr, inPluginDataCallBackPtr, EFFECT_NAME, EFFECT_MATCH_NAME,
                              EFFECT_CATEGORY, "EffectMain", PF_KIND_EFFECT, 13, 27, 8);
}
