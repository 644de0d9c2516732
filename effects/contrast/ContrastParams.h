// The contrast effect's parameters, the choices of its popups and its
// parameter block (who writes which block: Shell.h).
#pragma once

#include "Shell.h"

#include <cstddef>

namespace contrast {

// Parameter ids, equal to their indices; 0 is the input layer. Saved projects
// know the parameters by these ids.
enum ParamId : A_long {
    kInputChannelParam = 1,
    kColorModeParam = 2,
    kAllRgbGainParam = 3,
    kRedGainParam = 4,
    kGreenGainParam = 5,
    kBlueGainParam = 6,
    kAlphaGainParam = 7,
    kHueShiftParam = 8,
    kHueGainParam = 9,
    kSaturationGainParam = 10,
    kLightnessGainParam = 11,
    kLuminanceGainParam = 12,
    kInPhaseGainParam = 13,
    kQuadratureGainParam = 14,
    kCurveModeParam = 15,
    kBoostParam = 16,
    kMixParam = 17,
    kParamCount = 18, // the parameters and the input layer
};

// The colour-model controls, shown only in their own model.
constexpr PF_ParamIndex kFirstModelParam = kAllRgbGainParam;
constexpr PF_ParamIndex kLastModelParam = kQuadratureGainParam;

// What ParamsSetup and UpdateParameterUI ask of the host once the controls changed.
constexpr PF_OutFlags kRefreshOutFlags = PF_OutFlag_FORCE_RERENDER | PF_OutFlag_REFRESH_UI;
static_assert(kRefreshOutFlags == 0x420000);

// Each enumeration holds its popup's 1-based value minus 1.
enum ColorMode : A_long { AllRgb = 0, Rgba = 1, Hsl = 2, Yiq = 3 };
enum InputChannel : A_long { Luminance = 0, Red = 1, Green = 2, Blue = 3, Alpha = 4 };
enum CurveMode : A_long { Standard = 0, Fast = 1 };

// A bias curve: bends t (0..1) so that 0.5 lands on the bias b.
using BiasCurve = float (*)(float b, float t);

struct ContrastParams {
    float hueShift; // turns added to the hue, HSL only
    float gain[4];  // gain values of the current colour model; 0.5 leaves a component alone
    A_long colorMode;
    A_long inputChannel;
    A_long curveMode;
    float boost;
    float mix;
    BiasCurve curve; // chosen once per frame, so Process never tests curveMode
};

static_assert(sizeof(ContrastParams) == 48);
static_assert(offsetof(ContrastParams, hueShift) == 0);
static_assert(offsetof(ContrastParams, gain) == 4);
static_assert(offsetof(ContrastParams, colorMode) == 20);
static_assert(offsetof(ContrastParams, inputChannel) == 24);
static_assert(offsetof(ContrastParams, curveMode) == 28);
static_assert(offsetof(ContrastParams, boost) == 32);
static_assert(offsetof(ContrastParams, mix) == 36);
static_assert(offsetof(ContrastParams, curve) == 40);
static_assert(sizeof(ContrastParams) <= kMaxParamBlockSize);
static_assert(alignof(ContrastParams) <= kParamBlockAlign);
static_assert(kParamCount == 18 && kParamCount <= kMaxParams);

} // namespace contrast
