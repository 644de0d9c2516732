// The built-in test chart, the input of a render without -i: bands from top
// to bottom of a smooth grey ramp, grey steps, the primaries and secondaries
// between black and white, a hue sweep at full saturation, the hue sweep at
// half lightness and half saturation, and an alpha ramp over the hue sweep.
#pragma once

#include "Image.h"

namespace vmcli {

constexpr int kChartWidth = 512;
constexpr int kChartHeight = 288;

Image TestChart();

} // namespace vmcli
