// The white-balance per-pixel transform: the gain matrix applied to RGB or in
// LMS space, the clamp, then the mix with the untouched pixel. Pure functions
// of the pixel and the block, in single precision and in exactly this order.
#pragma once

#include "ColorMatrices.h"
#include "EffectHelpers.h"
#include "WhiteBalanceParams.h"

namespace white_balance {
// Internal linkage, so that the one Process including this folds the whole
// transform into itself, as the compiler does for a file's own functions.
namespace {

constexpr float kOne = 1.0f;

inline void ClampPixelFloat(PF_PixelFloat* pixel)
{
    pixel->red = Clamp01(pixel->red);
    pixel->green = Clamp01(pixel->green);
    pixel->blue = Clamp01(pixel->blue);
    pixel->alpha = Clamp01(pixel->alpha);
}

inline Vec3 Balance(const WhiteBalanceParams& p, const Vec3& rgb)
{
    if (p.method == ScaleRgb) return Multiply(p.gainMatrix, rgb);
    return LMStoRGB(Multiply(p.gainMatrix, RGBtoLMS(rgb)));
}

inline void WhiteBalancePixel(PF_PixelFloat* pixel, const WhiteBalanceParams& p)
{
    const float a = pixel->alpha;
    const float r = pixel->red;
    const float g = pixel->green;
    const float b = pixel->blue;
    const Vec3 balanced = Balance(p, {{r, g, b}});
    PF_PixelFloat out = {a, balanced.v[0], balanced.v[1], balanced.v[2]};
    ClampPixelFloat(&out);
    const float m = p.mix;
    const float n = kOne - m;
    pixel->alpha = a;
    pixel->red = n * r + m * out.red;
    pixel->green = n * g + m * out.green;
    pixel->blue = n * b + m * out.blue;
}

} // namespace
} // namespace white_balance
