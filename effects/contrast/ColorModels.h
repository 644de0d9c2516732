// Conversions of the working pixel between RGB and the YIQ and HSL models.
// Alpha passes through; the three components take the red, green and blue
// slots in this order (Y, I, Q or H, S, L; hue in turns). Pure functions in
// single precision, inline because Process runs them for every pixel.
#pragma once

#include "AE_Effect.h"
#include "EffectHelpers.h"

#include <cmath>

namespace contrast {

namespace yiq {
constexpr float kYr = 0.299f, kYg = 0.587f, kYb = 0.114f;
constexpr float kIr = 0.595716f, kIg = 0.274453f, kIb = 0.321263f;
constexpr float kQr = 0.211456f, kQg = 0.522591f, kQb = 0.311135f;
// Back to RGB; not the exact inverse of the matrix above.
constexpr float kRi = 0.9563f, kRq = 0.621f;
constexpr float kGi = 0.2717f, kGq = 0.6474f;
constexpr float kBi = 1.107f, kBq = 1.7046f;
} // namespace yiq

constexpr float kOneSixth = 1.0f / 6.0f; // the float nearest 1/6

// No clamp.
inline PF_PixelFloat RGBtoYIQ(const PF_PixelFloat& p)
{
    const float r = p.red, g = p.green, b = p.blue;
    return {p.alpha, (yiq::kYr * r + yiq::kYg * g) + yiq::kYb * b,
            (yiq::kIr * r - yiq::kIg * g) - yiq::kIb * b,
            (yiq::kQr * r - yiq::kQg * g) + yiq::kQb * b};
}

// Red, green and blue clamped to [0, 1]; alpha copied as it is.
inline PF_PixelFloat YIQtoRGB(const PF_PixelFloat& p)
{
    const float y = p.red, i = p.green, q = p.blue;
    return {p.alpha, Clamp01((y + yiq::kRi * i) + yiq::kRq * q),
            Clamp01((y - yiq::kGi * i) - yiq::kGq * q), Clamp01((y - yiq::kBi * i) + yiq::kBq * q)};
}

// (1 - |2L - 1|): the chroma span a lightness allows.
inline float LightnessSpan(float l)
{
    return 1.0f - std::fabs(l * 2.0f - 1.0f);
}

// No clamp: values outside [0, 1] give L outside it and S negative or infinite.
inline PF_PixelFloat RGBtoHSL(const PF_PixelFloat& p)
{
    const float r = p.red, g = p.green, b = p.blue;
    const float m1 = g >= b ? b : g;
    const float mn = r >= m1 ? m1 : r;
    const float M1 = g > b ? g : b;
    const float mx = r > M1 ? r : M1;
    const float l = (mx + mn) * 0.5f;
    const float d = mx - mn;
    if (!(d < 0.0f) && !(d > 0.0f)) return {p.alpha, 0.0f, 0.0f, l}; // achromatic, or NaN

    const float k = 1.0f / d;
    const float rd = (mx - r) * k, gd = (mx - g) * k, bd = (mx - b) * k;
    // Only a channel at the maximum offers its hue; a zeroed candidate never wins.
    const float hR = ((bd - gd) + 6.0f) * (r >= mx ? 1.0f : 0.0f);
    const float hG = ((rd - bd) + 2.0f) * (g >= mx ? 1.0f : 0.0f);
    const float hB = ((gd - rd) + 4.0f) * (b >= mx ? 1.0f : 0.0f);
    const float t = hB > hR ? hB : hR;
    const float h = hG > t ? hG : t;
    const float u = h * kOneSixth;
    return {p.alpha, u - std::floor(u), d / LightnessSpan(l), l};
}

// Not clamped; any hue at or outside [0, 1) converts as red.
inline PF_PixelFloat HSLtoRGB(const PF_PixelFloat& p)
{
    const float h6 = p.red * 6.0f, s = p.green, l = p.blue;
    const float fR = Clamp01(std::fabs(h6 - 3.0f) - 1.0f);
    const float fG = Clamp01(2.0f - std::fabs(h6 - 2.0f));
    const float fB = Clamp01(2.0f - std::fabs(h6 - 4.0f));
    const float c = LightnessSpan(l) * s;
    return {p.alpha, (fR - 0.5f) * c + l, (fG - 0.5f) * c + l, (fB - 0.5f) * c + l};
}

} // namespace contrast
