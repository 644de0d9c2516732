// What the three effects share, written once: adding parameters (the "Mix"
// slider among them), reading a popup or a slider, the 0..1 clamp and 1/255.
// Header-only, so each effect compiles its own copy and calls nothing of the
// shell.
#pragma once

#include "AE_Effect.h"

#include <cstdint>

constexpr float kInv255 = 1.0f / 255.0f; // the float nearest 1/255: 0.003921569

// 0 to 1 as comparisons a NaN fails, so a NaN lands on 0.
inline float Clamp01(float v)
{
    if (v > 1.0f) return 1.0f;
    if (!(v >= 0.0f)) return 0.0f;
    return v;
}

// A popup's 1-based value as a 0-based choice; wraps instead of overflowing
// should a host ever hand a value far outside the choices.
constexpr A_long PopupChoice(A_long value)
{
    return A_long(uint32_t(value) - 1u);
}

// A float slider's value in single precision.
inline float SliderValue(const PF_ParamDef* def)
{
    return float(def->u.fs_d.value);
}

// "Mix" is shown in percent and used as the weight of the processed pixel.
inline float MixWeight(const PF_ParamDef* def)
{
    constexpr float kPercent = 0.01f;
    return SliderValue(def) * kPercent;
}

// ---------------------------------------------------------------- parameter setup
// Every float slider of the three effects shows two decimals and has the same
// curve tolerance; the valid range and the slider range are the same.
struct SliderSettings {
    float dephault; // also the initial value, widened
    float min, max;
    PF_ValueDisplayFlags display;
};
constexpr A_short kSliderPrecision = 2;
constexpr float kSliderCurveTolerance = 0.05f;

// Names the filled record, gives it its id and appends it to the effect's parameters.
inline PF_Err AddParam(PF_InData* in_data, PF_ParamDef& def, PF_ParamIndex id, const char* name)
{
    in_data->utils->ansi.strcpy(def.name, name);
    def.uu.id = id;
    return in_data->inter.add_param(in_data->effect_ref, -1, &def);
}

// choices: the items separated by '|'; the first is the default.
inline PF_Err AddPopup(PF_InData* in_data, PF_ParamIndex id, const char* name, const char* choices,
                       A_short count, PF_ParamFlags flags = 0)
{
    PF_ParamDef def{};
    def.param_type = PF_Param_POPUP;
    def.flags = flags;
    def.u.pd.u.namesptr = choices;
    def.u.pd.num_choices = count;
    def.u.pd.dephault = 1;
    def.u.pd.value = 1;
    return AddParam(in_data, def, id, name);
}

inline PF_Err AddFloatSlider(PF_InData* in_data, PF_ParamIndex id, const char* name,
                             const SliderSettings& settings)
{
    PF_ParamDef def{};
    def.param_type = PF_Param_FLOAT_SLIDER;
    PF_FloatSliderDef& s = def.u.fs_d;
    s.value = settings.dephault;
    s.valid_min = s.slider_min = settings.min;
    s.valid_max = s.slider_max = settings.max;
    s.dephault = settings.dephault;
    s.precision = kSliderPrecision;
    s.display_flags = settings.display;
    s.curve_tolerance = kSliderCurveTolerance;
    return AddParam(in_data, def, id, name);
}

// "Mix", the last parameter of every effect: 0 to 100 percent, default 100.
inline PF_Err AddMixSlider(PF_InData* in_data, PF_ParamIndex id)
{
    constexpr SliderSettings kMix = {100.0f, 0.0f, 100.0f, PF_ValueDisplayFlag_PERCENT};
    return AddFloatSlider(in_data, id, "Mix", kMix);
}
