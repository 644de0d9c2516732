// The sub-pixel sampling suites. A sample is bilinear: pixel (i, j) is met
// exactly at x = i, y = j (in 16.16 fixed point), positions between pixels
// weight the four nearest by distance, and positions outside the world take
// the nearest edge pixel (clamp to edge). Channels are blended by position,
// so a BGRA world samples as well as an ARGB one; integer channels round to
// nearest. A failing call (fault injection) writes nothing.
#include "Host.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vmhost {
namespace {

struct Axis {
    A_long near, far; // the two pixels to blend
    double weight;    // of the far one
};

Axis AxisAt(PF_Fixed position, A_long size)
{
    const A_long whole = position >> 16; // floor
    const double fraction = double(position & 0xFFFF) / 65536.0;
    const auto clamp = [size](int64_t i) { return A_long(std::clamp<int64_t>(i, 0, size - 1)); };
    return {clamp(whole), clamp(int64_t(whole) + 1), fraction};
}

double Blend(double a, double b, double weight)
{
    return weight == 0.0 ? a : a + (b - a) * weight;
}

template <class Channel> Channel FromBlend(double value)
{
    if constexpr (std::is_floating_point_v<Channel>)
        return Channel(value);
    else
        return Channel(std::lround(value));
}

template <class Pixel>
PF_Err SubpixelSample(const char* name, PF_Fixed x, PF_Fixed y, const PF_SampPB* pb, Pixel* dst)
{
    using Channel = std::remove_reference_t<decltype(Pixel{}.alpha)>;
    Host& host = Host::Current();
    if (Fault f = host.Calls().Enter(name, std::to_string(x) + " " + std::to_string(y)))
        return f.null_result ? PF_Err_NONE : f.code;
    if (!pb || !dst) return PF_Err_BAD_CALLBACK_PARAM;
    const World* world = World::FromDef(pb->src);
    if (!world || BytesPerPixel(world->PixelLayout()) != int(sizeof(Pixel)) ||
        world->Width() <= 0 || world->Height() <= 0)
        return PF_Err_BAD_CALLBACK_PARAM;

    const Axis h = AxisAt(x, world->Width());
    const Axis v = AxisAt(y, world->Height());
    Channel corner[2][2][4];
    const A_long xs[2] = {h.near, h.far}, ys[2] = {v.near, v.far};
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i)
            std::memcpy(corner[j][i], world->PixelAddress(xs[i], ys[j]), sizeof(Pixel));
    Channel out[4];
    for (int c = 0; c < 4; ++c) {
        const double top = Blend(corner[0][0][c], corner[0][1][c], h.weight);
        const double bottom = Blend(corner[1][0][c], corner[1][1][c], h.weight);
        out[c] = FromBlend<Channel>(Blend(top, bottom, v.weight));
    }
    std::memcpy(dst, out, sizeof(Pixel));
    return PF_Err_NONE;
}

PF_Err Sample8(PF_ProgPtr, PF_Fixed x, PF_Fixed y, const PF_SampPB* pb, PF_Pixel* dst)
{
    return SubpixelSample("subpixel_sample", x, y, pb, dst);
}

PF_Err Sample16(PF_ProgPtr, PF_Fixed x, PF_Fixed y, const PF_SampPB* pb, PF_Pixel16* dst)
{
    return SubpixelSample("subpixel_sample16", x, y, pb, dst);
}

PF_Err SampleFloat(PF_ProgPtr, PF_Fixed x, PF_Fixed y, const PF_SampPB* pb, PF_PixelFloat* dst)
{
    return SubpixelSample("subpixel_sample_float", x, y, pb, dst);
}

const PF_Sampling8Suite1 kSampling8 = {Sample8};
const PF_Sampling16Suite1 kSampling16 = {Sample16};
const PF_SamplingFloatSuite1 kSamplingFloat = {SampleFloat};

} // namespace

void InstallSamplingSuites(Host& host)
{
    host.AddSuite(kPFSampling8Suite, kPFSampling8SuiteVersion1, &kSampling8);
    host.AddSuite(kPFSampling16Suite, kPFSampling16SuiteVersion1, &kSampling16);
    host.AddSuite(kPFSamplingFloatSuite, kPFSamplingFloatSuiteVersion1, &kSamplingFloat);
}

} // namespace vmhost
