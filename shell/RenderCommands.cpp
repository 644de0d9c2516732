// The render commands: plain render, smart pre-render and smart render.
#include "Handlers.h"
#include "RenderInternals.h"
#include "Smart_Utils.h"

#include <memory>

namespace {

static_assert(PF_Err_NONE == 0);

// The parameter records of one render: checked out at the current time, and
// every record that was checked out is checked in and freed on every path out.
class ParamCheckouts {
  public:
    explicit ParamCheckouts(PF_InData* in_data) : in_data_(in_data) {}
    ~ParamCheckouts() { CheckInAll(); }
    ParamCheckouts(const ParamCheckouts&) = delete;
    ParamCheckouts& operator=(const ParamCheckouts&) = delete;

    // Stops at the first failed checkout: a frame is never rendered from
    // records the host did not fill.
    PF_Err CheckOutAll()
    {
        for (A_long i = 1; i < NUM_PARAMS; ++i) {
            records_[i] = new PF_ParamDef{};
            if (PF_Err err = in_data_->inter.checkout_param(
                    in_data_->effect_ref, i, in_data_->current_time, in_data_->time_step,
                    in_data_->time_scale, records_[i]))
                return err;
            checked_out_[i] = true;
        }
        return PF_Err_NONE;
    }

    // The error of the lowest-indexed check-in that failed.
    PF_Err CheckInAll()
    {
        PF_Err first = PF_Err_NONE;
        for (A_long i = 1; i < kMaxParams; ++i) {
            if (checked_out_[i]) {
                const PF_Err err = in_data_->inter.checkin_param(in_data_->effect_ref, records_[i]);
                if (err && !first) first = err;
                checked_out_[i] = false;
            }
            delete records_[i];
            records_[i] = nullptr;
        }
        return first;
    }

    PF_ParamDef** List() { return records_; }

  private:
    PF_InData* in_data_;
    PF_ParamDef* records_[kMaxParams] = {};
    bool checked_out_[kMaxParams] = {};
};

bool HasParamBlock(const PF_InData* in_data)
{
    return in_data->sequence_data && *in_data->sequence_data;
}

// Renders one frame into output from input. Works on a zeroed parameter block
// of its own, so overlapping renders of one instance, or a parameter-UI command
// in the middle of a render, never share the block.
PF_Err RenderFrame(PF_InData* in_data, PF_OutData* out_data, PF_LayerDef* input,
                   PF_LayerDef* output)
{
    static_assert(kMaxParamBlockSize % kParamBlockAlign == 0);
    alignas(kParamBlockAlign) unsigned char block[kMaxParamBlockSize] = {};

    ParamCheckouts records(in_data);
    if (PF_Err err = records.CheckOutAll()) {
        records.CheckInAll();
        return err;
    }

    RenderData rd{};
    rd.params = block;
    rd.inData = in_data;
    rd.input = input;
    rd.output = output;
    rd.sampPB.src = input;

    ParamsAssign(in_data, out_data, records.List(), input, output, &rd);
    const PF_Err err = DoRender(in_data, input, &rd, out_data, output, records.List());
    const PF_Err checkin_err = records.CheckInAll();
    return err ? err : checkin_err;
}

} // namespace

PF_Err Render(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[], PF_LayerDef* output)
{
    if (!HasParamBlock(in_data)) return PF_Err_INTERNAL_STRUCT_DAMAGED;
    if (!params || !params[0] || !output) return PF_Err_INTERNAL_STRUCT_DAMAGED;
    return RenderFrame(in_data, out_data, &params[0]->u.ld, output);
}

PF_Err SmartPreRender(PF_InData* in_data, PF_OutData* /*out_data*/, PF_PreRenderExtra* extra)
{
    const PF_RenderRequest request = extra->input->output_request;
    PF_CheckoutResult checkout{};
    if (PF_Err err =
            extra->cb->checkout_layer(in_data->effect_ref, 0, 0, &request, in_data->current_time,
                                      in_data->time_step, in_data->time_scale, &checkout))
        return err;
    UnionLRect(&checkout.result_rect, &extra->output->result_rect);
    UnionLRect(&checkout.max_result_rect, &extra->output->max_result_rect);
    return PF_Err_NONE;
}

PF_Err SmartRender(PF_InData* in_data, PF_OutData* out_data, PF_SmartRenderExtra* extra)
{
    if (!HasParamBlock(in_data)) return PF_Err_INTERNAL_STRUCT_DAMAGED;
    PF_EffectWorld* input = nullptr;
    PF_EffectWorld* output = nullptr;
    if (PF_Err err = extra->cb->checkout_layer_pixels(in_data->effect_ref, 0, &input)) return err;
    if (PF_Err err = extra->cb->checkout_output(in_data->effect_ref, &output)) return err;
    if (!input || !output) return PF_Err_INTERNAL_STRUCT_DAMAGED;
    // A frame that was not rendered must not be reported as rendered.
    try {
        return RenderFrame(in_data, out_data, input, output);
    } catch (int err) {
        return err;
    } catch (...) {
        return PF_Err_INTERNAL_STRUCT_DAMAGED;
    }
}
