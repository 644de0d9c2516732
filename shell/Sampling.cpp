#include "Sampling.h"

#include "AEGP_SuiteHandler.h"
#include "PixelConversions.h"

#include <cstdint>
#include <cstring>

namespace {

PF_Err HostSample(AEGP_SuiteHandler& suites, PF_ProgPtr ref, PF_Fixed x, PF_Fixed y,
                  const PF_SampPB* pb, PF_Pixel* dst)
{
    return suites.Sampling8Suite1()->subpixel_sample(ref, x, y, pb, dst);
}

PF_Err HostSample(AEGP_SuiteHandler& suites, PF_ProgPtr ref, PF_Fixed x, PF_Fixed y,
                  const PF_SampPB* pb, PF_Pixel16* dst)
{
    return suites.Sampling16Suite1()->subpixel_sample16(ref, x, y, pb, dst);
}

PF_Err HostSample(AEGP_SuiteHandler& suites, PF_ProgPtr ref, PF_Fixed x, PF_Fixed y,
                  const PF_SampPB* pb, PF_PixelFloat* dst)
{
    return suites.SamplingFloatSuite1()->subpixel_sample_float(ref, x, y, pb, dst);
}

// The host samples channel by channel in its own record; the bytes it fills
// are read back in the world's layout. A failed sample is not reported: the
// channels the host did not write stay 0.
template <class Layout, class HostPixel>
void SampleConverted(RenderData* rd, PF_LayerDef* world, float x, float y, PF_PixelFloat* result)
{
    static_assert(sizeof(HostPixel) == sizeof(typename Layout::Pixel));
    AEGP_SuiteHandler suites(rd->inData->pica_basicP);
    PF_SampPB pb{};
    pb.src = world;
    HostPixel scratch{};
    HostSample(suites, rd->inData->effect_ref, ToFixed(x), ToFixed(y), &pb, &scratch);
    typename Layout::Pixel pixel;
    std::memcpy(&pixel, &scratch, sizeof pixel);
    Layout::Unpack(&pixel, result);
}

} // namespace

PF_Fixed ToFixed(float coordinate)
{
    const float scaled = coordinate * 65536.0f;
    if (scaled != scaled) return 0;
    const double rounded = double(scaled) + (coordinate < 0.0f ? -0.5 : 0.5);
    if (rounded >= 2147483648.0) return INT32_MAX;
    if (rounded <= -2147483649.0) return INT32_MIN;
    return PF_Fixed(rounded); // truncates toward zero
}

// The host writes the working pixel itself, and leaves it as it is on failure.
void SampleInputFloat(RenderData* rd, PF_LayerDef* world, float x, float y, PF_PixelFloat* result)
{
    AEGP_SuiteHandler suites(rd->inData->pica_basicP);
    PF_SampPB pb{};
    pb.src = world;
    HostSample(suites, rd->inData->effect_ref, ToFixed(x), ToFixed(y), &pb, result);
}

void SampleInputFloatBGRA(RenderData* rd, PF_LayerDef* world, float x, float y,
                          PF_PixelFloat* result)
{
    SampleConverted<LayoutBGRAFloat, PF_PixelFloat>(rd, world, x, y, result);
}

void SampleInput16(RenderData* rd, PF_LayerDef* world, float x, float y, PF_PixelFloat* result)
{
    SampleConverted<LayoutARGB16, PF_Pixel16>(rd, world, x, y, result);
}

void SampleInput8(RenderData* rd, PF_LayerDef* world, float x, float y, PF_PixelFloat* result)
{
    SampleConverted<LayoutARGB8, PF_Pixel>(rd, world, x, y, result);
}

void SampleInput8BGRA(RenderData* rd, PF_LayerDef* world, float x, float y, PF_PixelFloat* result)
{
    SampleConverted<LayoutBGRA8, PF_Pixel>(rd, world, x, y, result);
}
