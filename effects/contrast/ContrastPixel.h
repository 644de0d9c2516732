// The contrast transform of one working pixel. A key taken from the untouched
// pixel is bent by Perlin's gain; each processed component is scaled by
// gain(key) / key and the boost, clamped, and the result mixed with the
// untouched pixel. Pure functions of the pixel and the block, in single
// precision and in exactly this order of operations.
#pragma once

#include "ColorModels.h"
#include "ContrastParams.h"

#include <cmath>

namespace contrast {
// Internal linkage, so that the one Process including this folds the whole
// transform into itself, as the compiler does for a file's own functions.
namespace {

constexpr float kNeutralGain = 0.5f;
constexpr float kKeyEpsilon = 0.00001f; // keeps a key of 0 from dividing by 0
constexpr float kLumaR = 0.2125f, kLumaG = 0.7154f, kLumaB = 0.0721f;

// Processed I and Q stay within [-0.5, 0.5]; a NaN lands on -0.5.
inline float ClampHalf(float v)
{
    if (v > 0.5f) return 0.5f;
    if (!(v >= -0.5f)) return -0.5f;
    return v;
}

// Exactly 0.5 or NaN leaves a component alone.
inline bool Processed(float gain)
{
    return gain < kNeutralGain || gain > kNeutralGain;
}

inline float Key(const PF_PixelFloat& p, A_long channel)
{
    float m;
    switch (channel) {
    case Luminance:
        m = (kLumaR * p.red + kLumaG * p.green) + kLumaB * p.blue;
        break;
    case Red:
        m = p.red;
        break;
    case Green:
        m = p.green;
        break;
    case Blue:
        m = p.blue;
        break;
    case Alpha:
        m = p.alpha;
        break;
    default:
        return 0.0f;
    }
    return Clamp01(m);
}

// Perlin's gain of k through the block's bias curve, over k, times the boost.
inline float Factor(const ContrastParams& c, float gain, float k)
{
    const float bias = 1.0f - gain;
    const float v =
        k < 0.5f ? c.curve(bias, k * 2.0f) * 0.5f : 1.0f - c.curve(bias, 2.0f - k * 2.0f) * 0.5f;
    return (v / (k + kKeyEpsilon)) * c.boost;
}

inline PF_PixelFloat ToModel(const ContrastParams& c, const PF_PixelFloat& p)
{
    switch (c.colorMode) {
    case Hsl: {
        PF_PixelFloat hsl = RGBtoHSL(p);
        const float h = hsl.red + c.hueShift;
        hsl.red = h - std::floor(h);
        return hsl;
    }
    case Yiq:
        return RGBtoYIQ(p);
    default:
        return p;
    }
}

inline PF_PixelFloat FromModel(const ContrastParams& c, const PF_PixelFloat& p)
{
    switch (c.colorMode) {
    case Hsl:
        return HSLtoRGB(p);
    case Yiq:
        return YIQtoRGB(p);
    default:
        return p;
    }
}

// The green and blue slots outside All RGB, each with its own gain.
inline float ScaleSlot(const ContrastParams& c, float gain, float m, float slot)
{
    if (!Processed(gain)) return slot;
    const float scaled = Factor(c, gain, m) * slot;
    return c.colorMode == Yiq ? ClampHalf(scaled) : Clamp01(scaled);
}

inline void Transform(const ContrastParams& c, float m, float alpha0, PF_PixelFloat& p)
{
    float f0 = 1.0f;
    if (Processed(c.gain[0])) {
        f0 = Factor(c, c.gain[0], m);
        p.red = Clamp01(f0 * p.red);
    }
    if (c.colorMode == AllRgb) {
        // One factor for all three; a neutral gain only clamps them.
        p.green = Clamp01(f0 * p.green);
        p.blue = Clamp01(f0 * p.blue);
    } else {
        p.green = ScaleSlot(c, c.gain[1], m, p.green);
        p.blue = ScaleSlot(c, c.gain[2], m, p.blue);
        // The alpha is keyed by itself, unclamped.
        if (c.colorMode == Rgba && Processed(c.gain[3]))
            p.alpha = Clamp01(Factor(c, c.gain[3], alpha0) * p.alpha);
    }
    if (c.colorMode != Yiq) {
        p.alpha = Clamp01(p.alpha);
        p.red = Clamp01(p.red);
        p.green = Clamp01(p.green);
        p.blue = Clamp01(p.blue);
    }
}

inline void ContrastPixel(PF_PixelFloat* pixel, const ContrastParams& c)
{
    const PF_PixelFloat original = *pixel;
    const float m = Key(original, c.inputChannel);

    PF_PixelFloat p = ToModel(c, original);
    Transform(c, m, original.alpha, p);
    p = FromModel(c, p);

    const float keep = 1.0f - c.mix;
    pixel->alpha = c.mix * p.alpha + keep * original.alpha;
    pixel->red = c.mix * p.red + keep * original.red;
    pixel->green = c.mix * p.green + keep * original.green;
    pixel->blue = c.mix * p.blue + keep * original.blue;
}

} // namespace
} // namespace contrast
