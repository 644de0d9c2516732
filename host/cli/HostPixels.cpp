#include "HostPixels.h"

#include "CliError.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace vmcli {
namespace {

using vmhost::Layout;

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

// A float as it comes out of a pass through double: a signalling NaN is
// quieted, every other value kept.
float Quieted(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    if ((bits & 0x7F800000u) == 0x7F800000u && (bits & 0x007FFFFFu)) bits |= 0x00400000u;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// A float as a value of type T: a float passes (quieted), an integer is
// quantized onto 0..max.
template <class T> T FromFloat(float v, uint32_t max)
{
    if constexpr (std::is_floating_point_v<T>)
        return Quieted(v);
    else
        return T(Quantize(v, max));
}

// A file sample within the file's range: an integer type holds no more than
// its maximum.
float WithinFile(float value, SampleType type)
{
    if (type == SampleType::F32) return value;
    if (!(value > 0.0f)) return 0.0f;
    const float max = MaxSample(type);
    return value < max ? std::floor(value) : max;
}

// Where alpha, red, green and blue sit in a pixel of the layout.
struct Order {
    int a, r, g, b;
};

Order OrderOf(Layout layout)
{
    if (layout == Layout::BGRA8 || layout == Layout::BGRAFloat) return {3, 2, 1, 0};
    return {0, 1, 2, 3};
}

template <class T> SampleType TypeOf()
{
    if constexpr (std::is_same_v<T, uint8_t>) return SampleType::U8;
    if constexpr (std::is_same_v<T, uint16_t>) return SampleType::U16;
    return SampleType::F32;
}

// Every value of an integer type From mapped through f, as To.
template <class From, class To, class F> std::vector<To> Table(F f)
{
    std::vector<To> table(size_t(1) << (8 * sizeof(From)));
    for (size_t v = 0; v < table.size(); ++v)
        table[v] = To(f(v));
    return table;
}

// A per-sample mapping from From to To: a table for integer samples, the
// float rule for floats.
template <class From, class To, class Table, class FromFloat>
std::function<void(const void*, void*)> RowFunction(int width, Order o, bool into_world,
                                                    Table table, FromFloat from_float)
{
    return [=, table = std::move(table)](const void* source, void* target) {
        const auto* in = static_cast<const From*>(source);
        auto* out = static_cast<To*>(target);
        auto map = [&](From v) -> To {
            if constexpr (std::is_floating_point_v<From>)
                return from_float(v);
            else
                return table[v];
        };
        if (into_world) {
            for (int x = 0; x < width; ++x, in += 4, out += 4) {
                out[o.a] = map(in[3]);
                out[o.r] = map(in[0]);
                out[o.g] = map(in[1]);
                out[o.b] = map(in[2]);
            }
        } else {
            for (int x = 0; x < width; ++x, in += 4, out += 4) {
                out[0] = map(in[o.r]);
                out[1] = map(in[o.g]);
                out[2] = map(in[o.b]);
                out[3] = map(in[o.a]);
            }
        }
    };
}

// File samples of type File into host channels of type Host.
template <class Host, class File>
std::function<void(const void*, void*)> InFunction(int width, Order order, int depth)
{
    const SampleType type = TypeOf<File>();
    std::vector<Host> table;
    if constexpr (!std::is_floating_point_v<File>)
        table = Table<File, Host>([&](size_t v) { return ToHostChannel(float(v), type, depth); });
    auto from_float = [max = HostMax(depth)](float v) { return FromFloat<Host>(v, max); };
    return RowFunction<File, Host>(width, order, true, std::move(table), from_float);
}

// Host channels of type Host out to file samples of type File.
template <class Host, class File>
std::function<void(const void*, void*)> OutFunction(int width, Order order, int depth)
{
    const SampleType type = TypeOf<File>();
    std::vector<File> table;
    if constexpr (!std::is_floating_point_v<Host>)
        table = Table<Host, File>(
            [&](size_t v) { return WithinFile(FromHostChannel(double(v), depth, type), type); });
    auto from_float = [max = uint32_t(MaxSample(type))](float v) {
        return FromFloat<File>(v, max);
    };
    return RowFunction<Host, File>(width, order, false, std::move(table), from_float);
}

template <class Host, template <class, class> class Make>
std::function<void(const void*, void*)> ForFileType(SampleType type, int width, Order order,
                                                    int depth)
{
    switch (type) {
    case SampleType::U8:
        return Make<Host, uint8_t>::Function(width, order, depth);
    case SampleType::U16:
        return Make<Host, uint16_t>::Function(width, order, depth);
    default:
        return Make<Host, float>::Function(width, order, depth);
    }
}

template <class Host, class File> struct MakeIn {
    static auto Function(int width, Order order, int depth)
    {
        return InFunction<Host, File>(width, order, depth);
    }
};

template <class Host, class File> struct MakeOut {
    static auto Function(int width, Order order, int depth)
    {
        return OutFunction<Host, File>(width, order, depth);
    }
};

template <template <class, class> class Make>
std::function<void(const void*, void*)> ForWorld(const vmhost::World& world, SampleType type)
{
    const Order order = OrderOf(world.PixelLayout());
    const int width = world.Width();
    switch (DepthOf(world)) {
    case 8:
        return ForFileType<uint8_t, Make>(type, width, order, 8);
    case 16:
        return ForFileType<uint16_t, Make>(type, width, order, 16);
    default:
        return ForFileType<float, Make>(type, width, order, 32);
    }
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

int DepthOf(const vmhost::World& world)
{
    switch (world.PixelLayout()) {
    case Layout::ARGB8:
    case Layout::BGRA8:
        return 8;
    case Layout::ARGB16:
        return 16;
    default:
        return 32;
    }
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

RowsIn::RowsIn(vmhost::World& world, SampleType type)
    : world_(world), convert_(ForWorld<MakeIn>(world, type))
{
}

RowsOut::RowsOut(const vmhost::World& world, SampleType type)
    : world_(world), convert_(ForWorld<MakeOut>(world, type))
{
}

bool AnyTransparent(const vmhost::World& world)
{
    const int alpha = OrderOf(world.PixelLayout()).a;
    const int depth = DepthOf(world);
    for (A_long y = 0; y < world.Height(); ++y) {
        const void* row = world.PixelAddress(0, y);
        for (A_long x = 0; x < world.Width(); ++x) {
            bool opaque;
            if (depth == 8)
                opaque = static_cast<const uint8_t*>(row)[4 * x + alpha] == 255;
            else if (depth == 16)
                opaque = static_cast<const uint16_t*>(row)[4 * x + alpha] == 32768;
            else
                opaque = static_cast<const float*>(row)[4 * x + alpha] == 1.0f;
            if (!opaque) return true;
        }
    }
    return false;
}

} // namespace vmcli
