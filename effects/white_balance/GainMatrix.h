// The gains that bring the picked colour to 0.5 in every channel, of LMS for
// Von Kries and of RGB for Scale RGB.
#pragma once

#include "ColorMatrices.h"
#include "WhiteBalanceParams.h"

namespace white_balance {

constexpr float kNeutral = 0.5f;
constexpr float kGainGuard = 1e-6f; // keeps a black pick from dividing by zero

// Writes all nine entries: the diagonal from the picked colour, zeros elsewhere.
inline void DeriveGainMatrix(int32_t method, const Vec3& grayRgb, Matrix3& gain)
{
    for (auto& row : gain)
        for (float& entry : row)
            entry = 0.0f;
    const Vec3 v = method == VonKries ? RGBtoLMS(grayRgb) : grayRgb;
    for (int i = 0; i < 3; ++i)
        gain[i][i] = kNeutral / (v.v[i] + kGainGuard);
}

} // namespace white_balance
