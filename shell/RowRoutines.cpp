// The After Effects row routines and the Premiere Pro frame loops: each pixel
// becomes a working pixel, goes through the effect's Process and comes back.
#include "PixelAccessors.h"
#include "RenderInternals.h"

#include <algorithm>
#include <cstdint>

namespace {

// Frames stream in from main memory, and a call per pixel keeps too few misses
// in flight: the loop's stores queue behind output lines not yet fetched. So
// both rows' lines this far ahead are asked for early, the output's for
// writing. A prefetch never faults: the address may lie past the row (it is
// formed as an integer, never as a pointer past the end).
constexpr uintptr_t kPrefetchAhead = 2048;

inline void PrefetchAhead(const void* in, void* out)
{
    __builtin_prefetch(reinterpret_cast<const void*>(uintptr_t(in) + kPrefetchAhead), 0);
    __builtin_prefetch(reinterpret_cast<const void*>(uintptr_t(out) + kPrefetchAhead), 1);
}

template <class Layout>
inline void ProcessPixels(const typename Layout::Pixel* in, typename Layout::Pixel* out,
                          A_long count, A_long x, A_long y, RenderData* rd)
{
    for (A_long i = 0; i < count; ++i) {
        PrefetchAhead(&in[i], &out[i]);
        if constexpr (Layout::kFloatInPlace) {
            out[i] = in[i];
            Process(x + i, y, &out[i], rd);
        } else {
            PF_PixelFloat working;
            Layout::Unpack(&in[i], &working);
            Process(x + i, y, &working, rd);
            Layout::Pack(&working, &out[i]);
        }
    }
}

// Pixels the row can hold: the output's width, but never more than the input
// row has from the pixel the host paired with column x.
inline A_long RowLength(const RenderData* rd, A_long x)
{
    const A_long h = As16(rd->inData->output_origin_x);
    const int64_t inputLeft = int64_t(rd->input->width) - (int64_t(x) + h);
    return A_long(std::max<int64_t>(0, std::min<int64_t>(rd->output->width, inputLeft)));
}

template <class Layout>
PF_Err ProcessRow(void* refcon, A_long x, A_long y, typename Layout::Pixel* in,
                  typename Layout::Pixel* out)
{
    PublishAccessors<Layout>();
    auto* rd = static_cast<RenderData*>(refcon);
    ProcessPixels<Layout>(in, out, RowLength(rd, x), x, y, rd);
    return PF_Err_NONE;
}

template <class Pixel> inline Pixel* RowAt(PF_LayerDef* world, A_long y)
{
    return reinterpret_cast<Pixel*>(static_cast<char*>(world->data) + int64_t(y) * world->rowbytes);
}

// Rows from first_row while below end_row, never past the last row of either world.
template <class Layout>
PF_Err ProcessRows(A_long first_row, A_long end_row, PF_LayerDef* input, RenderData* rd,
                   PF_LayerDef* output)
{
    PublishAccessors<Layout>();
    using Pixel = typename Layout::Pixel;
    const A_long width = std::min(input->width, output->width);
    const A_long end = std::min({end_row, input->height, output->height});
    for (A_long y = std::max<A_long>(first_row, 0); y < end; ++y)
        ProcessPixels<Layout>(RowAt<Pixel>(input, y), RowAt<Pixel>(output, y), width, 0, y, rd);
    return PF_Err_NONE;
}

} // namespace

PF_Err ProcessFloat(void* refcon, A_long x, A_long y, PF_PixelFloat* in, PF_PixelFloat* out)
{
    return ProcessRow<LayoutARGBFloat>(refcon, x, y, in, out);
}

PF_Err Process16(void* refcon, A_long x, A_long y, PF_Pixel16* in, PF_Pixel16* out)
{
    return ProcessRow<LayoutARGB16>(refcon, x, y, in, out);
}

PF_Err Process8(void* refcon, A_long x, A_long y, PF_Pixel* in, PF_Pixel* out)
{
    return ProcessRow<LayoutARGB8>(refcon, x, y, in, out);
}

PF_Err ProcessRowsBGRAFloat(PF_InData* /*in_data*/, A_long first_row, A_long end_row,
                            PF_LayerDef* input, RenderData* rd, PF_LayerDef* output)
{
    return ProcessRows<LayoutBGRAFloat>(first_row, end_row, input, rd, output);
}

PF_Err ProcessRowsBGRA8(PF_InData* /*in_data*/, A_long first_row, A_long end_row,
                        PF_LayerDef* input, RenderData* rd, PF_LayerDef* output)
{
    return ProcessRows<LayoutBGRA8>(first_row, end_row, input, rd, output);
}
