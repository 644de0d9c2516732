// The white-balance per-pixel transform: the gain matrix applied to RGB or in
// LMS space, the clamp, then the mix with the untouched pixel. Pure functions
// of the pixel and the block, in single precision and in exactly this order.
#pragma once

#include "ColorMatrices.h"
#include "WhiteBalanceParams.h"

namespace white_balance {

constexpr float kOne = 1.0f;

// 0 to 1; a NaN fails both comparisons and lands on 0.
inline float ClampUnit(float v)
{
    if (v > kOne) return kOne;
    if (v >= 0.0f) return v;
    return 0.0f;
}

inline void ClampPixelFloat(PF_PixelFloat* pixel)
{
    pixel->red = ClampUnit(pixel->red);
    pixel->green = ClampUnit(pixel->green);
    pixel->blue = ClampUnit(pixel->blue);
    pixel->alpha = ClampUnit(pixel->alpha);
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

} // namespace white_balance
