// The two bias curves "Curve Mode" chooses between. Both take the bias b and
// the value t to bend, map 0 to 0, 1 to 1 and 0.5 to b, and return t when b is 0.5.
#pragma once

// Perlin's bias: t raised to ln b / ln 0.5.
float biasKPG(float b, float t);

// A rational form of the bias: no logarithm, no power.
float biasFast(float b, float t);
