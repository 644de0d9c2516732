// A small effect that lives with the tests: it drives the shell and records
// what the shell calls it with. Its globals are atomics, so a module built
// from it still runs none of its code at load time.
#pragma once

#include "Shell.h"

#include <atomic>

namespace testbed {

// Parameters: 1 "Mode" (popup), 2 "Value" (float slider), 3 "Mix" (float slider).
enum Mode : A_long {
    kIdentity = 0, // the pixel passes unchanged
    kConstant = 1, // every channel becomes "Value"
    kPosition = 2, // red = x, green = y, blue = the block's assign count
    kScale = 3,    // red, green and blue times "Value"
};

constexpr A_long kModeParam = 1;
constexpr A_long kValueParam = 2;
constexpr A_long kMixParam = 3;

struct TestParams {
    A_long mode;
    float value;
    float mix;
    A_long assigned; // 1 once ParamsAssign has filled the block
};

// UpdateParameterUI throws when the changed parameter's index asks it to.
constexpr PF_ParamIndex kThrowIntIndex = 1000;   // throws the int kThrownCode
constexpr PF_ParamIndex kThrowOtherIndex = 1001; // throws a std::exception
constexpr PF_Err kThrownCode = 1234;
// ParamsAssign throws a std::exception when "Value" is this.
constexpr double kThrowingValue = 99.0;

struct Recorder {
    std::atomic<long> params_assign_calls{0};
    std::atomic<long> process_calls{0};
    std::atomic<long> ui_calls{0};
    std::atomic<void*> last_ui_extra{nullptr};
    std::atomic<PF_ParamDef**> last_assign_params{nullptr};
    std::atomic<RenderData*> last_render_data{nullptr};
    std::atomic<PF_PixelFormat> last_pixel_format{0};
    std::atomic<A_long> last_bit_depth{0};
};

// Only meaningful where the effect is linked into the test program.
Recorder& Recorded();
void ResetRecorder();

} // namespace testbed
