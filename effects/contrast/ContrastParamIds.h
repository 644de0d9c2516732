// The contrast effect's parameters by index; each id equals its index, and
// index 0 is the input layer. Saved projects know them by these ids.
#pragma once

#include "AE_Effect.h"

enum ContrastParamId : PF_ParamIndex {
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
    kContrastParamCount = 18, // including the input layer
};

// The colour-model controls, shown only in their own model.
constexpr PF_ParamIndex kFirstModelParam = kAllRgbGainParam;
constexpr PF_ParamIndex kLastModelParam = kQuadratureGainParam;

// A popup's 1-based value as a 0-based choice; wraps instead of overflowing
// should a host ever hand a value far outside the choices.
constexpr A_long PopupChoice(A_long value)
{
    return A_long(uint32_t(value) - 1u);
}

// What ParamsSetup and UpdateParameterUI ask of the host once the controls changed.
constexpr PF_OutFlags kRefreshOutFlags = PF_OutFlag_FORCE_RERENDER | PF_OutFlag_REFRESH_UI;
static_assert(kRefreshOutFlags == 0x420000);
