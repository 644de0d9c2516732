// Samples as image files hold them: 8 or 16-bit integers (0..255, 0..65535)
// or floats; a file row is RGBA samples of one type, from the left.
#pragma once

#include <cstdint>
#include <string>

namespace vmcli {

enum class SampleType { U8, U16, F32 };

// Larger images are refused: the host iterates over areas with 16-bit sides.
constexpr int kMaxImageSide = 32767;

// The largest sample of a type: the value of an opaque alpha.
float MaxSample(SampleType type);

// Throws a CliError about the file named unless the size is one vmhost takes.
void CheckImageSize(const std::string& name, int64_t width, int64_t height);

} // namespace vmcli
