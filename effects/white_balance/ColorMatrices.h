// RGB to LMS and back, and the 3x3 product they and the gains share. Each row
// adds its first two products, then the third, in single precision.
#pragma once

namespace white_balance {

struct Vec3 {
    float v[3];
};
using Matrix3 = float[3][3];

constexpr Matrix3 kRGBtoLMS = {
    {0.3811f, 0.5783f, 0.0402f},
    {0.1967f, 0.7244f, 0.0782f},
    {0.0241f, 0.1288f, 0.8444f},
};

// A negative coefficient is added: x + (-c y) is x - c y to the bit, and the
// two operands of a sum may change places, so green = (2.3809 M - 1.2186 L)
// - 0.1624 S comes out of its row unchanged.
constexpr Matrix3 kLMStoRGB = {
    {4.4679f, -3.5873f, 0.1193f},
    {-1.2186f, 2.3809f, -0.1624f},
    {0.0497f, -0.2439f, 1.2045f},
};

// The full product: every entry takes part, zeros included, so a NaN or an
// infinity in any component reaches every row.
inline Vec3 Multiply(const Matrix3& m, const Vec3& x)
{
    Vec3 y;
    for (int i = 0; i < 3; ++i)
        y.v[i] = (m[i][0] * x.v[0] + m[i][1] * x.v[1]) + m[i][2] * x.v[2];
    return y;
}

inline Vec3 RGBtoLMS(const Vec3& rgb)
{
    return Multiply(kRGBtoLMS, rgb);
}

inline Vec3 LMStoRGB(const Vec3& lms)
{
    return Multiply(kLMStoRGB, lms);
}

} // namespace white_balance
