// OpenEXR through the library's scanline interface; half channels are read
// into and written from float buffers, the library converting.
#include "CliError.h"
#include "ImageFiles.h"

#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfInputFile.h>
#include <ImfOutputFile.h>
#include <half.h>

#include <cstdint>
#include <exception>
#include <vector>

namespace vmcli {
namespace {

constexpr size_t kPixelStride = 4 * sizeof(float);

Imf::Slice ChannelSlice(const Image& image, int channel, const Imath::Box2i& window)
{
    return Imf::Slice::Make(Imf::FLOAT, &image.rgba[size_t(channel)], window, kPixelStride,
                            kPixelStride * size_t(image.width));
}

Imf::Slice HalfSlice(const std::vector<Imath::half>& halves, int width, int channel,
                     const Imath::Box2i& window)
{
    constexpr size_t kStride = 4 * sizeof(Imath::half);
    return Imf::Slice::Make(Imf::HALF, &halves[size_t(channel)], window, kStride,
                            kStride * size_t(width));
}

Image ReadChannels(Imf::InputFile& file, const std::string& path)
{
    const Imath::Box2i window = file.header().dataWindow();
    const int64_t width = int64_t(window.max.x) - window.min.x + 1;
    const int64_t height = int64_t(window.max.y) - window.min.y + 1;
    if (width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide)
        throw CliError(path + ": image size " + std::to_string(width) + " x " +
                       std::to_string(height) + " is not supported (1 to " +
                       std::to_string(kMaxImageSide) + " pixels on a side)");

    const Imf::ChannelList& channels = file.header().channels();
    const bool rgb =
        channels.findChannel("R") && channels.findChannel("G") && channels.findChannel("B");
    if (!rgb && !channels.findChannel("Y"))
        throw CliError(path + ": an OpenEXR image needs R, G and B channels or a Y channel");

    Image image(int(width), int(height), SampleType::F32);
    image.has_alpha = channels.findChannel("A") != nullptr;
    Imf::FrameBuffer frame;
    if (rgb) {
        frame.insert("R", ChannelSlice(image, 0, window));
        frame.insert("G", ChannelSlice(image, 1, window));
        frame.insert("B", ChannelSlice(image, 2, window));
    } else {
        frame.insert("Y", ChannelSlice(image, 0, window));
    }
    if (image.has_alpha) frame.insert("A", ChannelSlice(image, 3, window));
    file.setFrameBuffer(frame);
    file.readPixels(window.min.y, window.max.y);

    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        if (!rgb) image.rgba[i + 1] = image.rgba[i + 2] = image.rgba[i];
        if (!image.has_alpha) image.rgba[i + 3] = 1.0f;
    }
    return image;
}

} // namespace

Image ReadExr(const std::string& path)
{
    try {
        Imf::InputFile file(path.c_str());
        return ReadChannels(file, path);
    } catch (const CliError&) {
        throw;
    } catch (const std::exception& e) {
        throw CliError("cannot read " + path + ": " + e.what());
    }
}

void WriteExr(const std::string& path, const Image& image, bool half)
{
    if (image.type != SampleType::F32) throw std::logic_error("OpenEXR is written from floats");
    try {
        Imf::Header header(image.width, image.height);
        const Imath::Box2i window = header.dataWindow();
        const char* names[] = {"R", "G", "B", "A"};
        const int channels = image.has_alpha ? 4 : 3;
        // The library writes a channel from a buffer of the channel's own type.
        std::vector<Imath::half> halves;
        if (half) halves.assign(image.rgba.begin(), image.rgba.end());
        Imf::FrameBuffer frame;
        for (int c = 0; c < channels; ++c) {
            header.channels().insert(names[c], Imf::Channel(half ? Imf::HALF : Imf::FLOAT));
            frame.insert(names[c], half ? HalfSlice(halves, image.width, c, window)
                                        : ChannelSlice(image, c, window));
        }
        Imf::OutputFile file(path.c_str(), header);
        file.setFrameBuffer(frame);
        file.writePixels(image.height);
    } catch (const std::exception& e) {
        throw CliError("cannot write " + path + ": " + e.what());
    }
}

} // namespace vmcli
