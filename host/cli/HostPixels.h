// Between images and the host's worlds, at the render's bit depth.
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
#include "Image.h"

namespace vmcli {

// The world format of a render; Premiere Pro has no 16-bit format.
A_u_long PixelFormatFor(vmhost::App app, int depth);

double ToHostChannel(float sample, SampleType type, int depth);
float FromHostChannel(double channel, int depth, SampleType target);

// The image's pixels into a world of the same size.
void FillWorld(const Image& image, int depth, vmhost::World& world);

// The world's pixels as an image of the target type; has_alpha is set unless
// every pixel is opaque.
Image ImageFromWorld(const vmhost::World& world, int depth, SampleType target);

} // namespace vmcli
