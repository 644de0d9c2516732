// A module of the tests' own that fails on purpose, for vmhost's error paths.
// Its supervised "Fail At" popup names the command that fails; the choice
// reaches the module only through PF_Cmd_USER_CHANGED_PARAM, so a failure at
// a later command also shows that the change was reported. Otherwise it does
// nothing: the output stays as the host made it.
#include "AE_Effect.h"

#include <cstdio>

namespace {

// Values match the 1-based popup choices in the order of the names string.
enum FailAt : A_long {
    kNothing = 1,
    kUserChanged = 2,
    kSmartRender = 3,
    kRender = 4,
    kSequenceSetdown = 5,
    kControlCharacters = 6, // fails at the change with a message that is not one plain line
};

// Returned at sequence setdown as a code with no PF_Err name in this module.
constexpr PF_Err kUnnamedError = 1234;

PF_Err AddParam(PF_InData* in_data, PF_ParamDef& def, A_long id, const char* name)
{
    // snprintf cuts a name that is too long and always ends it with a NUL.
    std::snprintf(def.name, sizeof def.name, "%s", name);
    def.uu.id = id;
    // The index -1 adds the parameter after those already added.
    return in_data->inter.add_param(in_data->effect_ref, -1, &def);
}

PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data)
{
    // Supervised, so the host sends PF_Cmd_USER_CHANGED_PARAM when the choice changes.
    PF_ParamDef popup{};
    popup.param_type = PF_Param_POPUP;
    popup.flags = PF_ParamFlag_SUPERVISE;
    popup.u.pd.value = popup.u.pd.dephault = kNothing;
    popup.u.pd.num_choices = 6;
    popup.u.pd.u.namesptr =
        "Nothing|User Changed|Smart Render|Render|Sequence Setdown|Control Characters";
    PF_ParamDef angle{};
    angle.param_type = PF_Param_ANGLE;
    PF_ParamDef color{};
    color.param_type = PF_Param_COLOR;
    // Opaque, since the first PF_Pixel member is alpha.
    color.u.cd.value = color.u.cd.dephault = PF_Pixel{255, 10, 20, 30};
    PF_ParamDef amount{};
    amount.param_type = PF_Param_FLOAT_SLIDER;
    amount.u.fs_d.valid_min = amount.u.fs_d.slider_min = -1;
    amount.u.fs_d.valid_max = amount.u.fs_d.slider_max = 1;
    if (PF_Err err = AddParam(in_data, popup, 1, "Fail At")) return err;
    if (PF_Err err = AddParam(in_data, angle, 2, "Angle")) return err;
    if (PF_Err err = AddParam(in_data, color, 3, "Tint")) return err;
    if (PF_Err err = AddParam(in_data, amount, 4, "Amount")) return err;
    // The input layer plus the four parameters added above.
    out_data->num_params = 5;
    return PF_Err_NONE;
}

A_long ReadStage(PF_InData* in_data)
{
    PF_UtilCallbacks* utils = in_data->utils;
    // The sequence data holds one A_long: the stage last chosen.
    const A_long stage = *static_cast<A_long*>(utils->host_lock_handle(in_data->sequence_data));
    utils->host_unlock_handle(in_data->sequence_data);
    return stage;
}

void WriteStage(PF_InData* in_data, PF_Handle handle, A_long stage)
{
    *static_cast<A_long*>(in_data->utils->host_lock_handle(handle)) = stage;
    in_data->utils->host_unlock_handle(handle);
}

PF_Err Fail(PF_OutData* out_data, PF_Err err, const char* message)
{
    // The message is cut to fit return_msg; the flag asks the host to show it.
    std::snprintf(out_data->return_msg, sizeof out_data->return_msg, "%s", message);
    out_data->out_flags |= PF_OutFlag_DISPLAY_ERROR_MESSAGE;
    return err;
}

PF_Err Dispatch(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[])
{
    switch (cmd) {
    case PF_Cmd_GLOBAL_SETUP:
        out_data->my_version = PF_VERSION(1, 0, 0, PF_Stage_DEVELOP, 0);
        return PF_Err_NONE;
    case PF_Cmd_PARAMS_SETUP:
        return ParamsSetup(in_data, out_data);
    case PF_Cmd_SEQUENCE_SETUP:
        // Sized for the stage alone and set to kNothing, so until a change is reported no command
        // fails.
        out_data->sequence_data = in_data->utils->host_new_handle(sizeof(A_long));
        if (!out_data->sequence_data) return PF_Err_OUT_OF_MEMORY;
        WriteStage(in_data, out_data->sequence_data, kNothing);
        return PF_Err_NONE;
    case PF_Cmd_USER_CHANGED_PARAM: {
        // params[0] is the input layer, so index 1 is the popup.
        const A_long stage = params[1]->u.pd.value;
        // Stored before any failure, so a refused change still sets the stage that later commands
        // read.
        WriteStage(in_data, in_data->sequence_data, stage);
        if (stage == kUserChanged)
            return Fail(out_data, PF_Err_INTERNAL_STRUCT_DAMAGED, "refused by the probe");
        if (stage == kControlCharacters)
            return Fail(out_data, PF_Err_INTERNAL_STRUCT_DAMAGED,
                        "two\nlines, \x1b[31mred\x1b[0m\r");
        return PF_Err_NONE;
    }
    case PF_Cmd_SMART_RENDER:
        if (ReadStage(in_data) == kSmartRender)
            return Fail(out_data, PF_Err_BAD_CALLBACK_PARAM, "smart render refused");
        return PF_Err_NONE;
    case PF_Cmd_RENDER:
        if (ReadStage(in_data) == kRender)
            return Fail(out_data, PF_Err_OUT_OF_MEMORY, "render refused");
        return PF_Err_NONE;
    case PF_Cmd_SEQUENCE_SETDOWN: {
        // Read before the handle is freed; the handle is freed whatever the stage, so failing here
        // still leaves nothing behind.
        const A_long stage = ReadStage(in_data);
        in_data->utils->host_dispose_handle(in_data->sequence_data);
        return stage == kSequenceSetdown ? kUnnamedError : PF_Err_NONE;
    }
    // Any other command succeeds and does nothing.
    default:
        return PF_Err_NONE;
    }
}

} // namespace

DllExport PF_Err EffectMain(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data,
                            PF_ParamDef* params[], PF_LayerDef* /*output*/, void* /*extra*/)
{
    // The output layer and extra are ignored; no command here touches the output.
    return Dispatch(cmd, in_data, out_data, params);
}

DllExport PF_Err PluginDataEntryFunction(PF_PluginDataPtr ptr, PF_PluginDataCB callback,
                                         SPBasicSuite*, const char*, const char*)
{
    // The entry point named here is EffectMain, the function above.
    return PF_REGISTER_EFFECT(ptr, callback, "vm-Probe", "VMRK Probe", "vellmora tests",
                              "EffectMain", PF_KIND_EFFECT, 13, 27, 8);
}
