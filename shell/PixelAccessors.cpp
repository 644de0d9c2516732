/*
 * Reads or writes one pixel of a world in any of the five host layouts by way of the float working
 * pixel. Each Get and Set function is the Read or Write template applied to one layout trait from
 * PixelConversions.h. The four module-wide atomic pointers start out holding the float ARGB
 * functions and keep them until PublishAccessors stores another layout's set.
 */
#include "PixelAccessors.h"

#include <cstdint>
#include <cstring>

namespace {

// Pixels are copied through memcpy, so a row start the host did not align to
// the channel size is still read and written correctly.
template <class Layout> void* PixelAt(PF_LayerDef* world, A_long x, A_long y)
{
    // The offset is formed in 64 bits, so y × rowbytes cannot overflow A_long on a large world;
    // for example, y = 3, rowbytes = 4096 and x = 10 with a 16-byte float pixel give 12288 + 160 =
    // 12448.
    const int64_t offset =
        int64_t(y) * world->rowbytes + int64_t(x) * int64_t(sizeof(typename Layout::Pixel));
    return static_cast<char*>(world->data) + offset;
}

template <class Layout> void Read(PF_LayerDef* world, A_long x, A_long y, PF_PixelFloat* pixel)
{
    typename Layout::Pixel stored;
    // The stored pixel is copied into a local before Unpack, so Unpack only ever reads from a
    // properly aligned object.
    std::memcpy(&stored, PixelAt<Layout>(world, x, y), sizeof stored);
    Layout::Unpack(&stored, pixel);
}

// The whole pixel is converted first and then written with one store.
template <class Layout>
void Write(PF_LayerDef* world, A_long x, A_long y, const PF_PixelFloat* pixel)
{
    typename Layout::Pixel packed;
    // The output memory is touched only by the single memcpy that follows the Pack into a local.
    Layout::Pack(pixel, &packed);
    std::memcpy(PixelAt<Layout>(world, x, y), &packed, sizeof packed);
}

} // namespace

// These initial values are the same set that AccessorsOf<LayoutARGBFloat>() returns.
constinit std::atomic<SamplePixelFunction> gSamplePixel{SampleInputFloat};
constinit std::atomic<PixelAccessor> gGetPixel{GetPixelFloat};
constinit std::atomic<PixelAccessor> gSetPixel{SetPixelFloat};
// For the BGRA layouts, this pointer is switched to the ARGB reader of the same depth; until then,
// it holds GetPixelFloat, like gGetPixel.
constinit std::atomic<PixelAccessor> gGetPixelARGB{GetPixelFloat};

void GetPixelFloat(PF_LayerDef* world, A_long x, A_long y, PF_PixelFloat* pixel)
{
    Read<LayoutARGBFloat>(world, x, y, pixel);
}

void GetPixelFloatBGRA(PF_LayerDef* world, A_long x, A_long y, PF_PixelFloat* pixel)
{
    Read<LayoutBGRAFloat>(world, x, y, pixel);
}

void GetPixel16(PF_LayerDef* world, A_long x, A_long y, PF_PixelFloat* pixel)
{
    Read<LayoutARGB16>(world, x, y, pixel);
}

void GetPixel8(PF_LayerDef* world, A_long x, A_long y, PF_PixelFloat* pixel)
{
    Read<LayoutARGB8>(world, x, y, pixel);
}

void GetPixel8BGRA(PF_LayerDef* world, A_long x, A_long y, PF_PixelFloat* pixel)
{
    Read<LayoutBGRA8>(world, x, y, pixel);
}

void SetPixelFloat(PF_LayerDef* world, A_long x, A_long y, PF_PixelFloat* pixel)
{
    Write<LayoutARGBFloat>(world, x, y, pixel);
}

void SetPixelFloatBGRA(PF_LayerDef* world, A_long x, A_long y, PF_PixelFloat* pixel)
{
    Write<LayoutBGRAFloat>(world, x, y, pixel);
}

void SetPixel16(PF_LayerDef* world, A_long x, A_long y, PF_PixelFloat* pixel)
{
    Write<LayoutARGB16>(world, x, y, pixel);
}

void SetPixel8(PF_LayerDef* world, A_long x, A_long y, PF_PixelFloat* pixel)
{
    Write<LayoutARGB8>(world, x, y, pixel);
}

void SetPixel8BGRA(PF_LayerDef* world, A_long x, A_long y, PF_PixelFloat* pixel)
{
    Write<LayoutBGRA8>(world, x, y, pixel);
}
