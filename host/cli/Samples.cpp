/*
 * Gives the opaque alpha for each sample type and refuses image sizes outside what vmhost takes,
 * with a CliError naming the file.
 */
#include "Samples.h"

#include "CliError.h"

namespace vmcli {

float MaxSample(SampleType type)
{
    switch (type) {
    case SampleType::U8:
        return 255.0f;
    case SampleType::U16:
        return 65535.0f;
    // F32 lands here, so a float sample is opaque at 1.0.
    default:
        return 1.0f;
    }
}

void CheckImageSize(const std::string& name, int64_t width, int64_t height)
{
    // Each side must be 1 to 32767, so 0 x 10 or 32768 x 1 throws.
    if (width >= 1 && height >= 1 && width <= kMaxImageSide && height <= kMaxImageSide) return;
    throw CliError("cannot read " + name + ": the image is " + std::to_string(width) + " x " +
                   std::to_string(height) + " pixels; vmhost takes 1 to " +
                   std::to_string(kMaxImageSide) + " pixels on a side");
}

} // namespace vmcli
