// The contrast effect's parameter block: what ParamsAssign writes once per
// frame and Process reads for every pixel, and the choices of its popups.
#pragma once

#include "Shell.h"

#include <cstddef>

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

// The block is the instance's sequence data, kept by the host as flat bytes.
static_assert(sizeof(ContrastParams) == 48);
static_assert(offsetof(ContrastParams, hueShift) == 0);
static_assert(offsetof(ContrastParams, gain) == 4);
static_assert(offsetof(ContrastParams, colorMode) == 20);
static_assert(offsetof(ContrastParams, inputChannel) == 24);
static_assert(offsetof(ContrastParams, curveMode) == 28);
static_assert(offsetof(ContrastParams, boost) == 32);
static_assert(offsetof(ContrastParams, mix) == 36);
static_assert(offsetof(ContrastParams, curve) == 40);
// Every render fills a block of its own in the shell's buffer.
static_assert(sizeof(ContrastParams) <= kMaxParamBlockSize);
static_assert(alignof(ContrastParams) <= kParamBlockAlign);
