// An image as the tool holds it between a file and the host: RGBA samples in
// the units of the type they came in (0..255, 0..65535 or float), so that no
// conversion happens before the one to the host's channels.
#pragma once

#include <cstddef>
#include <vector>

namespace vmcli {

enum class SampleType { U8, U16, F32 };

// Larger images are refused: the host iterates over areas with 16-bit sides.
constexpr int kMaxImageSide = 32767;

struct Image {
    int width = 0;
    int height = 0;
    SampleType type = SampleType::F32;
    bool has_alpha = false;  // the file carries alpha; without it alpha is the maximum
    std::vector<float> rgba; // width * height * 4 samples, row by row from the top

    Image() = default;
    Image(int w, int h, SampleType t);
    float* Pixel(int x, int y) { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
    const float* Pixel(int x, int y) const
    {
        return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
    }
};

// The largest sample of a type: the value of an opaque alpha.
float MaxSample(SampleType type);

} // namespace vmcli
