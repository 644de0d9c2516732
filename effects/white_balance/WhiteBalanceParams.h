// The white-balance effect's parameters, the choices of its popup and its
// parameter block (who writes which block: Shell.h).
#pragma once

#include "Shell.h"

#include <cstddef>
#include <cstdint>

namespace white_balance {

// Parameter ids, equal to their indices; 0 is the input layer. Saved projects
// know the parameters by these ids.
enum ParamId : A_long {
    kMethodParam = 1,
    kGrayParam,
    kMixParam,
    kParamCount // the parameters and the input layer
};

// "Method": its popup's 1-based value minus 1.
enum BalanceMethod : int32_t {
    VonKries = 0, // gains applied in LMS space
    ScaleRgb = 1, // gains applied to red, green and blue
};

struct WhiteBalanceParams {
    int32_t method;  // a BalanceMethod
    float grayAlpha; // the picked colour, 0 to 1
    float grayRed;
    float grayGreen;
    float grayBlue;
    float mix;              // weight of the processed pixel, 0 to 1
    float gainMatrix[3][3]; // only the diagonal is ever non-zero
};

static_assert(sizeof(WhiteBalanceParams) == 60);
static_assert(offsetof(WhiteBalanceParams, method) == 0);
static_assert(offsetof(WhiteBalanceParams, grayAlpha) == 4);
static_assert(offsetof(WhiteBalanceParams, grayRed) == 8);
static_assert(offsetof(WhiteBalanceParams, grayGreen) == 12);
static_assert(offsetof(WhiteBalanceParams, grayBlue) == 16);
static_assert(offsetof(WhiteBalanceParams, mix) == 20);
static_assert(offsetof(WhiteBalanceParams, gainMatrix) == 24);
static_assert(sizeof(WhiteBalanceParams) <= kMaxParamBlockSize);
static_assert(alignof(WhiteBalanceParams) <= kParamBlockAlign);
static_assert(kParamCount == 4 && kParamCount <= kMaxParams);

} // namespace white_balance
