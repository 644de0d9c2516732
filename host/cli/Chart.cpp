#include "Chart.h"

#include <cmath>

namespace vmcli {
namespace {

constexpr int kBandHeight = kChartHeight / 6;
constexpr int kGreySteps = 17; // 0, 1/16, ... 1

struct Rgb {
    float r, g, b;
};

// Hue in turns at full saturation and value.
Rgb Hue(float turns)
{
    const float h = turns * 6.0f;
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
    return kPatches[x * 8 / kChartWidth];
}

void Put(Image& chart, int x, int y, Rgb c, float alpha = 1.0f)
{
    float* p = chart.Pixel(x, y);
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = alpha;
}

} // namespace

Image TestChart()
{
    Image chart(kChartWidth, kChartHeight, SampleType::F32);
    chart.has_alpha = true;
    for (int y = 0; y < kChartHeight; ++y) {
        const int band = y / kBandHeight;
        for (int x = 0; x < kChartWidth; ++x) {
            const float ramp = float(x) / float(kChartWidth - 1);
            const float hue = float(x) / float(kChartWidth);
            const float step = float(x * kGreySteps / kChartWidth) / float(kGreySteps - 1);
            const Rgb swept = Hue(hue);
            switch (band) {
            case 0:
                Put(chart, x, y, {ramp, ramp, ramp});
                break;
            case 1:
                Put(chart, x, y, {step, step, step});
                break;
            case 2:
                Put(chart, x, y, Patch(x));
                break;
            case 3:
                Put(chart, x, y, swept);
                break;
            case 4:
                Put(chart, x, y,
                    {0.25f + 0.5f * swept.r, 0.25f + 0.5f * swept.g, 0.25f + 0.5f * swept.b});
                break;
            default:
                Put(chart, x, y, swept, ramp);
                break;
            }
        }
    }
    return chart;
}

} // namespace vmcli
