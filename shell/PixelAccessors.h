// Single-pixel access to a world in each of the five pixel layouts, and the
// four module-wide pointers to the sampler, reader and writers of the layout
// being rendered, which every row routine and frame loop publishes.
#pragma once

#include "PixelConversions.h"
#include "Sampling.h"

#include <atomic>
#include <type_traits>

// Pixel (x, y) lies at data + y × rowbytes + x × pixel size. A reader fills
// *pixel, a writer stores it. Nothing is checked: coordinates must lie inside
// the world.
using PixelAccessor = void (*)(PF_LayerDef* world, A_long x, A_long y, PF_PixelFloat* pixel);

void GetPixelFloat(PF_LayerDef* world, A_long x, A_long y, PF_PixelFloat* pixel);
void GetPixelFloatBGRA(PF_LayerDef* world, A_long x, A_long y, PF_PixelFloat* pixel);
void GetPixel16(PF_LayerDef* world, A_long x, A_long y, PF_PixelFloat* pixel);
void GetPixel8(PF_LayerDef* world, A_long x, A_long y, PF_PixelFloat* pixel);
void GetPixel8BGRA(PF_LayerDef* world, A_long x, A_long y, PF_PixelFloat* pixel);
void SetPixelFloat(PF_LayerDef* world, A_long x, A_long y, PF_PixelFloat* pixel);
void SetPixelFloatBGRA(PF_LayerDef* world, A_long x, A_long y, PF_PixelFloat* pixel);
void SetPixel16(PF_LayerDef* world, A_long x, A_long y, PF_PixelFloat* pixel);
void SetPixel8(PF_LayerDef* world, A_long x, A_long y, PF_PixelFloat* pixel);
void SetPixel8BGRA(PF_LayerDef* world, A_long x, A_long y, PF_PixelFloat* pixel);

// Constant-initialised to the float ARGB set, so loading a module runs none of
// our code. Render threads of different depths may store at once: atomic.
extern std::atomic<SamplePixelFunction> gSamplePixel;
extern std::atomic<PixelAccessor> gGetPixel;
extern std::atomic<PixelAccessor> gSetPixel;
extern std::atomic<PixelAccessor> gGetPixelARGB; // the ARGB reader of the same depth

struct AccessorSet {
    SamplePixelFunction sample;
    PixelAccessor get, set, getARGB;
};

template <class Layout> constexpr AccessorSet AccessorsOf()
{
    if constexpr (std::is_same_v<Layout, LayoutARGBFloat>)
        return {SampleInputFloat, GetPixelFloat, SetPixelFloat, GetPixelFloat};
    else if constexpr (std::is_same_v<Layout, LayoutARGB16>)
        return {SampleInput16, GetPixel16, SetPixel16, GetPixel16};
    else if constexpr (std::is_same_v<Layout, LayoutARGB8>)
        return {SampleInput8, GetPixel8, SetPixel8, GetPixel8};
    else if constexpr (std::is_same_v<Layout, LayoutBGRAFloat>)
        return {SampleInputFloatBGRA, GetPixelFloatBGRA, SetPixelFloatBGRA, GetPixelFloat};
    else {
        static_assert(std::is_same_v<Layout, LayoutBGRA8>);
        return {SampleInput8BGRA, GetPixel8BGRA, SetPixel8BGRA, GetPixel8};
    }
}

// Relaxed: no reader depends on the order of the four stores.
template <class Layout> inline void PublishAccessors()
{
    constexpr AccessorSet set = AccessorsOf<Layout>();
    gSamplePixel.store(set.sample, std::memory_order_relaxed);
    gGetPixel.store(set.get, std::memory_order_relaxed);
    gSetPixel.store(set.set, std::memory_order_relaxed);
    gGetPixelARGB.store(set.getARGB, std::memory_order_relaxed);
}
