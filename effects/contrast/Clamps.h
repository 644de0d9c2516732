// Clamps written as comparisons a NaN fails, so a NaN lands on the lower bound.
#pragma once

inline float Clamp01(float v)
{
    if (v > 1.0f) return 1.0f;
    if (!(v >= 0.0f)) return 0.0f;
    return v;
}

// Processed I and Q stay within [-0.5, 0.5].
inline float ClampHalf(float v)
{
    if (v > 0.5f) return 0.5f;
    if (!(v >= -0.5f)) return -0.5f;
    return v;
}
