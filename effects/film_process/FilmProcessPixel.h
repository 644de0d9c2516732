// The film-process per-pixel transform: two-strip and three-strip looks, then
// the mix with the untouched pixel. Pure functions of the pixel and the block,
// in single precision and in exactly this order of operations.
#pragma once

#include "EffectHelpers.h"
#include "FilmProcessParams.h"

namespace film_process {
// Internal linkage, so that the one Process including this folds the whole
// transform into itself, as the compiler does for a file's own functions.
namespace {

constexpr float kOne = 1.0f;
constexpr float kHalf = 0.5f;
constexpr float kRampGuard = 1e-6f; // keeps the step ramp's divisor above zero

// a when a > b, else b: with a NaN operand the result is the argument written second.
inline float Max(float a, float b)
{
    return a > b ? a : b;
}

// The step factor of one channel: alpha above high, a ramp from low up to
// high, and 0 below low or for a NaN t.
inline float ChannelFactor(float t, float low, float high, float alpha)
{
    if (t > high) return alpha;
    if (t >= low) return (t - low) / ((high - low) + kRampGuard);
    return 0.0f;
}

struct Rgb {
    float red, green, blue;
};

// Each channel loses half of one other channel and gains half of the third.
inline Rgb TwoStripTransform(float r, float g, float b)
{
    return {Clamp01((r - kHalf * g) + kHalf * b), Clamp01((g - kHalf * r) + kHalf * b),
            Clamp01((b - kHalf * r) + kHalf * g)};
}

// Each channel is scaled by the step factors of the other two, which fall as
// those channels dominate the pixel. No clamp.
inline Rgb ThreeStripTransform(float a, float r, float g, float b, const FilmProcessParams& p)
{
    const float tR = kOne - (r - Max(g, b));
    const float tG = kOne - (g - Max(r, b));
    const float tB = kOne - (b - Max(r, g));
    const float fR = ChannelFactor(tR, p.lowRed, p.highRed, a);
    const float fG = ChannelFactor(tG, p.lowGreen, p.highGreen, a);
    const float fB = ChannelFactor(tB, p.lowBlue, p.highBlue, a);
    return {(fG * r) * fB, (fR * g) * fB, (fR * b) * fG};
}

inline void FilmProcessPixel(PF_PixelFloat* pixel, const FilmProcessParams& p)
{
    const float a = pixel->alpha;
    const float r = pixel->red;
    const float g = pixel->green;
    const float b = pixel->blue;
    const Rgb out =
        p.stripMode == TwoStrip ? TwoStripTransform(r, g, b) : ThreeStripTransform(a, r, g, b, p);
    const float m = p.mix;
    const float n = kOne - m;
    // (n + m) * a, not n * a + m * a: the sum is exactly 1 for every weight
    // from 0 to 1, so alpha passes unchanged, where the two products can miss
    // it by a bit.
    pixel->alpha = (n + m) * a;
    pixel->red = n * r + m * out.red;
    pixel->green = n * g + m * out.green;
    pixel->blue = n * b + m * out.blue;
}

} // namespace
} // namespace film_process
