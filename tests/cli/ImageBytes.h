// Image files built byte by byte for the tests, independent of vmhost's own
// writer, and its outputs decoded straight through libpng and OpenEXR.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vmtest {

// A PNG: samples row by row, as many per pixel as the colour type has
// (one palette index for a palette image), each within the bit depth.
struct PngFixture {
    int width = 0;
    int height = 0;
    int bit_depth = 8;
    int color_type = 0; // 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA
    bool interlaced = false;
    std::vector<uint16_t> samples;
    std::vector<uint8_t> palette;      // PLTE: RGB triples
    std::vector<uint8_t> transparency; // tRNS as stored
    std::string chunks = {};           // whole chunks after IHDR, before PLTE and IDAT
};

// A chunk with its length and CRC.
std::string PngChunk(const std::string& type, const std::string& data);
std::string BigEndian(uint32_t value);
std::string Deflate(const std::string& raw); // as a zlib stream
std::string PngSignature();
std::string PngIhdr(uint32_t width, uint32_t height, int bit_depth, int color_type,
                    bool interlaced = false);
std::string PngBytes(const PngFixture& fixture);

// A single-part scanline OpenEXR without compression. Channels are given in
// name order; a sample is the bits of a half, a float or an unsigned integer.
struct ExrChannel {
    std::string name;
    int type = 2; // 0 UINT, 1 HALF, 2 FLOAT
    std::vector<uint32_t> samples;
    int x_sampling = 1;
    int y_sampling = 1;
};

// What a header has beyond its channels and its size: the data window's top
// left corner, and attributes as stored, added or in place of the default
// ones of the same name (the display window is (0, 0) to the size's corner).
struct ExrAttribute {
    std::string name;
    std::string type;
    std::string value;
};

struct ExrLayout {
    int x = 0;
    int y = 0;
    std::vector<ExrAttribute> attributes;
};

std::string ExrBytes(int width, int height, const std::vector<ExrChannel>& channels,
                     const ExrLayout& layout = {});
// Attribute values as stored: ints (int, box2i as x and y min, x and y max)
// and floats (float, v2f, chromaticities).
std::string ExrInts(const std::vector<int32_t>& values);
std::string ExrFloats(const std::vector<float>& values);
uint32_t FloatBits(float value);
uint32_t HalfBits(float value);

// A PNG or OpenEXR file's RGBA samples, row by row: PNG as stored (8 or
// 16-bit values), OpenEXR as floats; channels the file lacks are left out.
struct Decoded {
    int width = 0;
    int height = 0;
    int channels = 0;
    int bit_depth = 0; // 8, 16, or 32 for an OpenEXR float; 16 for half
    std::vector<double> samples;
};

Decoded DecodePng(const std::string& file);
Decoded DecodeExr(const std::string& file);

} // namespace vmtest
