// What vmhost reads: every kind of PNG and OpenEXR the README promises, each
// built byte by byte here with the pixels it must give, read into a host
// world and passed through a whole render.
#include "CliError.h"
#include "ExactFloat.h"
#include "HostPixels.h"
#include "ImageBytes.h"
#include "ImageFiles.h"
#include "ToolHarness.h"

#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfOutputFile.h>
#include <ImfStdIO.h>
#include <ImfTiledOutputFile.h>
#include <gtest/gtest.h>
#include <half.h>
#include <zlib.h>

#include <cmath>
#include <limits>
#include <optional>

namespace vmtest {
namespace {

// Palette entry i is (i * 16, 255 - i * 16, i) or (i, 255 - i, i * 7 mod 256).
std::vector<uint8_t> Palette16()
{
    // Entry 5 is (80, 175, 5), the second pixel Palette4 expects.
    std::vector<uint8_t> palette;
    for (int i = 0; i < 16; ++i)
        palette.insert(palette.end(), {uint8_t(i * 16), uint8_t(255 - i * 16), uint8_t(i)});
    return palette;
}

std::vector<uint8_t> Palette256()
{
    // Green and blue wrap through uint8_t: entry 255 is (255, 0, 249), since 255 * 7 = 1785 = 6 *
    // 256 + 249.
    std::vector<uint8_t> palette;
    for (int i = 0; i < 256; ++i)
        palette.insert(palette.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(i * 7)});
    return palette;
}

// tRNS entries: i * step, bits flipped by mask.
std::vector<uint8_t> Alphas(int count, int step, int mask)
{
    // Entries past count are left out of tRNS, and PNG treats missing entries as opaque.
    // Alphas(10, 25, 0) gives index 9 alpha 225 and index 15 alpha 255; with mask 0x5A, index 128
    // gets 128 ^ 0x5A = 218.
    std::vector<uint8_t> alphas;
    for (int i = 0; i < count; ++i)
        alphas.push_back(uint8_t((i * step) ^ mask));
    return alphas;
}

// The fixture's values run, in order: width, height, bit depth, PNG colour type, interlaced,
// samples or indices, palette, tRNS.
struct PngCase {
    const char* name;
    PngFixture fixture;
    // Four values per pixel, R, G, B, A, six pixels in row order. Low-depth grey is scaled to
    // 0..255, so 2-bit 1 gives 85 and 4-bit 9 gives 153. A grey tRNS is two bytes of one 16-bit
    // value, so {3, 232} marks grey 1000 as transparent.
    std::vector<uint16_t> rgba; // each pixel as it must come out, on the file's scale
};

void PrintTo(const PngCase& c, std::ostream* os)
{
    *os << c.name;
}

// 3 x 2 pixels each; the 16-bit files on a 0..65535 scale, all others on 0..255.
const std::vector<PngCase> kPngCases = {
    {"Palette1",
     {3, 2, 1, 3, false, {0, 1, 1, 1, 0, 0}, {10, 20, 30, 200, 150, 100}, {}},
     {10,  20,  30,  255, 200, 150, 100, 255, 200, 150, 100, 255,
      200, 150, 100, 255, 10,  20,  30,  255, 10,  20,  30,  255}},
    {"Palette1Transparent",
     {3, 2, 1, 3, false, {0, 1, 1, 1, 0, 0}, {10, 20, 30, 200, 150, 100}, {64}},
     {10,  20,  30,  64,  200, 150, 100, 255, 200, 150, 100, 255,
      200, 150, 100, 255, 10,  20,  30,  64,  10,  20,  30,  64}},
    {"Palette2",
     {3, 2, 2, 3, false, {0, 1, 2, 3, 2, 1}, {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255}, {}},
     {0, 0, 0,   255, 255, 0,   0, 255, 0,   255, 0, 255,
      0, 0, 255, 255, 0,   255, 0, 255, 255, 0,   0, 255}},
    {"Palette2Transparent",
     {3,
      2,
      2,
      3,
      false,
      {0, 1, 2, 3, 2, 1},
      {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255},
      {255, 0, 128}},
     {0, 0, 0, 255, 255, 0, 0, 0, 0, 255, 0, 128, 0, 0, 255, 255, 0, 255, 0, 128, 255, 0, 0, 0}},
    {"Palette4",
     {3, 2, 4, 3, false, {0, 5, 15, 9, 1, 14}, Palette16(), {}},
     {0,   255, 0, 255, 80, 175, 5, 255, 240, 15, 15, 255,
      144, 111, 9, 255, 16, 239, 1, 255, 224, 31, 14, 255}},
    {"Palette4Transparent",
     {3, 2, 4, 3, false, {0, 5, 15, 9, 1, 14}, Palette16(), Alphas(10, 25, 0)},
     {0,   255, 0, 0,   80, 175, 5, 125, 240, 15, 15, 255,
      144, 111, 9, 225, 16, 239, 1, 25,  224, 31, 14, 255}},
    {"Palette8",
     {3, 2, 8, 3, false, {0, 128, 255, 7, 200, 33}, Palette256(), {}},
     {0, 255, 0,  255, 128, 127, 128, 255, 255, 0,   249, 255,
      7, 248, 49, 255, 200, 55,  120, 255, 33,  222, 231, 255}},
    {"Palette8Transparent",
     {3, 2, 8, 3, false, {0, 128, 255, 7, 200, 33}, Palette256(), Alphas(201, 1, 0x5A)},
     {0, 255, 0,  90, 128, 127, 128, 218, 255, 0,   249, 255,
      7, 248, 49, 93, 200, 55,  120, 146, 33,  222, 231, 123}},
    {"Palette4Interlaced",
     {3, 2, 4, 3, true, {0, 5, 15, 9, 1, 14}, Palette16(), {}},
     {0,   255, 0, 255, 80, 175, 5, 255, 240, 15, 15, 255,
      144, 111, 9, 255, 16, 239, 1, 255, 224, 31, 14, 255}},
    {"Grey1",
     {3, 2, 1, 0, false, {0, 1, 1, 1, 0, 1}, {}, {}},
     {0,   0,   0,   255, 255, 255, 255, 255, 255, 255, 255, 255,
      255, 255, 255, 255, 0,   0,   0,   255, 255, 255, 255, 255}},
    {"Grey2",
     {3, 2, 2, 0, false, {0, 1, 2, 3, 2, 1}, {}, {}},
     {0,   0,   0,   255, 85,  85,  85,  255, 170, 170, 170, 255,
      255, 255, 255, 255, 170, 170, 170, 255, 85,  85,  85,  255}},
    {"Grey4",
     {3, 2, 4, 0, false, {0, 5, 15, 9, 1, 14}, {}, {}},
     {0,   0,   0,   255, 85, 85, 85, 255, 255, 255, 255, 255,
      153, 153, 153, 255, 17, 17, 17, 255, 238, 238, 238, 255}},
    {"Grey8",
     {3, 2, 8, 0, false, {0, 37, 255, 37, 1, 254}, {}, {}},
     {0,  0,  0,  255, 37, 37, 37, 255, 255, 255, 255, 255,
      37, 37, 37, 255, 1,  1,  1,  255, 254, 254, 254, 255}},
    {"Grey8Transparent",
     {3, 2, 8, 0, false, {0, 37, 255, 37, 1, 254}, {}, {0, 37}},
     {0,  0,  0,  255, 37, 37, 37, 0,   255, 255, 255, 255,
      37, 37, 37, 0,   1,  1,  1,  255, 254, 254, 254, 255}},
    {"Grey16",
     {3, 2, 16, 0, false, {0, 1000, 65535, 1000, 1001, 40000}, {}, {}},
     {0,    0,    0,    65535, 1000, 1000, 1000, 65535, 65535, 65535, 65535, 65535,
      1000, 1000, 1000, 65535, 1001, 1001, 1001, 65535, 40000, 40000, 40000, 65535}},
    {"Grey16Transparent",
     {3, 2, 16, 0, false, {0, 1000, 65535, 1000, 1001, 40000}, {}, {3, 232}},
     {0,    0,    0,    65535, 1000, 1000, 1000, 0,     65535, 65535, 65535, 65535,
      1000, 1000, 1000, 0,     1001, 1001, 1001, 65535, 40000, 40000, 40000, 65535}},
    {"GreyAlpha8",
     {3, 2, 8, 4, false, {0, 255, 1, 0, 128, 77, 255, 254, 2, 3, 200, 1}, {}, {}},
     {0,   0,   0,   255, 1, 1, 1, 0, 128, 128, 128, 77,
      255, 255, 255, 254, 2, 2, 2, 3, 200, 200, 200, 1}},
    {"GreyAlpha16",
     {3, 2, 16, 4, false, {0, 65535, 1, 0, 32768, 12345, 65535, 65534, 2, 3, 40000, 1}, {}, {}},
     {0,     0,     0,     65535, 1, 1, 1, 0, 32768, 32768, 32768, 12345,
      65535, 65535, 65535, 65534, 2, 2, 2, 3, 40000, 40000, 40000, 1}},
    {"Rgb8",
     {3,
      2,
      8,
      2,
      false,
      {1, 2, 3, 40, 50, 60, 255, 0, 128, 7, 8, 9, 100, 200, 250, 0, 0, 0},
      {},
      {}},
     {1, 2, 3, 255, 40,  50,  60,  255, 255, 0, 128, 255,
      7, 8, 9, 255, 100, 200, 250, 255, 0,   0, 0,   255}},
    {"Rgb8Interlaced",
     {3,
      2,
      8,
      2,
      true,
      {1, 2, 3, 40, 50, 60, 255, 0, 128, 7, 8, 9, 100, 200, 250, 0, 0, 0},
      {},
      {}},
     {1, 2, 3, 255, 40,  50,  60,  255, 255, 0, 128, 255,
      7, 8, 9, 255, 100, 200, 250, 255, 0,   0, 0,   255}},
    {"Rgba8",
     {3,
      2,
      8,
      6,
      false,
      {1, 2, 3, 4, 40, 50, 60, 70, 255, 0, 128, 255, 7, 8, 9, 0, 100, 200, 250, 128, 0, 0, 0, 1},
      {},
      {}},
     {1, 2, 3, 4, 40, 50, 60, 70, 255, 0, 128, 255, 7, 8, 9, 0, 100, 200, 250, 128, 0, 0, 0, 1}},
    {"Rgb16",
     {3,
      2,
      16,
      2,
      false,
      {1, 2, 3, 40000, 50000, 60000, 65535, 0, 32768, 7, 8, 9, 100, 200, 65534, 0, 0, 0},
      {},
      {}},
     {1, 2, 3, 65535, 40000, 50000, 60000, 65535, 65535, 0, 32768, 65535,
      7, 8, 9, 65535, 100,   200,   65534, 65535, 0,     0, 0,     65535}},
    {"Rgba16",
     {3,
      2,
      16,
      6,
      false,
      {1, 2, 3, 4, 40000, 50000, 60000, 70,    65535, 0, 32768, 65535,
       7, 8, 9, 0, 100,   200,   65534, 32767, 0,     0, 0,     1},
      {},
      {}},
     {1, 2, 3, 4, 40000, 50000, 60000, 70,    65535, 0, 32768, 65535,
      7, 8, 9, 0, 100,   200,   65534, 32767, 0,     0, 0,     1}},
    {"Rgba16Interlaced",
     {3,
      2,
      16,
      6,
      true,
      {1, 2, 3, 4, 40000, 50000, 60000, 70,    65535, 0, 32768, 65535,
       7, 8, 9, 0, 100,   200,   65534, 32767, 0,     0, 0,     1},
      {},
      {}},
     {1, 2, 3, 4, 40000, 50000, 60000, 70,    65535, 0, 32768, 65535,
      7, 8, 9, 0, 100,   200,   65534, 32767, 0,     0, 0,     1}},
};

bool Wide(const PngCase& c)
{
    // Only 16-bit files are read and rendered at 16 bits; every lower depth, palette included,
    // goes through 8 bits.
    return c.fixture.bit_depth == 16;
}

// An 8-bit sample is the host's level; 16-bit ones map as the README says.
long HostLevel(long p, bool wide)
{
    // Expectations follow whatever HostLevelOf16BitSample maps a 16-bit sample to.
    return wide ? HostLevelOf16BitSample(p) : p;
}

long FileLevel(long h, bool wide)
{
    // The reverse mapping, applied after HostLevel to predict what a 16-bit render writes back.
    return wide ? SampleOf16BitHostLevel(h) : h;
}

class PngKinds : public ::testing::TestWithParam<PngCase> {};

TEST_P(PngKinds, ReadIntoTheHostWorld)
{
    const PngCase& c = GetParam();
    ScratchDir scratch;
    const std::string file = scratch.File("in.png");
    WriteText(file, PngBytes(c.fixture));
    const int depth = Wide(c) ? 16 : 8;
    for (vmhost::App app : {vmhost::App::AfterEffects, vmhost::App::Premiere}) {
        // Premiere Pro is skipped at 16 bits, having no 16-bit path.
        if (app == vmhost::App::Premiere && depth == 16) continue;
        // The world's format depends on host and depth, and the same file must read alike in each.
        const auto world = vmcli::ReadImage(file, vmcli::PixelFormatFor(app, depth));
        ASSERT_EQ(world->Width(), 3);
        ASSERT_EQ(world->Height(), 2);
        for (int i = 0; i < 6; ++i) {
            double argb[4];
            // GetChannels fills alpha, red, green, blue, hence the reordering below. Pixel i sits
            // at column i % 3 of row i / 3.
            world->GetChannels(i % 3, i / 3, argb);
            const uint16_t* p = &c.rgba[size_t(i) * 4];
            const uint16_t expected[4] = {p[3], p[0], p[1], p[2]};
            for (int ch = 0; ch < 4; ++ch)
                EXPECT_EQ(argb[ch], double(HostLevel(expected[ch], Wide(c))))
                    << "pixel " << i << " channel " << ch << " (argb)";
        }
    }
}

// Through the test effect, which passes pixels through: 8-bit files come
// back as they were, 16-bit ones as the nearest of the host's levels, and
// alpha is written only when some pixel is not opaque.
TEST_P(PngKinds, PassThroughARender)
{
    const PngCase& c = GetParam();
    ScratchDir scratch;
    const std::string in = scratch.File("in.png");
    const std::string out = scratch.File("out.png");
    WriteText(in, PngBytes(c.fixture));
    const int depth = Wide(c) ? 16 : 8;
    const ToolResult run = RunVmhost(
        {"render", ToolModule(kTestbed), "-i", in, "-o", out, "--depth", std::to_string(depth)},
        scratch);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const Decoded result = DecodePng(out);
    ASSERT_EQ(result.bit_depth, depth);
    const uint16_t max = Wide(c) ? 65535 : 255;
    // Alpha is compared with full opacity on the file's scale: 255, or 65535 for 16-bit files.
    bool opaque = true;
    for (size_t i = 3; i < c.rgba.size(); i += 4)
        opaque = opaque && c.rgba[i] == max;
    // An all-opaque input comes back as RGB only, and the sample index below strides by this
    // channel count.
    ASSERT_EQ(result.channels, opaque ? 3 : 4);
    for (size_t i = 0; i < 6; ++i)
        for (int ch = 0; ch < result.channels; ++ch) {
            // The sample goes to a host level and back to the file's scale, which leaves an 8-bit
            // sample unchanged.
            const long host = HostLevel(c.rgba[i * 4 + size_t(ch)], Wide(c));
            EXPECT_EQ(result.samples[i * size_t(result.channels) + size_t(ch)],
                      double(FileLevel(host, Wide(c))))
                << "pixel " << i << " channel " << ch;
        }
}

INSTANTIATE_TEST_SUITE_P(Files, PngKinds, ::testing::ValuesIn(kPngCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ OpenEXR

// Every file is uncompressed, and so exactly as large as what it describes
// must be: scan lines built byte by byte, or tiles written by the library.
struct ExrCase {
    const char* name;
    std::vector<ExrChannel> channels; // in name order, a sample for every pixel
    std::vector<float> rgba;          // what each pixel must give
    int width = 2;
    int height = 2;
    // When set, the library writes the file as tiles instead of scan lines built by hand.
    std::optional<Imf::TileDescription> tiles = {};
};

void PrintTo(const ExrCase& c, std::ostream* os)
{
    *os << c.name;
}

// Results are compared by bits, so NaN and infinity must come through unchanged.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Raw bit patterns keep every sample exact in the file, NaN included.
std::vector<uint32_t> Floats(std::initializer_list<float> values)
{
    std::vector<uint32_t> bits;
    for (float v : values)
        bits.push_back(FloatBits(v));
    return bits;
}

// Each half's 16-bit pattern sits in the low half of a uint32_t, which Plane writes out as two
// bytes.
std::vector<uint32_t> Halves(std::initializer_list<float> values)
{
    std::vector<uint32_t> bits;
    for (float v : values)
        bits.push_back(HalfBits(v));
    return bits;
}

// Pixel i has RGB (i, -i, i / 4) as halves or floats; with Y, Y is i.
ExrCase Counting(const char* name, int width, int height, bool grey, int type)
{
    // For a colour case, pixel 3 expects (3, -3, 0.75, 1). Type 1 is half and 2 is float, and both
    // hold these values exactly: the largest i, 776 in RgbHalf37x21, and every i / 4 need at most
    // 10 significant bits, within half's 11.
    ExrCase c{name, {}, {}, width, height};
    std::vector<float> values;
    for (int i = 0; i < width * height; ++i) {
        values.push_back(float(i));
        c.rgba.insert(c.rgba.end(),
                      {float(i), grey ? float(i) : -float(i), grey ? float(i) : float(i) / 4, 1});
    }
    // Channel B is stored as i * 0.25 and G as i * -1, which gives the RGB expected above.
    auto bits = [&](float scale) {
        std::vector<uint32_t> samples;
        for (float v : values)
            samples.push_back(type == 1 ? HalfBits(v * scale) : FloatBits(v * scale));
        return samples;
    };
    // A grey file carries Y alone, which must fill R, G and B alike; a colour file lists B, G, R
    // in name order.
    if (grey)
        c.channels = {{"Y", type, bits(1)}};
    else
        c.channels = {{"B", type, bits(0.25f)}, {"G", type, bits(-1)}, {"R", type, bits(1)}};
    return c;
}

ExrCase Tiled(ExrCase c, Imf::TileDescription tiles)
{
    c.tiles = tiles;
    return c;
}

// Built when the tests are registered, not while the program's files are
// initialised: the bits come from another file's functions.
std::vector<ExrCase> ExrCases()
{
    // Y alone fills R, G and B with alpha 1, and A gives alpha unclamped, so YAlphaHalf's last
    // pixel expects -2. TiledOneLevel's 7 x 5 image takes 3 x 3 tiles of 3 x 2, with partial tiles
    // at the right and bottom.
    return {
        {"YFloat",
         {{"Y", 2, Floats({0.25f, -1.5f, 70000.0f, kNaN})}},
         {0.25f, 0.25f, 0.25f, 1, -1.5f, -1.5f, -1.5f, 1, 70000, 70000, 70000, 1, kNaN, kNaN, kNaN,
          1}},
        {"YAlphaHalf",
         {{"A", 1, Halves({1, 0.5f, 0, -2})}, {"Y", 1, Halves({0.125f, 2, kInf, 0})}},
         {0.125f, 0.125f, 0.125f, 1, 2, 2, 2, 0.5f, kInf, kInf, kInf, 0, 0, 0, 0, -2}},
        {"RgbHalf",
         {{"B", 1, Halves({3, 0.75f, 0, 1})},
          {"G", 1, Halves({2, 0.5f, 65504, 1})},
          {"R", 1, Halves({1, 0.25f, -0.5f, 1})}},
         {1, 2, 3, 1, 0.25f, 0.5f, 0.75f, 1, -0.5f, 65504, 0, 1, 1, 1, 1, 1}},
        {"RgbaFloat",
         {{"A", 2, Floats({0.5f, 1, 2, 0})},
          {"B", 2, Floats({0.3f, 0.6f, 0.9f, 1e-40f})},
          {"G", 2, Floats({0.2f, 0.5f, 0.8f, -kInf})},
          {"R", 2, Floats({0.1f, 0.4f, 0.7f, 4096})}},
         {0.1f, 0.2f, 0.3f, 0.5f, 0.4f, 0.5f, 0.6f, 1, 0.7f, 0.8f, 0.9f, 2, 4096, -kInf, 1e-40f,
          0}},
        // The reader goes in strips of 32 rows: the 33rd is a strip of its own.
        Counting("Rows33", 2, 33, true, 2),
        Counting("RgbHalf37x21", 37, 21, false, 1),
        // Level counts and sizes differ with the rounding: 4 levels of
        // 5 x 3 rounded up, 3 x 2 of them rounded down.
        Tiled(Counting("TiledMipmapRoundedUp", 5, 3, false, 1),
              Imf::TileDescription(2, 2, Imf::MIPMAP_LEVELS, Imf::ROUND_UP)),
        Tiled(Counting("TiledRipmapRoundedDown", 5, 3, true, 2),
              Imf::TileDescription(2, 2, Imf::RIPMAP_LEVELS, Imf::ROUND_DOWN)),
        Tiled(Counting("TiledOneLevel", 7, 5, false, 2), Imf::TileDescription(3, 2)),
    };
}

// A channel's samples as the library takes them: halves or floats, packed.
std::string Plane(const ExrChannel& channel, const std::vector<uint32_t>& samples)
{
    std::string plane;
    for (uint32_t sample : samples) {
        // Type 1 writes the low 16 bits as a half; any other type writes all 4 bytes. Both go in
        // host byte order, as the library's frame buffers take them.
        if (channel.type == 1) {
            const auto half = uint16_t(sample);
            plane.append(reinterpret_cast<const char*>(&half), sizeof half);
        } else {
            plane.append(reinterpret_cast<const char*>(&sample), sizeof sample);
        }
    }
    return plane;
}

// Tiles without compression, written by the library: level 0 holds the
// samples, every other level -1, which vmhost must not read.
std::string TiledBytes(const ExrCase& c)
{
    Imf::Header header(c.width, c.height);
    header.compression() = Imf::NO_COMPRESSION;
    header.setTileDescription(*c.tiles);
    for (const ExrChannel& channel : c.channels)
        header.channels().insert(channel.name, Imf::Channel(Imf::PixelType(channel.type)));
    // The file is collected in memory. The block below ends before str(), so the TiledOutputFile's
    // destructor has finished the file first.
    Imf::StdOSStream bytes;
    {
        Imf::TiledOutputFile out(bytes, header);
        // Every level pair is visited. For a mipmap only pairs with lx equal to ly are valid and
        // the rest are skipped; a one-level file has only the pair 0, 0.
        for (int lx = 0; lx < out.numXLevels(); ++lx)
            for (int ly = 0; ly < out.numYLevels(); ++ly) {
                if (!out.isValidLevel(lx, ly)) continue;
                // Width comes from the x level and height from the y level, which differ in a
                // ripmap.
                const int width = out.levelWidth(lx);
                const size_t pixels = size_t(width) * size_t(out.levelHeight(ly));
                std::vector<std::string> planes;
                for (const ExrChannel& channel : c.channels) {
                    const uint32_t minus_one = channel.type == 1 ? HalfBits(-1) : FloatBits(-1);
                    // Only level 0 carries the case's samples. Every other level holds -1, so a
                    // reader taking the wrong level shows -1 where the expected values should be.
                    planes.push_back(Plane(channel, lx || ly
                                                        ? std::vector<uint32_t>(pixels, minus_one)
                                                        : channel.samples));
                }
                Imf::FrameBuffer frame;
                for (size_t i = 0; i < planes.size(); ++i) {
                    const size_t size = c.channels[i].type == 1 ? 2 : 4;
                    // The slices point into planes, which lives until writeTiles returns; the y
                    // stride is one row of this level.
                    frame.insert(c.channels[i].name,
                                 Imf::Slice(Imf::PixelType(c.channels[i].type), planes[i].data(),
                                            size, size * size_t(width)));
                }
                out.setFrameBuffer(frame);
                // Writes every tile of the level in one call.
                out.writeTiles(0, out.numXTiles(lx) - 1, 0, out.numYTiles(ly) - 1, lx, ly);
            }
    }
    return bytes.str();
}

std::string ExrFileBytes(const ExrCase& c)
{
    return c.tiles ? TiledBytes(c) : ExrBytes(c.width, c.height, c.channels);
}

class ExrKinds : public ::testing::TestWithParam<ExrCase> {};

TEST_P(ExrKinds, ReadIntoTheHostWorld)
{
    const ExrCase& c = GetParam();
    ScratchDir scratch;
    const std::string file = scratch.File("in.exr");
    WriteText(file, ExrFileBytes(c));
    // ARGB128 is the float world; the check below wants identical bits, so NaN, infinities and
    // denormals must come through as stored.
    const auto world = vmcli::ReadImage(file, PF_PixelFormat_ARGB128);
    ASSERT_EQ(world->Width(), c.width);
    ASSERT_EQ(world->Height(), c.height);
    for (int i = 0; i < c.width * c.height; ++i) {
        const auto& pixel = world->At<PF_PixelFloat>(i % c.width, i / c.width);
        const float* p = &c.rgba[size_t(i) * 4];
        // The case's RGBA is reordered to PF_PixelFloat's alpha, red, green, blue.
        EXPECT_TRUE(SameBits(pixel, PF_PixelFloat{p[3], p[0], p[1], p[2]})) << "pixel " << i;
    }
}

// Floats beyond 0..1 pass through a 32-bit render between two OpenEXR files
// untouched, as float and as half.
TEST_P(ExrKinds, PassThroughARenderUnclamped)
{
    const ExrCase& c = GetParam();
    ScratchDir scratch;
    const std::string in = scratch.File("in.exr");
    WriteText(in, ExrFileBytes(c));
    // The same input is rendered twice to the same path, once to float and once to half output.
    for (bool half : {false, true}) {
        SCOPED_TRACE(half ? "half" : "float");
        const std::string out = scratch.File("out.exr");
        std::vector<std::string> args = {
            "render", ToolModule(kTestbed), "-i", in, "-o", out, "--depth", "32"};
        if (half) args.push_back("--half");
        const ToolResult run = RunVmhost(args, scratch);
        ASSERT_EQ(run.exit_code, 0) << run.err;
        const Decoded result = DecodeExr(out);
        // With --half the output must hold 16-bit samples, otherwise 32-bit ones.
        ASSERT_EQ(result.bit_depth, half ? 16 : 32);
        bool opaque = true;
        for (size_t i = 3; i < c.rgba.size(); i += 4)
            opaque = opaque && c.rgba[i] == 1.0f;
        ASSERT_EQ(result.channels, opaque ? 3 : 4);
        for (size_t i = 0; i < c.rgba.size() / 4; ++i)
            for (int ch = 0; ch < result.channels; ++ch) {
                float expected = c.rgba[i * 4 + size_t(ch)];
                // Expectations are rounded through half. YFloat's 70000 lies beyond half's largest
                // finite 65504 and becomes infinity; RgbaFloat's 1e-40 becomes zero.
                if (half) expected = float(Imath::half(expected));
                const auto got = float(result.samples[i * size_t(result.channels) + size_t(ch)]);
                EXPECT_TRUE(SameFloat(got, expected))
                    << "pixel " << i << " channel " << ch << ": " << got;
            }
    }
}

// A byte less than what the image needs is refused before it is read.
TEST_P(ExrKinds, AByteShortIsRefusedAsTruncated)
{
    const ExrCase& c = GetParam();
    ScratchDir scratch;
    const std::string file = scratch.File("short.exr");
    const std::string bytes = ExrFileBytes(c);
    // Every file is uncompressed, so dropping the last byte leaves it exactly one byte short of
    // its layout, tiled files included.
    WriteText(file, bytes.substr(0, bytes.size() - 1));
    try {
        vmcli::ReadImage(file, PF_PixelFormat_ARGB128);
        // A successful read is itself a failure; otherwise the message is checked whole, both
        // sizes included.
        ADD_FAILURE() << "read";
    } catch (const vmcli::CliError& e) {
        EXPECT_EQ(std::string(e.what()), "cannot read " + file + ": the file is truncated: its " +
                                             std::to_string(bytes.size() - 1) +
                                             " bytes cannot hold the " + std::to_string(c.width) +
                                             " x " + std::to_string(c.height) +
                                             " image it describes");
    }
}

INSTANTIATE_TEST_SUITE_P(Files, ExrKinds, ::testing::ValuesIn(ExrCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// -------------------------------------------------------------- Size bounds

// A 16-bit RGB PNG of one grey, deflated at zlib's best.
std::string UniformPng(int width, int height, uint16_t grey)
{
    // Each row is a filter byte of 0 followed by width * 3 samples of two bytes each, high byte
    // first as PNG stores them.
    std::string row(1, '\0'); // filter: none
    for (int x = 0; x < width * 3; ++x)
        row += {char(grey >> 8), char(grey & 0xFF)};
    std::string raw;
    for (int y = 0; y < height; ++y)
        raw += row;
    // compressBound gives the largest the output can be; compress2 sets size to the bytes it used,
    // and the string is cut to that.
    uLongf size = compressBound(uLong(raw.size()));
    std::string packed(size, '\0');
    // An EXPECT, not an ASSERT, because the helper returns a value: a failure is recorded and the
    // test goes on.
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                        reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()),
                        Z_BEST_COMPRESSION),
              Z_OK);
    packed.resize(size);
    return PngSignature() + PngIhdr(uint32_t(width), uint32_t(height), 16, 2) +
           PngChunk("IDAT", packed) + PngChunk("IEND", "");
}

// A float Y OpenEXR of one value in PXR24, written by the library.
std::string FlatPxr24(int width, int height, float value)
{
    Imf::Header header(width, height);
    // PXR24 rounds floats to 24 bits; 0.75 needs only 2 significant bits, so it comes back exact.
    header.compression() = Imf::PXR24_COMPRESSION;
    header.channels().insert("Y", Imf::Channel(Imf::FLOAT));
    std::vector<float> pixels(size_t(width) * size_t(height), value);
    Imf::StdOSStream bytes;
    {
        // The inner block closes the file before str() reads the stream.
        Imf::OutputFile out(bytes, header);
        Imf::FrameBuffer frame;
        frame.insert("Y", Imf::Slice(Imf::FLOAT, reinterpret_cast<char*>(pixels.data()),
                                     sizeof(float), sizeof(float) * size_t(width)));
        out.setFrameBuffer(frame);
        out.writePixels(height);
    }
    return bytes.str();
}

// Files shrunk nearly as far as their compression can are read: the bound
// a file's size sets is not tighter than the compression. The PNG is near
// deflate's 1032 : 1 over its data as stored (not the RGBA rows it becomes);
// PXR24 goes beyond 1032 : 1 over the floats, as it cuts them to 24 bits
// before deflating.
TEST(SizeBounds, FilesNearTheirCompressionLimitAreRead)
{
    struct Near {
        const char* name;
        std::string bytes;
        int height;
        uint64_t stored;      // the pixel data's bytes before compression
        // A whole-number floor on stored bytes divided by file bytes.
        uint64_t least_ratio; // what the file must reach to mean anything
        float rgba[4];
    };
    // The widest side vmhost takes.
    const int width = 32767;
    // 0x4000 / 65535 is about 0.2500038, not 0.25, because the 16-bit sample is divided by 65535.
    const float grey = float(0x4000 / 65535.0); // an integer sample becomes value / maximum
    const Near files[] = {
        {"png",
         UniformPng(width, 24, 0x4000),
         24,
         24 * (1 + uint64_t(width) * 6),
         1000,
         {grey, grey, grey, 1}},
        {"exr",
         FlatPxr24(width, 16, 0.75f),
         16,
         uint64_t(width) * 16 * 4,
         1050,
         {0.75f, 0.75f, 0.75f, 1}},
    };
    ScratchDir scratch;
    for (const Near& near : files) {
        SCOPED_TRACE(near.name);
        // Checks the fixtures themselves with integer division. The PNG's rows are 24 * (1 + 32767
        // * 6) = 4718472 bytes, so 1000 : 1 allows at most 4718 bytes of file. The OpenEXR's
        // floats are 2097088 bytes, so 1050 : 1 allows at most 1997.
        EXPECT_GE(near.stored / near.bytes.size(), near.least_ratio);
        const std::string file = scratch.File(std::string("near.") + near.name);
        WriteText(file, near.bytes);
        const auto world = vmcli::ReadImage(file, PF_PixelFormat_ARGB128);
        // Mismatches are counted, so a failure over the PNG's 786408 pixels reports one number
        // instead of a line per pixel.
        size_t wrong = 0;
        for (A_long y = 0; y < world->Height(); ++y)
            for (A_long x = 0; x < world->Width(); ++x) {
                const auto& p = world->At<PF_PixelFloat>(x, y);
                wrong += p.red != near.rgba[0] || p.green != near.rgba[1] ||
                         p.blue != near.rgba[2] || p.alpha != near.rgba[3];
            }
        // The full 32767-pixel width must be read, not refused by the size bound.
        EXPECT_EQ(world->Width(), width);
        EXPECT_EQ(world->Height(), near.height);
        EXPECT_EQ(wrong, 0u);
    }
}

} // namespace
} // namespace vmtest
