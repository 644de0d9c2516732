/*
 * Draws the test chart as float RGBA: ChartRow picks a band from y and fills each pixel from x,
 * and ChartWorld writes every row, through one reused buffer, into a new world as F32 samples.
 */
#include "Chart.h"

#include "HostPixels.h"

#include <cmath>
#include <vector>

namespace vmcli {
namespace {

// 288 / 6 = 48 rows a band, so y / kBandHeight runs 0 to 5 over the chart's height.
constexpr int kBandHeight = kChartHeight / 6;
constexpr int kGreySteps = 17; // 0, 1/16, ... 1

struct Rgb {
    float r, g, b;
};

// Hue in turns at full saturation and value.
Rgb Hue(float turns)
{
    const float h = turns * 6.0f;
    // At turns 0.25, h is 1.5: sector 1 and f 0.5 give {0.5, 1, 0}.
    const int sector = int(h) % 6;
    const float f = h - std::floor(h);
    switch (sector) {
    case 0:
        return {1.0f, f, 0.0f};
    case 1:
        return {1.0f - f, 1.0f, 0.0f};
    case 2:
        return {0.0f, 1.0f, f};
    case 3:
        return {0.0f, 1.0f - f, 1.0f};
    case 4:
        return {f, 0.0f, 1.0f};
    default:
        return {1.0f, 0.0f, 1.0f - f};
    }
}

Rgb Patch(int x)
{
    static const Rgb kPatches[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1},
                                   {0, 1, 1}, {1, 0, 1}, {1, 1, 0}, {1, 1, 1}};
    // x * 8 / 512 is x / 64: eight patches, each 64 pixels wide.
    return kPatches[x * 8 / kChartWidth];
}

} // namespace

void ChartRow(int y, float* rgba)
{
    const int band = y / kBandHeight;
    for (int x = 0; x < kChartWidth; ++x, rgba += 4) {
        // The ramp divides by width - 1 so pixel 511 reaches exactly 1; the hue divides by width
        // so the sweep stops short of coming back to red.
        const float ramp = float(x) / float(kChartWidth - 1);
        const float hue = float(x) / float(kChartWidth);
        // At x = 511, 511 * 17 / 512 = 16, and 16 / 16 gives 1.
        const float step = float(x * kGreySteps / kChartWidth) / float(kGreySteps - 1);
        const Rgb swept = Hue(hue);
        Rgb c;
        switch (band) {
        case 0:
            c = {ramp, ramp, ramp};
            break;
        case 1:
            c = {step, step, step};
            break;
        case 2:
            c = Patch(x);
            break;
        case 3:
            c = swept;
            break;
        case 4:
            c = {0.25f + 0.5f * swept.r, 0.25f + 0.5f * swept.g, 0.25f + 0.5f * swept.b};
            break;
        default:
            c = swept;
            break;
        }
        rgba[0] = c.r;
        rgba[1] = c.g;
        rgba[2] = c.b;
        // Only the last band carries the alpha ramp; every other band is opaque.
        rgba[3] = band > 4 ? ramp : 1.0f;
    }
}

std::unique_ptr<vmhost::World> ChartWorld(A_u_long pixel_format)
{
    auto world = std::make_unique<vmhost::World>(pixel_format, kChartWidth, kChartHeight);
    const RowsIn rows(*world, SampleType::F32);
    std::vector<float> row(size_t(kChartWidth) * 4);
    for (int y = 0; y < kChartHeight; ++y) {
        ChartRow(y, row.data());
        rows.Put(y, row.data());
    }
    return world;
}

} // namespace vmcli
