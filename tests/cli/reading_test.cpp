// What vmhost reads: every kind of PNG and OpenEXR the README promises, each
// built byte by byte here with the pixels it must give, read into a host
// world and passed through a whole render.
#include "ExactFloat.h"
#include "HostPixels.h"
#include "ImageBytes.h"
#include "ImageFiles.h"
#include "ToolHarness.h"

#include <gtest/gtest.h>
#include <half.h>

#include <cmath>
#include <limits>

namespace vmtest {
namespace {

// Palette entry i is (i * 16, 255 - i * 16, i) or (i, 255 - i, i * 7 mod 256).
std::vector<uint8_t> Palette16()
{
    std::vector<uint8_t> palette;
    for (int i = 0; i < 16; ++i)
        palette.insert(palette.end(), {uint8_t(i * 16), uint8_t(255 - i * 16), uint8_t(i)});
    return palette;
}

std::vector<uint8_t> Palette256()
{
    std::vector<uint8_t> palette;
    for (int i = 0; i < 256; ++i)
        palette.insert(palette.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(i * 7)});
    return palette;
}

// tRNS entries: i * step, bits flipped by mask.
std::vector<uint8_t> Alphas(int count, int step, int mask)
{
    std::vector<uint8_t> alphas;
    for (int i = 0; i < count; ++i)
        alphas.push_back(uint8_t((i * step) ^ mask));
    return alphas;
}

struct PngCase {
    const char* name;
    PngFixture fixture;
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
    return c.fixture.bit_depth == 16;
}

// The rule the README gives, written out here rather than taken from the
// tool: an 8-bit sample is the host's level; a 16-bit sample p (0..65535) and
// a 16-bit host level h (0..32768) map by rounding to nearest, halves up.
long HostLevel(long p, bool wide)
{
    return wide ? (2 * p * 32768 + 65535) / (2 * 65535) : p;
}

long FileLevel(long h, bool wide)
{
    return wide ? (2 * h * 65535 + 32768) / (2 * 32768) : h;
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
        if (app == vmhost::App::Premiere && depth == 16) continue;
        const auto world = vmcli::ReadImage(file, vmcli::PixelFormatFor(app, depth));
        ASSERT_EQ(world->Width(), 3);
        ASSERT_EQ(world->Height(), 2);
        for (int i = 0; i < 6; ++i) {
            double argb[4];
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
    bool opaque = true;
    for (size_t i = 3; i < c.rgba.size(); i += 4)
        opaque = opaque && c.rgba[i] == max;
    ASSERT_EQ(result.channels, opaque ? 3 : 4);
    for (size_t i = 0; i < 6; ++i)
        for (int ch = 0; ch < result.channels; ++ch) {
            const long host = HostLevel(c.rgba[i * 4 + size_t(ch)], Wide(c));
            EXPECT_EQ(result.samples[i * size_t(result.channels) + size_t(ch)],
                      double(FileLevel(host, Wide(c))))
                << "pixel " << i << " channel " << ch;
        }
}

INSTANTIATE_TEST_SUITE_P(Files, PngKinds, ::testing::ValuesIn(kPngCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ OpenEXR

struct ExrCase {
    const char* name;
    std::vector<ExrChannel> channels; // 2 x 2, in name order
    std::vector<float> rgba;          // what each pixel must give
};

void PrintTo(const ExrCase& c, std::ostream* os)
{
    *os << c.name;
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

std::vector<uint32_t> Floats(std::initializer_list<float> values)
{
    std::vector<uint32_t> bits;
    for (float v : values)
        bits.push_back(FloatBits(v));
    return bits;
}

std::vector<uint32_t> Halves(std::initializer_list<float> values)
{
    std::vector<uint32_t> bits;
    for (float v : values)
        bits.push_back(HalfBits(v));
    return bits;
}

// Built when the tests are registered, not while the program's files are
// initialised: the bits come from another file's functions.
std::vector<ExrCase> ExrCases()
{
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
    };
}

class ExrKinds : public ::testing::TestWithParam<ExrCase> {};

TEST_P(ExrKinds, ReadIntoTheHostWorld)
{
    const ExrCase& c = GetParam();
    ScratchDir scratch;
    const std::string file = scratch.File("in.exr");
    WriteText(file, ExrBytes(2, 2, c.channels));
    const auto world = vmcli::ReadImage(file, PF_PixelFormat_ARGB128);
    ASSERT_EQ(world->Width(), 2);
    ASSERT_EQ(world->Height(), 2);
    for (int i = 0; i < 4; ++i) {
        const auto& pixel = world->At<PF_PixelFloat>(i % 2, i / 2);
        const float* p = &c.rgba[size_t(i) * 4];
        EXPECT_TRUE(SameBits(pixel.red, p[0]) && SameBits(pixel.green, p[1]) &&
                    SameBits(pixel.blue, p[2]) && SameBits(pixel.alpha, p[3]))
            << "pixel " << i << ": " << pixel.red << " " << pixel.green << " " << pixel.blue << " "
            << pixel.alpha;
    }
}

// Floats beyond 0..1 pass through a 32-bit render between two OpenEXR files
// untouched, as float and as half.
TEST_P(ExrKinds, PassThroughARenderUnclamped)
{
    const ExrCase& c = GetParam();
    ScratchDir scratch;
    const std::string in = scratch.File("in.exr");
    WriteText(in, ExrBytes(2, 2, c.channels));
    for (bool half : {false, true}) {
        SCOPED_TRACE(half ? "half" : "float");
        const std::string out = scratch.File("out.exr");
        std::vector<std::string> args = {
            "render", ToolModule(kTestbed), "-i", in, "-o", out, "--depth", "32"};
        if (half) args.push_back("--half");
        const ToolResult run = RunVmhost(args, scratch);
        ASSERT_EQ(run.exit_code, 0) << run.err;
        const Decoded result = DecodeExr(out);
        ASSERT_EQ(result.bit_depth, half ? 16 : 32);
        bool opaque = true;
        for (size_t i = 3; i < c.rgba.size(); i += 4)
            opaque = opaque && c.rgba[i] == 1.0f;
        ASSERT_EQ(result.channels, opaque ? 3 : 4);
        for (size_t i = 0; i < 4; ++i)
            for (int ch = 0; ch < result.channels; ++ch) {
                float expected = c.rgba[i * 4 + size_t(ch)];
                if (half) expected = float(Imath::half(expected));
                const auto got = float(result.samples[i * size_t(result.channels) + size_t(ch)]);
                EXPECT_TRUE(SameFloat(got, expected))
                    << "pixel " << i << " channel " << ch << ": " << got;
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, ExrKinds, ::testing::ValuesIn(ExrCases()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vmtest
