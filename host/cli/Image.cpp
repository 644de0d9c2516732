/*
 * Builds an image whose RGBA float samples all start at zero, after checking its size, and gives
 * the largest value of each sample type.
 */
#include "Image.h"

#include "CliError.h"

#include <string>

namespace vmcli {

Image::Image(int w, int h, SampleType t) : width(w), height(h), type(t)
{
    // Sides from 1 to kMaxImageSide pass; a zero, negative or larger side throws before any memory
    // is allocated.
    if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide)
        throw CliError("image size " + std::to_string(w) + " x " + std::to_string(h) +
                       " is not supported (1 to " + std::to_string(kMaxImageSide) +
                       " pixels on a side)");
    rgba.assign(size_t(w) * size_t(h) * 4, 0.0f);
}

float MaxSample(SampleType type)
{
    switch (type) {
    case SampleType::U8:
        return 255.0f;
    case SampleType::U16:
        return 65535.0f;
    default:
        return 1.0f;
    }
}

} // namespace vmcli
