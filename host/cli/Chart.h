// The built-in test chart, the input of a render without -i: bands from top
// to bottom of a smooth grey ramp, grey steps, the primaries and secondaries
// between black and white, a hue sweep at full saturation, the hue sweep at
// half lightness and half saturation, and an alpha ramp over the hue sweep.
#pragma once

#include "World.h"

#include <memory>

namespace vmcli {

constexpr int kChartWidth = 512;
constexpr int kChartHeight = 288;

// Row y of the chart: kChartWidth RGBA floats.
void ChartRow(int y, float* rgba);

// The chart in a new world of the pixel format.
std::unique_ptr<vmhost::World> ChartWorld(A_u_long pixel_format);

} // namespace vmcli
