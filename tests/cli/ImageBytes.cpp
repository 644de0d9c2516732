/*
 * Builds PNG and OpenEXR files in memory from plain sample arrays, and decodes image files back
 * into flat sample lists for comparison. PngBytes assembles a PNG from signature, IHDR, the
 * fixture's extra chunks, PLTE, tRNS, one IDAT made by RawImage, PackedRow and Deflate, and IEND;
 * every chunk goes through PngChunk. ExrBytes writes the header attributes sorted by name, an
 * offset table and one uncompressed chunk per scanline, all multi-byte values little-endian.
 * DecodePng and DecodeExr report problems through gtest failures instead of throwing, so a test
 * carries on and fails at its comparisons.
 */
#include "ImageBytes.h"

#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfInputFile.h>
#include <half.h>
#include <png.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

namespace vmtest {
namespace {

// Byte i is bits 8i to 8i+7 of the value, widened to 64 bits first; an int32_t -1 sign-extends and
// still gives exactly four 0xFF bytes, because only sizeof(T) bytes are taken.
template <class T> std::string LittleEndian(T value)
{
    std::string bytes;
    for (size_t i = 0; i < sizeof(T); ++i)
        bytes += char((uint64_t(value) >> (8 * i)) & 0xFF);
    return bytes;
}

int ChannelsOf(int color_type)
{
    // Indexed by the colour type as listed in PngFixture; a palette image counts one channel, its
    // index, and the types with no entry give 0.
    static const int kChannels[] = {1, 0, 3, 1, 2, 0, 4};
    return kChannels[color_type];
}

// The samples of some pixels of one row, packed at the bit depth after a
// filter byte of 0 (none).
std::string PackedRow(const PngFixture& fixture, int y, const std::vector<int>& columns)
{
    const int channels = ChannelsOf(fixture.color_type);
    std::string row(1, '\0');
    unsigned bits = 0;
    int filled = 0;
    // Sub-byte samples fill a byte from its high bits down; at bit depth 2 the samples 1, 2, 3
    // make bits 011011 with filled 6, and the final padding shifts them to 01101100. Sixteen-bit
    // samples are written high byte first.
    for (int x : columns)
        for (int c = 0; c < channels; ++c) {
            const uint16_t v = fixture.samples[(size_t(y) * fixture.width + x) * channels + c];
            if (fixture.bit_depth == 16) {
                row += char(v >> 8);
                row += char(v & 0xFF);
            } else if (fixture.bit_depth == 8) {
                row += char(v);
            } else {
                bits = (bits << fixture.bit_depth) | v;
                filled += fixture.bit_depth;
                if (filled == 8) {
                    row += char(bits);
                    bits = 0;
                    filled = 0;
                }
            }
        }
    // A partly filled last byte is padded with zero low bits, so each row ends on a byte boundary.
    if (filled) row += char(bits << (8 - filled));
    return row;
}

// The filtered rows of every Adam7 pass, or of the image.
std::string RawImage(const PngFixture& fixture)
{
    struct Pass {
        int x0, y0, dx, dy;
    };
    // Each interlaced pass has its start column and row and its step in each direction; a plain
    // image is a single pass covering every pixel.
    const std::vector<Pass> passes =
        fixture.interlaced
            ? std::vector<Pass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}
            : std::vector<Pass>{{0, 0, 1, 1}};
    std::string raw;
    for (const Pass& p : passes) {
        std::vector<int> columns;
        for (int x = p.x0; x < fixture.width; x += p.dx)
            columns.push_back(x);
        // A pass whose first column lies past the width has no rows at all, not even filter bytes;
        // at width 3 the pass starting at column 4 is skipped. A pass with columns but no rows
        // (height below y0) also adds nothing.
        if (columns.empty()) continue;
        for (int y = p.y0; y < fixture.height; y += p.dy)
            raw += PackedRow(fixture, y, columns);
    }
    return raw;
}

std::string Attribute(const std::string& name, const std::string& type, const std::string& value)
{
    // Name and type are NUL-terminated, then the value's size as a little-endian int32 and the
    // value itself.
    return name + '\0' + type + '\0' + LittleEndian(int32_t(value.size())) + value;
}

struct PngRead {
    png_structp png = nullptr;
    png_infop info = nullptr;
    // Frees whatever was created, on every return path of DecodePng, including after a decoding
    // error.
    ~PngRead() { png_destroy_read_struct(&png, &info, nullptr); }
};

bool DecodeInfo(png_structp png, png_infop info, FILE* file, Decoded* image)
{
    // libpng reports an error by jumping back to this setjmp, which then returns false instead of
    // the call below.
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_read_info(png, info);
    image->width = int(png_get_image_width(png, info));
    image->height = int(png_get_image_height(png, info));
    image->channels = png_get_channels(png, info);
    image->bit_depth = png_get_bit_depth(png, info);
    return true;
}

bool DecodeImage(png_structp png, png_bytepp rows)
{
    // Same jump target as in DecodeInfo, now for errors while reading the pixel rows.
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    return true;
}

} // namespace

std::string BigEndian(uint32_t value)
{
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

std::string Deflate(const std::string& raw)
{
    uLongf size = compressBound(uLong(raw.size()));
    std::string packed(size, '\0');
    // Level 9; a failure is recorded as a test failure, and the buffer is still cut to whatever
    // size compress2 left.
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                        reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()), 9),
              Z_OK);
    packed.resize(size);
    return packed;
}

std::string PngChunk(const std::string& type, const std::string& data)
{
    const std::string body = type + data;
    // The CRC covers type and data but not the length field in front of them.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()));
    return BigEndian(uint32_t(data.size())) + body + BigEndian(uint32_t(crc));
}

std::string PngSignature()
{
    return "\x89PNG\r\n\x1a\n";
}

std::string PngIhdr(uint32_t width, uint32_t height, int bit_depth, int color_type, bool interlaced)
{
    // The two zero bytes are the compression and filter methods; the last byte is 1 for Adam7
    // interlacing.
    return PngChunk("IHDR", BigEndian(width) + BigEndian(height) + char(bit_depth) +
                                char(color_type) + '\0' + '\0' + char(interlaced ? 1 : 0));
}

std::string PngBytes(const PngFixture& fixture)
{
    std::string png =
        PngSignature() + PngIhdr(uint32_t(fixture.width), uint32_t(fixture.height),
                                 fixture.bit_depth, fixture.color_type, fixture.interlaced);
    png += fixture.chunks;
    if (!fixture.palette.empty())
        png += PngChunk("PLTE", std::string(fixture.palette.begin(), fixture.palette.end()));
    if (!fixture.transparency.empty())
        png +=
            PngChunk("tRNS", std::string(fixture.transparency.begin(), fixture.transparency.end()));
    return png + PngChunk("IDAT", Deflate(RawImage(fixture))) + PngChunk("IEND", "");
}

std::string ExrBytes(int width, int height, const std::vector<ExrChannel>& channels,
                     const ExrLayout& layout)
{
    std::string list;
    for (const ExrChannel& c : channels)
        list += c.name + '\0' + LittleEndian(int32_t(c.type)) + std::string(4, '\0') +
                LittleEndian(int32_t(c.x_sampling)) + LittleEndian(int32_t(c.y_sampling));
    // A NUL after the last channel ends the channel list.
    list += '\0';
    // By name, as the library writes them.
    std::map<std::string, std::pair<std::string, std::string>> attributes = {
        {"channels", {"chlist", list}},
        {"compression", {"compression", std::string(1, '\0')}},
        {"dataWindow",
         {"box2i", ExrInts({layout.x, layout.y, layout.x + width - 1, layout.y + height - 1})}},
        {"displayWindow", {"box2i", ExrInts({0, 0, width - 1, height - 1})}},
        {"lineOrder", {"lineOrder", std::string(1, '\0')}},
        {"pixelAspectRatio", {"float", ExrFloats({1.0f})}},
        {"screenWindowCenter", {"v2f", ExrFloats({0.0f, 0.0f})}},
        {"screenWindowWidth", {"float", ExrFloats({1.0f})}}};
    // An attribute in layout replaces the default of the same name or adds a new one; the map
    // keeps all of them in name order.
    for (const ExrAttribute& a : layout.attributes)
        attributes[a.name] = {a.type, a.value};
    std::string header = "\x76\x2f\x31\x01" + LittleEndian(int32_t(2));
    for (const auto& [name, value] : attributes)
        header += Attribute(name, value.first, value.second);
    header += '\0';

    std::vector<std::string> chunks;
    for (int y = 0; y < height; ++y) {
        std::string data;
        for (const ExrChannel& c : channels) {
            // A subsampled channel adds data only on rows divisible by its y sampling; with x
            // sampling 2 and width 4 it gives 2 samples per row, read from samples[(y / 2) * 2 + x
            // / 2].
            if (y % c.y_sampling) continue;
            for (int x = 0; x < width; x += c.x_sampling) {
                const uint32_t v =
                    c.samples[size_t(y / c.y_sampling) * size_t(width / c.x_sampling) +
                              size_t(x / c.x_sampling)];
                // HALF samples take 2 bytes; UINT and FLOAT take 4.
                data += c.type == 1 ? LittleEndian(uint16_t(v)) : LittleEndian(v);
            }
        }
        // Each chunk starts with its row's y in file coordinates (the data window's y plus the
        // row) and its data size.
        chunks.push_back(LittleEndian(int32_t(layout.y + y)) + LittleEndian(int32_t(data.size())) +
                         data);
    }
    std::string offsets;
    // The first chunk comes right after the offset table, which holds one 8-byte offset per row.
    uint64_t at = header.size() + 8 * size_t(height);
    for (const std::string& chunk : chunks) {
        offsets += LittleEndian(at);
        at += chunk.size();
    }
    std::string exr = header + offsets;
    for (const std::string& chunk : chunks)
        exr += chunk;
    return exr;
}

std::string ExrInts(const std::vector<int32_t>& values)
{
    std::string bytes;
    for (int32_t value : values)
        bytes += LittleEndian(value);
    return bytes;
}

std::string ExrFloats(const std::vector<float>& values)
{
    std::string bytes;
    for (float value : values)
        bytes += LittleEndian(FloatBits(value));
    return bytes;
}

uint32_t FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

uint32_t HalfBits(float value)
{
    return Imath::half(value).bits();
}

Decoded DecodePng(const std::string& file)
{
    Decoded image;
    std::unique_ptr<FILE, int (*)(FILE*)> in(std::fopen(file.c_str(), "rb"), std::fclose);
    if (!in) {
        ADD_FAILURE() << "cannot open " << file;
        return image;
    }
    PngRead s;
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    s.info = png_create_info_struct(s.png);
    if (!DecodeInfo(s.png, s.info, in.get(), &image)) {
        ADD_FAILURE() << "not a PNG: " << file;
        return image;
    }
    const size_t per_row = size_t(image.width) * image.channels;
    // 1 for 8-bit and 2 for 16-bit images.
    const size_t bytes = image.bit_depth / 8;
    std::vector<png_byte> data(per_row * bytes * size_t(image.height));
    std::vector<png_bytep> rows;
    for (int y = 0; y < image.height; ++y)
        rows.push_back(data.data() + size_t(y) * per_row * bytes);
    EXPECT_TRUE(DecodeImage(s.png, rows.data())) << file;
    for (size_t i = 0; i < per_row * size_t(image.height); ++i)
        image.samples.push_back(bytes == 2 ? (data[2 * i] << 8) | data[2 * i + 1] : data[i]);
    return image;
}

Decoded DecodeExr(const std::string& file)
{
    Imf::InputFile in(file.c_str());
    const Imath::Box2i window = in.header().dataWindow();
    Decoded image;
    image.width = window.max.x - window.min.x + 1;
    image.height = window.max.y - window.min.y + 1;
    const char* names[] = {"R", "G", "B", "A"};
    // Looks for R, G, B, A in that order; bit_depth is taken from the last channel found.
    for (const char* name : names)
        if (const Imf::Channel* c = in.header().channels().findChannel(name)) {
            ++image.channels;
            image.bit_depth = c->type == Imf::HALF ? 16 : 32;
        }
    std::vector<float> samples(size_t(image.width) * image.height * image.channels);
    Imf::FrameBuffer frame;
    const size_t stride = sizeof(float) * size_t(image.channels);
    // The library converts every channel to float and interleaves them; with the data window as
    // origin, the pixel at the window's corner lands at samples[0].
    for (int c = 0; c < image.channels; ++c)
        frame.insert(names[c], Imf::Slice::Make(Imf::FLOAT, samples.data() + c, window, stride,
                                                stride * size_t(image.width)));
    in.setFrameBuffer(frame);
    in.readPixels(window.min.y, window.max.y);
    image.samples.assign(samples.begin(), samples.end());
    return image;
}

} // namespace vmtest
