/*
 * Declares the test effect's names, version, parameter count and block size for the shell, and
 * implements its entry points. ParamsSetup declares the Mode popup and the Value and Mix sliders.
 * ParamsAssign turns checked-out records into the TestParams block that RenderData carries.
 * Process reads that block for each pixel, and UpdateParameterUI records its calls and throws when
 * asked to. Each entry point writes what it was called with into g_recorder, which tests read
 * through Recorded() and clear with ResetRecorder() between cases.
 */
#include "TestEffect.h"

#include <cstring>
#include <stdexcept>

extern const char EFFECT_NAME[] = "vm-Testbed";
extern const char EFFECT_MATCH_NAME[] = "VMRK Testbed";
extern const char EFFECT_CATEGORY[] = "vellmora tests"; // not among the plug-ins
extern const char EFFECT_DESCRIPTION[] = "Drives the effect shell in tests";
extern const A_long MAJOR_VERSION = 2;
extern const A_long MINOR_VERSION = 0;
// The parameter ids run from 1 to 3, so the count of 4 includes slot 0 as well.
extern const A_long NUM_PARAMS = 4;
extern const A_long PARAM_BLOCK_SIZE = sizeof(testbed::TestParams);
extern const bool EFFECT_HANDLES_UI_COMMANDS = true;

// The build fails if TestParams grows past the largest block the shell accepts.
static_assert(sizeof(testbed::TestParams) <= kMaxParamBlockSize);
// The 4 here matches NUM_PARAMS.
static_assert(4 <= kMaxParams);

namespace testbed {
namespace {

// constinit makes the recorder's initialisation happen at compile time, so loading a module built
// from this file runs no constructor.
constinit Recorder g_recorder;

// Valid and slider ranges are both 0 to 100. add_param's error is returned unchanged, so
// ParamsSetup can stop at the first refusal.
PF_Err AddFloatSlider(PF_InData* in_data, A_long id, const char* name, double value)
{
    PF_ParamDef def{};
    def.param_type = PF_Param_FLOAT_SLIDER;
    in_data->utils->ansi.strcpy(def.name, name);
    def.u.fs_d.value = value;
    def.u.fs_d.valid_min = def.u.fs_d.slider_min = 0;
    def.u.fs_d.valid_max = def.u.fs_d.slider_max = 100;
    // The default is a float, while the current value is a double.
    def.u.fs_d.dephault = float(value);
    def.uu.id = id;
    return in_data->inter.add_param(in_data->effect_ref, -1, &def);
}

} // namespace

Recorder& Recorded()
{
    return g_recorder;
}

// The recorder lives as long as the program, so tests that count calls must reset it first, or
// they see counts from earlier tests.
void ResetRecorder()
{
    g_recorder.params_assign_calls = 0;
    g_recorder.process_calls = 0;
    g_recorder.ui_calls = 0;
    g_recorder.last_ui_extra = nullptr;
    g_recorder.last_assign_params = nullptr;
    g_recorder.last_render_data = nullptr;
    g_recorder.last_pixel_format = 0;
    g_recorder.last_bit_depth = 0;
}

} // namespace testbed

using namespace testbed;

// Parameters are added in id order: Mode, Value, Mix. On the first error it returns at once and
// leaves num_params unset.
PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* /*params*/[],
                   PF_LayerDef* /*output*/)
{
    PF_ParamDef def{};
    def.param_type = PF_Param_POPUP;
    in_data->utils->ansi.strcpy(def.name, "Mode");
    def.u.pd.value = def.u.pd.dephault = 1;
    def.u.pd.num_choices = 4;
    // The four names, split on "|", match num_choices and the order of the Mode enum.
    def.u.pd.u.namesptr = "Identity|Constant|Position|Scale";
    def.uu.id = kModeParam;
    if (PF_Err err = in_data->inter.add_param(in_data->effect_ref, -1, &def)) return err;
    if (PF_Err err = AddFloatSlider(in_data, kValueParam, "Value", 0.5)) return err;
    if (PF_Err err = AddFloatSlider(in_data, kMixParam, "Mix", 100)) return err;
    out_data->num_params = NUM_PARAMS;
    return PF_Err_NONE;
}

// Counts and records the call before anything can throw. Example: popup 3 (Position) gives mode 2,
// Value 0.5 gives 0.5, and Mix 100 gives 1.0.
PF_Err ParamsAssign(PF_InData* /*in_data*/, PF_OutData* /*out_data*/, PF_ParamDef* params[],
                    PF_LayerDef* /*input*/, PF_LayerDef* /*output*/, RenderData* rd)
{
    ++g_recorder.params_assign_calls;
    g_recorder.last_assign_params = params;
    g_recorder.last_render_data = rd;
    // It throws before the block is touched, so the block keeps whatever it held.
    if (params[kValueParam]->u.fs_d.value == kThrowingValue) throw std::runtime_error("test");
    auto* block = static_cast<TestParams*>(rd->params);
    // Popup values start at 1 and Mode starts at 0.
    block->mode = params[kModeParam]->u.pd.value - 1;
    block->value = float(params[kValueParam]->u.fs_d.value);
    block->mix = float(params[kMixParam]->u.fs_d.value) * 0.01f;
    // Process in Position mode writes this flag to blue, which shows that the block passed through
    // ParamsAssign.
    block->assigned = 1;
    return PF_Err_NONE;
}

// Counters and last values are stored with relaxed atomics. Nothing orders them against the pixel
// writes.
void Process(A_long x, A_long y, PF_PixelFloat* pixel, RenderData* rd)
{
    g_recorder.process_calls.fetch_add(1, std::memory_order_relaxed);
    g_recorder.last_pixel_format.store(rd->pixelFormat, std::memory_order_relaxed);
    g_recorder.last_bit_depth.store(rd->bitDepth, std::memory_order_relaxed);
    const auto* block = static_cast<const TestParams*>(rd->params);
    // A mode outside the enum falls to default and leaves the pixel unchanged, as Identity does.
    switch (block->mode) {
    case kConstant:
        // Constant overwrites alpha too. Scale below leaves alpha alone.
        pixel->alpha = pixel->red = pixel->green = pixel->blue = block->value;
        break;
    case kPosition:
        pixel->red = float(x);
        pixel->green = float(y);
        pixel->blue = float(block->assigned);
        break;
    case kScale:
        pixel->red *= block->value;
        pixel->green *= block->value;
        pixel->blue *= block->value;
        break;
    default:
        break;
    }
}

// Counts the call and stores extra first. A null extra returns PF_Err_NONE without a throw.
PF_Err UpdateParameterUI(PF_InData* /*in_data*/, PF_OutData* /*out_data*/,
                         PF_ParamDef* /*params*/[], PF_LayerDef* /*output*/, void* extra)
{
    ++g_recorder.ui_calls;
    g_recorder.last_ui_extra = extra;
    if (extra) {
        const PF_ParamIndex index = static_cast<PF_UserChangedParamExtra*>(extra)->param_index;
        // These two indices let tests see what the shell does with a thrown int and with a
        // std::exception.
        if (index == kThrowIntIndex) throw int(kThrownCode);
        if (index == kThrowOtherIndex) throw std::runtime_error("test");
    }
    return PF_Err_NONE;
}
