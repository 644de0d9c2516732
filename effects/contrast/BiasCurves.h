// The two bias curves "Curve Mode" chooses between. Both take the bias b and
// the value t to bend, map 0 to 0, 1 to 1 and 0.5 to b, and return t when b is 0.5.
// Process calls them through the block's curve pointer, never directly.
#pragma once

#include <math.h>

namespace contrast {

// Perlin's bias: t raised to ln b / ln 0.5.
inline float biasKPG(float b, float t)
{
    return powf(t, logf(b) / logf(0.5f));
}

// A rational form of the bias: no logarithm, no power.
inline float biasFast(float b, float t)
{
    return t / ((1.0f / b - 2.0f) * (1.0f - t) + 1.0f);
}

} // namespace contrast
