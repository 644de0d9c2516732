/*
 * Builds and inspects the pixel buffers behind PF_LayerDef worlds. The constructor lays out one
 * calloc'd block: a front guard, rows of pixels each with optional guarded padding, and a back
 * guard. It then fills the PF_LayerDef so that row y starts at data + y * rowbytes, whether rows
 * run down or up in memory. Every per-pixel method goes through PixelAddress, so layout and
 * orientation are handled in one place. The channel accessors reorder ARGB and BGRA, and the
 * checks look only at pixel bytes or only at guard bytes.
 */
#include "World.h"

#include <cstring>
#include <new>
#include <stdexcept>

namespace vmhost {
namespace {

// Guards and row padding are filled with this value, which differs from the zeros calloc leaves in
// the pixels, so a stray write of zero into them is caught too.
constexpr uint8_t kGuardByte = 0xA5;

} // namespace

Layout LayoutOf(A_u_long format)
{
    // The two BGRA float codes share one layout. Any format not listed throws
    // std::invalid_argument, so the constructor fails before allocating.
    switch (format) {
    case PF_PixelFormat_ARGB32:
        return Layout::ARGB8;
    case PF_PixelFormat_ARGB64:
        return Layout::ARGB16;
    case PF_PixelFormat_ARGB128:
        return Layout::ARGBFloat;
    case PrPixelFormat_BGRA_4444_8u:
        return Layout::BGRA8;
    case PrPixelFormat_BGRA_4444_32f:
    case PrPixelFormat_BGRA_4444_32f_Linear:
        return Layout::BGRAFloat;
    default:
        throw std::invalid_argument("unknown pixel format");
    }
}

int BytesPerPixel(Layout layout)
{
    switch (layout) {
    case Layout::ARGB8:
    case Layout::BGRA8:
        return 4;
    case Layout::ARGB16:
        return 8;
    // The default covers both float layouts: four 32-bit floats.
    default:
        return 16;
    }
}

World::World(A_u_long format, A_long width, A_long height, WorldOptions options)
    : format_(format), layout_(LayoutOf(format))
{
    // A zero width or height is allowed and gives a world holding only its two guards.
    if (width < 0 || height < 0 || options.row_padding < 0)
        throw std::invalid_argument("negative world size");
    // Example: width 10 at ARGB8 with row_padding 8 gives 40 pixel bytes per row and a 48-byte
    // row. For height 3 the block is 3 * 48 + 2 * 64 = 272 bytes.
    const size_t bytes = size_t(width) * BytesPerPixel(layout_);
    const size_t row = bytes + size_t(options.row_padding);
    storage_size_ = row * size_t(height) + 2 * kGuard;
    storage_.reset(static_cast<uint8_t*>(std::calloc(storage_size_, 1)));
    if (!storage_) throw std::bad_alloc();
    uint8_t* first = storage_.get() + kGuard;
    def_.width = width;
    def_.height = height;
    // A bottom-up world points data at the last row in memory and steps back by -row, so row 0
    // sits highest in memory. In the example, data is first + 96 and rowbytes is -48. With height
    // 0, data stays at first.
    def_.rowbytes = options.bottom_up ? -A_long(row) : A_long(row);
    def_.data = options.bottom_up && height > 0 ? first + row * size_t(height - 1) : first;
    def_.extent_hint = {0, 0, width, height};
    def_.pix_aspect_ratio = {1, 1};
    // FromDef relies on this tag to get back from a PF_LayerDef to its World.
    def_.host_reserved = this;
    std::memset(storage_.get(), kGuardByte, kGuard);
    std::memset(storage_.get() + storage_size_ - kGuard, kGuardByte, kGuard);
    // The padding fill goes through PixelAddress, so it must come after data and rowbytes are set
    // above.
    if (options.row_padding > 0)
        for (A_long y = 0; y < height; ++y)
            std::memset(static_cast<uint8_t*>(PixelAddress(0, y)) + bytes, kGuardByte,
                        size_t(options.row_padding));
}

void* World::PixelAddress(A_long x, A_long y)
{
    // Both factors are widened to 64 bits before multiplying, so y times a negative or large
    // rowbytes cannot overflow A_long. x and y are not checked against the world's size.
    return static_cast<uint8_t*>(def_.data) + int64_t(y) * def_.rowbytes +
           int64_t(x) * BytesPerPixel(layout_);
}

const void* World::PixelAddress(A_long x, A_long y) const
{
    // The non-const version only computes an address, so casting away const here writes nothing.
    return const_cast<World*>(this)->PixelAddress(x, y);
}

void World::SetChannels(A_long x, A_long y, const double argb[4])
{
    // Integer layouts take the double through a plain conversion, which truncates: 127.6 is stored
    // as 127. BGRA layouts write the channels reversed, so alpha lands in the last slot.
    void* p = PixelAddress(x, y);
    switch (layout_) {
    case Layout::ARGB8: {
        auto* c = static_cast<uint8_t*>(p);
        for (int i = 0; i < 4; ++i)
            c[i] = uint8_t(argb[i]);
        break;
    }
    case Layout::BGRA8: {
        auto* c = static_cast<uint8_t*>(p);
        for (int i = 0; i < 4; ++i)
            c[3 - i] = uint8_t(argb[i]);
        break;
    }
    case Layout::ARGB16: {
        auto* c = static_cast<uint16_t*>(p);
        for (int i = 0; i < 4; ++i)
            c[i] = uint16_t(argb[i]);
        break;
    }
    case Layout::ARGBFloat: {
        auto* c = static_cast<float*>(p);
        for (int i = 0; i < 4; ++i)
            c[i] = float(argb[i]);
        break;
    }
    case Layout::BGRAFloat: {
        auto* c = static_cast<float*>(p);
        for (int i = 0; i < 4; ++i)
            c[3 - i] = float(argb[i]);
        break;
    }
    }
}

void World::GetChannels(A_long x, A_long y, double argb[4]) const
{
    const void* p = PixelAddress(x, y);
    // Mirrors SetChannels: BGRA reads are reversed back, so argb comes out in alpha, red, green,
    // blue order for every layout.
    switch (layout_) {
    case Layout::ARGB8:
        for (int i = 0; i < 4; ++i)
            argb[i] = static_cast<const uint8_t*>(p)[i];
        break;
    case Layout::BGRA8:
        for (int i = 0; i < 4; ++i)
            argb[i] = static_cast<const uint8_t*>(p)[3 - i];
        break;
    case Layout::ARGB16:
        for (int i = 0; i < 4; ++i)
            argb[i] = static_cast<const uint16_t*>(p)[i];
        break;
    case Layout::ARGBFloat:
        for (int i = 0; i < 4; ++i)
            argb[i] = static_cast<const float*>(p)[i];
        break;
    case Layout::BGRAFloat:
        for (int i = 0; i < 4; ++i)
            argb[i] = static_cast<const float*>(p)[3 - i];
        break;
    }
}

void World::Fill(uint8_t byte)
{
    // Only width times pixel size is set per row, leaving padding and guards as they were, so
    // GuardsIntact still holds after a fill.
    const size_t bytes = size_t(def_.width) * BytesPerPixel(layout_);
    for (A_long y = 0; y < def_.height; ++y)
        std::memset(PixelAddress(0, y), byte, bytes);
}

bool World::GuardsIntact() const
{
    const uint8_t* begin = storage_.get();
    const uint8_t* end = storage_.get() + storage_size_;
    // Checks the front guard from the start and the back guard from the end together, one byte of
    // each per step.
    for (size_t i = 0; i < kGuard; ++i)
        if (begin[i] != kGuardByte || end[-1 - ptrdiff_t(i)] != kGuardByte) return false;
    const size_t bytes = size_t(def_.width) * BytesPerPixel(layout_);
    // Padding per row is the row stride minus the pixel bytes. The stride's magnitude is used
    // because bottom-up worlds store rowbytes as negative.
    const size_t padding = size_t(def_.rowbytes < 0 ? -def_.rowbytes : def_.rowbytes) - bytes;
    for (A_long y = 0; y < def_.height; ++y) {
        const auto* pad = static_cast<const uint8_t*>(PixelAddress(0, y)) + bytes;
        for (size_t i = 0; i < padding; ++i)
            if (pad[i] != kGuardByte) return false;
    }
    return true;
}

bool World::SamePixels(const World& other) const
{
    // Only layout is compared, not format, so the two BGRA float formats can compare equal.
    if (other.def_.width != def_.width || other.def_.height != def_.height ||
        other.layout_ != layout_)
        return false;
    const size_t bytes = size_t(def_.width) * BytesPerPixel(layout_);
    // Rows are compared by logical index through PixelAddress. Worlds that differ only in padding
    // or in bottom-up order still match when their pixels do.
    for (A_long y = 0; y < def_.height; ++y)
        if (std::memcmp(PixelAddress(0, y), other.PixelAddress(0, y), bytes) != 0) return false;
    return true;
}

World* World::FromDef(const PF_LayerDef* def)
{
    // A null def gives null. Otherwise the result is whatever host_reserved holds, which is a
    // World only for defs built by the constructor.
    return def ? static_cast<World*>(def->host_reserved) : nullptr;
}

} // namespace vmhost
