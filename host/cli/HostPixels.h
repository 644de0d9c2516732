// Between image files and the host's worlds, at the render's bit depth.
//
// The host's channels are 0..255 at 8 bits, 0..32768 at 16 bits and float at
// 32 bits. Integer samples are rescaled by rounding to the nearest value:
//   8-bit PNG  p (0..255)   <-> 8-bit host h:  h = p
//   16-bit PNG p (0..65535) <-> 16-bit host h: h = round(p * 32768 / 65535),
//                                              p = round(h * 65535 / 32768)
// so every 16-bit host value comes back unchanged from a 16-bit PNG (two PNG
// values map to most host values). Between a float and an integer scale the
// float is clamped to 0..1 first (NaN to 0); integers become float as
// value / maximum. Floats pass unchanged between an EXR and a 32-bit render.
#pragma once

#include "Host.h"
#include "Samples.h"

#include <functional>

namespace vmcli {

// The world format of a render; Premiere Pro has no 16-bit format.
A_u_long PixelFormatFor(vmhost::App app, int depth);

// 8, 16 or 32: the bits of one channel of the world.
int DepthOf(const vmhost::World& world);

// One channel from a file sample to the host's scale, and back.
double ToHostChannel(float sample, SampleType type, int depth);
float FromHostChannel(double channel, int depth, SampleType target);

// File rows of one sample type into a world's rows, each converted whole.
class RowsIn {
  public:
    RowsIn(vmhost::World& world, SampleType type);
    // rgba: the world's width in RGBA samples of the type.
    void Put(int y, const void* rgba) const { convert_(rgba, world_.PixelAddress(0, y)); }

  private:
    vmhost::World& world_;
    std::function<void(const void*, void*)> convert_;
};

// A world's rows as file rows of one sample type; integers are kept within
// the file's range.
class RowsOut {
  public:
    RowsOut(const vmhost::World& world, SampleType type);
    void Get(int y, void* rgba) const { convert_(world_.PixelAddress(0, y), rgba); }

  private:
    const vmhost::World& world_;
    std::function<void(const void*, void*)> convert_;
};

// Whether any pixel's alpha is below opaque (or NaN).
bool AnyTransparent(const vmhost::World& world);

} // namespace vmcli
