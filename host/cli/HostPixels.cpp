#include "HostPixels.h"

#include "CliError.h"

#include <cmath>
#include <cstdint>

namespace vmcli {
namespace {

// Largest host channel at an integer depth.
uint32_t HostMax(int depth)
{
    return depth == 8 ? 255u : 32768u;
}

// value * to / from rounded to the nearest integer, halves up.
uint32_t Rescale(uint32_t value, uint32_t from, uint32_t to)
{
    return uint32_t((2 * uint64_t(value) * to + from) / (2 * uint64_t(from)));
}

// A float on an integer scale: clamped to 0..1 (NaN fails both tests and lands
// on 0), then rounded.
uint32_t Quantize(double x, uint32_t max)
{
    if (!(x > 0.0)) return 0;
    if (x > 1.0) return max;
    return uint32_t(std::floor(x * max + 0.5));
}

} // namespace

A_u_long PixelFormatFor(vmhost::App app, int depth)
{
    if (app == vmhost::App::Premiere) {
        if (depth == 8) return PrPixelFormat_BGRA_4444_8u;
        if (depth == 32) return PrPixelFormat_BGRA_4444_32f;
        throw UsageError("Premiere Pro has no 16-bit path: use --depth 8 or 32");
    }
    if (depth == 8) return PF_PixelFormat_ARGB32;
    if (depth == 16) return PF_PixelFormat_ARGB64;
    return PF_PixelFormat_ARGB128;
}

double ToHostChannel(float sample, SampleType type, int depth)
{
    if (depth == 32)
        return type == SampleType::F32 ? sample : float(double(sample) / MaxSample(type));
    if (type == SampleType::F32) return Quantize(sample, HostMax(depth));
    return Rescale(uint32_t(sample), uint32_t(MaxSample(type)), HostMax(depth));
}

float FromHostChannel(double channel, int depth, SampleType target)
{
    if (target == SampleType::F32)
        return depth == 32 ? float(channel) : float(channel / HostMax(depth));
    const auto file_max = uint32_t(MaxSample(target));
    if (depth == 32) return float(Quantize(channel, file_max));
    return float(Rescale(uint32_t(channel), HostMax(depth), file_max));
}

void FillWorld(const Image& image, int depth, vmhost::World& world)
{
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const float* p = image.Pixel(x, y);
            const double argb[4] = {
                ToHostChannel(p[3], image.type, depth), ToHostChannel(p[0], image.type, depth),
                ToHostChannel(p[1], image.type, depth), ToHostChannel(p[2], image.type, depth)};
            world.SetChannels(x, y, argb);
        }
}

Image ImageFromWorld(const vmhost::World& world, int depth, SampleType target)
{
    Image image(world.Width(), world.Height(), target);
    const double opaque = depth == 32 ? 1.0 : HostMax(depth);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            double argb[4];
            world.GetChannels(x, y, argb);
            float* p = image.Pixel(x, y);
            for (int c = 0; c < 3; ++c)
                p[c] = FromHostChannel(argb[c + 1], depth, target);
            p[3] = FromHostChannel(argb[0], depth, target);
            if (argb[0] != opaque) image.has_alpha = true;
        }
    return image;
}

} // namespace vmcli
