// Sequence setup, re-setup and setdown: the instance's parameter block in host memory.
#include "Handlers.h"

#include <cstring>

namespace {

constexpr char kInternalError[] = "Internal Error";

PF_Err NewSequenceData(PF_InData* in_data, PF_OutData* out_data)
{
    PF_UtilCallbacks* utils = in_data->utils;
    PF_Handle handle = utils->host_new_handle(PARAM_BLOCK_SIZE);
    if (handle && !*handle) {
        // A handle without a block is as good as none.
        utils->host_dispose_handle(handle);
        handle = nullptr;
    }
    out_data->sequence_data = handle;
    if (!handle) {
        utils->ansi.strcpy(out_data->return_msg, kInternalError);
        out_data->out_flags |= PF_OutFlag_DISPLAY_ERROR_MESSAGE;
        return PF_Err_INTERNAL_STRUCT_DAMAGED;
    }
    out_data->flat_sdata_size = PARAM_BLOCK_SIZE;
    std::memset(*handle, 0, PARAM_BLOCK_SIZE);
    return PF_Err_NONE;
}

// Sequence data from a saved project may have another size (another version
// wrote it): bring it to ours so nothing ever writes past its end.
PF_Err FitSequenceData(PF_InData* in_data)
{
    PF_UtilCallbacks* utils = in_data->utils;
    if (utils->host_get_handle_size(in_data->sequence_data) == A_u_longlong(PARAM_BLOCK_SIZE))
        return PF_Err_NONE;
    if (utils->host_resize_handle(PARAM_BLOCK_SIZE, &in_data->sequence_data))
        return PF_Err_INTERNAL_STRUCT_DAMAGED;
    return PF_Err_NONE;
}

PF_Err SetupSequenceData(PF_InData* in_data, PF_OutData* out_data)
{
    if (!in_data->sequence_data) return NewSequenceData(in_data, out_data);
    return FitSequenceData(in_data);
}

} // namespace

PF_Err SequenceSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* /*params*/[],
                     PF_LayerDef* /*output*/)
{
    return SetupSequenceData(in_data, out_data);
}

PF_Err SequenceResetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* /*params*/[],
                       PF_LayerDef* /*output*/)
{
    return SetupSequenceData(in_data, out_data);
}

PF_Err SequenceSetdown(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* /*params*/[],
                       PF_LayerDef* /*output*/)
{
    if (in_data->sequence_data) {
        in_data->utils->host_dispose_handle(in_data->sequence_data);
        out_data->sequence_data = nullptr;
        in_data->sequence_data = nullptr;
    }
    return PF_Err_NONE;
}
