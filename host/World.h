// Image worlds as the host hands them to a module: After Effects' ARGB worlds
// at 8, 16 and 32 bits and Premiere Pro's BGRA worlds at 8 bits and float, with
// padded rows, rows stored bottom-up (negative rowbytes) and an extent hint.
// Guard bytes around the pixels catch writes outside the world.
#pragma once

#include "AE_EffectSuites.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace vmhost {

enum class Layout { ARGB8, ARGB16, ARGBFloat, BGRA8, BGRAFloat };

Layout LayoutOf(A_u_long format); // a PF_PixelFormat or PrPixelFormat code
int BytesPerPixel(Layout layout);

struct WorldOptions {
    A_long row_padding = 0; // extra bytes at the end of each row
    bool bottom_up = false; // rows stored from the bottom up: negative rowbytes
};

class World {
  public:
    World(A_u_long format, A_long width, A_long height, WorldOptions options = {});
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    PF_LayerDef* Def() { return &def_; }
    const PF_LayerDef* Def() const { return &def_; }
    A_u_long Format() const { return format_; }
    Layout PixelLayout() const { return layout_; }
    A_long Width() const { return def_.width; }
    A_long Height() const { return def_.height; }

    void* PixelAddress(A_long x, A_long y);
    const void* PixelAddress(A_long x, A_long y) const;
    template <class Pixel> Pixel& At(A_long x, A_long y)
    {
        return *static_cast<Pixel*>(PixelAddress(x, y));
    }

    // Channels as the host holds them (0..255, 0..32768 or float), in
    // alpha, red, green, blue order whatever the layout.
    void SetChannels(A_long x, A_long y, const double argb[4]);
    void GetChannels(A_long x, A_long y, double argb[4]) const;

    void Fill(uint8_t byte); // every pixel byte, not the padding
    bool GuardsIntact() const;
    bool SamePixels(const World& other) const; // byte for byte, padding excluded

    // The world as it comes back from a checkout or a parameter: the host finds
    // itself again through the tag.
    static World* FromDef(const PF_LayerDef* def);

  private:
    static constexpr size_t kGuard = 64;
    struct Free {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    A_u_long format_;
    Layout layout_;
    // Zeroed by calloc: the pages of a large world are only committed as
    // they are written.
    std::unique_ptr<uint8_t[], Free> storage_;
    size_t storage_size_ = 0;
    PF_LayerDef def_{};
};

} // namespace vmhost
