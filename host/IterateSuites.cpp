// The iterate suites: the pixel function once per pixel of the area, rows
// shared out over several threads, the source pixel paired with output pixel
// (x, y) being input pixel (x + h, y + v). No pointer outside a world is ever
// handed out: an area that needs one is refused.
#include "Host.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace vmhost {
namespace {

// Says whether every pixel of area lies inside dst and, shifted by origin, inside src. An inverted
// rectangle is refused; an empty one passes since no pixel is handed out. Example: dst 100x50,
// area 0..100 by 0..50 and origin h=2 need src at least 102 wide.
bool AreaFits(const PF_EffectWorld* src, const PF_EffectWorld* dst, const PF_Rect& area,
              const PF_Point& origin)
{
    if (area.left > area.right || area.top > area.bottom) return false;
    if (area.left == area.right || area.top == area.bottom) return true; // nothing to hand out
    if (area.left < 0 || area.top < 0 || area.right > dst->width || area.bottom > dst->height)
        return false;
    const long left = long(area.left) + origin.h, right = long(area.right) + origin.h;
    const long top = long(area.top) + origin.v, bottom = long(area.bottom) + origin.v;
    return left >= 0 && top >= 0 && right <= src->width && bottom <= src->height;
}

template <class Pixel> Pixel* PixelOf(PF_EffectWorld* world, long x, long y)
{
    // Rows are stepped by rowbytes, so padded rows are handled, and the offset is computed in 64
    // bits.
    return reinterpret_cast<Pixel*>(static_cast<char*>(world->data) + int64_t(y) * world->rowbytes +
                                    int64_t(x) * int64_t(sizeof(Pixel)));
}

template <class Pixel, class PixelFn>
PF_Err IterateOrigin(const char* suite, PF_InData* /*in_data*/, A_long /*base*/, A_long /*final*/,
                     PF_EffectWorld* src, const PF_Rect* area, const PF_Point* origin, void* refcon,
                     PixelFn pix_fn, PF_EffectWorld* dst)
{
    Host& host = Host::Current();
    // The planned code is returned, or a cancel when that code is zero, so a planned fault never
    // reports PF_Err_NONE.
    if (Fault f = host.Calls().Enter("iterate_origin", suite))
        return f.code ? f.code : PF_Interrupt_CANCEL;
    if (!src || !dst || !area || !origin || !pix_fn) return PF_Err_BAD_CALLBACK_PARAM;
    // Both worlds must be known to World::FromDef and hold pixels of this suite's size, so an
    // 8-bit suite on a 16-bit world is refused.
    for (PF_EffectWorld* world : {src, dst}) {
        const World* w = World::FromDef(world);
        if (!w || BytesPerPixel(w->PixelLayout()) != int(sizeof(Pixel)))
            return PF_Err_BAD_CALLBACK_PARAM;
    }
    // An empty destination returns before the area check, so any area is accepted for it.
    if (dst->width == 0 || dst->height == 0) return PF_Err_NONE; // an empty frame: no pixel
    if (!AreaFits(src, dst, *area, *origin)) return PF_Err_BAD_CALLBACK_PARAM;

    std::atomic<PF_Err> first_err{PF_Err_NONE};
    std::atomic<long> next_row{area->top};
    auto work = [&] {
        HostScope scope(host);
        // Each thread claims the next unclaimed row from the shared counter until rows run out or
        // some pixel call has failed. Other threads finish the row they are on before seeing the
        // error.
        for (long y = next_row++; y < area->bottom && !first_err.load(); y = next_row++) {
            for (long x = area->left; x < area->right; ++x) {
                const PF_Err err =
                    pix_fn(refcon, x, y, PixelOf<Pixel>(src, x + origin->h, y + origin->v),
                           PixelOf<Pixel>(dst, x, y));
                if (err) {
                    PF_Err none = PF_Err_NONE;
                    // Only the first error is kept; later ones from other threads are dropped.
                    first_err.compare_exchange_strong(none, err);
                    break;
                }
            }
        }
    };
    const long rows = long(area->bottom) - area->top;
    // One thread per row, at least one and at most the host's setting. For example, 3 rows with 8
    // threads allowed run on 3, and an empty area runs only on the caller, whose loop exits at
    // once.
    const int threads = int(std::clamp<long>(rows, 1, std::max(1, host.IterateThreads())));
    std::vector<std::thread> pool;
    for (int i = 1; i < threads; ++i)
        pool.emplace_back(work);
    // The calling thread does one share of the work itself, then waits for the others.
    work();
    for (auto& t : pool)
        t.join();
    return first_err.load();
}

PF_Err Iterate8(PF_InData* in_data, A_long base, A_long final, PF_EffectWorld* src,
                const PF_Rect* area, const PF_Point* origin, void* refcon, PF_IteratePixel8Func fn,
                PF_EffectWorld* dst)
{
    // The suite name is logged as the call's detail.
    return IterateOrigin<PF_Pixel>(kPFIterate8Suite, in_data, base, final, src, area, origin,
                                   refcon, fn, dst);
}

PF_Err Iterate16(PF_InData* in_data, A_long base, A_long final, PF_EffectWorld* src,
                 const PF_Rect* area, const PF_Point* origin, void* refcon,
                 PF_IteratePixel16Func fn, PF_EffectWorld* dst)
{
    return IterateOrigin<PF_Pixel16>(kPFIterate16Suite, in_data, base, final, src, area, origin,
                                     refcon, fn, dst);
}

PF_Err IterateFloat(PF_InData* in_data, A_long base, A_long final, PF_EffectWorld* src,
                    const PF_Rect* area, const PF_Point* origin, void* refcon,
                    PF_IteratePixelFloatFunc fn, PF_EffectWorld* dst)
{
    return IterateOrigin<PF_PixelFloat>(kPFIterateFloatSuite, in_data, base, final, src, area,
                                        origin, refcon, fn, dst);
}

// These tables have static storage, so the pointers handed to AddSuite stay valid for the
// program's life.
const PF_Iterate8Suite1 kIterate8 = {Iterate8};
const PF_iterate16Suite1 kIterate16 = {Iterate16};
const PF_iterateFloatSuite1 kIterateFloat = {IterateFloat};

} // namespace

void InstallIterateSuites(Host& host)
{
    host.AddSuite(kPFIterate8Suite, kPFIterate8SuiteVersion1, &kIterate8);
    host.AddSuite(kPFIterate16Suite, kPFIterate16SuiteVersion1, &kIterate16);
    host.AddSuite(kPFIterateFloatSuite, kPFIterateFloatSuiteVersion1, &kIterateFloat);
}

} // namespace vmhost
