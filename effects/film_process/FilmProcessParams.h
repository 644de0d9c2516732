// The film-process effect's parameters, the choices of its popup and its
// parameter block (who writes which block: Shell.h).
#pragma once

#include "Shell.h"

#include <cstddef>
#include <cstdint>

namespace film_process {

// Parameter ids, equal to their indices; 0 is the input layer. Saved projects
// know the parameters by these ids.
enum ParamId : A_long {
    kModeParam = 1,
    kLowRedParam,
    kHighRedParam,
    kLowGreenParam,
    kHighGreenParam,
    kLowBlueParam,
    kHighBlueParam,
    kMixParam,
    kParamCount // the parameters and the input layer
};

// "Tintara Mode": its popup's 1-based value minus 1.
enum StripMode : int32_t {
    TwoStrip = 0,
    ThreeStrip = 1,
};

struct FilmProcessParams {
    int32_t stripMode; // a StripMode
    float lowRed;
    float highRed;
    float lowGreen;
    float highGreen;
    float lowBlue;
    float highBlue;
    float mix; // weight of the processed pixel, 0 to 1
};

static_assert(sizeof(FilmProcessParams) == 32);
static_assert(offsetof(FilmProcessParams, stripMode) == 0);
static_assert(offsetof(FilmProcessParams, lowRed) == 4);
static_assert(offsetof(FilmProcessParams, highRed) == 8);
static_assert(offsetof(FilmProcessParams, lowGreen) == 12);
static_assert(offsetof(FilmProcessParams, highGreen) == 16);
static_assert(offsetof(FilmProcessParams, lowBlue) == 20);
static_assert(offsetof(FilmProcessParams, highBlue) == 24);
static_assert(offsetof(FilmProcessParams, mix) == 28);
static_assert(sizeof(FilmProcessParams) <= kMaxParamBlockSize);
static_assert(alignof(FilmProcessParams) <= kParamBlockAlign);
static_assert(kParamCount == 9 && kParamCount <= kMaxParams);

} // namespace film_process
