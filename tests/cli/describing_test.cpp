// What an output keeps of its input beyond the pixels, through the test
// effect's pass-through render: an OpenEXR's windows and every attribute that
// describes its image, a PNG's chunks that say how to show its samples and how
// large its pixels are; between the two formats, nothing.
#include "HostTest.h"
#include "ImageBytes.h"
#include "ToolHarness.h"

#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfInputFile.h>
#include <ImfStdIO.h>
#include <ImfStringAttribute.h>
#include <ImfTiledOutputFile.h>
#include <ImfVersion.h>
#include <png.h>

#include <gtest/gtest.h>

#include <array>
#include <csetjmp>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>

namespace vmtest {
namespace {

using Attributes = std::map<std::string, std::string>;

// ------------------------------------------------------------------ OpenEXR

// Every pixel's RGBA from its coordinates, each value exact in a half.
std::array<float, 4> PixelAt(int x, int y)
{
    return {float(x) + 0.5f, float(y) + 0.25f, float(x - y) * 0.125f, (x + y) % 2 ? 0.5f : 1.0f};
}

// A scan-line file whose data window is (-7, 12)-(56, 43) and display window
// (-17, -8)-(25, 49), with attributes that describe the image (one of a type
// the library does not know), a channel the output leaves out, and attributes
// that describe how it is stored.
void WriteScanLineExr(const std::string& path)
{
    const int x0 = -7, y0 = 12, width = 64, height = 32;
    std::vector<ExrChannel> channels = {
        {"A", 2, {}}, {"B", 2, {}}, {"G", 2, {}}, {"R", 2, {}}, {"Z", 2, {}}};
    for (int y = y0; y < y0 + height; ++y)
        for (int x = x0; x < x0 + width; ++x) {
            const std::array<float, 4> rgba = PixelAt(x, y);
            for (int c = 0; c < 4; ++c)
                channels[size_t(3 - c)].samples.push_back(FloatBits(rgba[size_t(c)]));
            channels[4].samples.push_back(FloatBits(7.0f));
        }
    const ExrLayout layout = {
        x0,
        y0,
        {{"displayWindow", "box2i", ExrInts({-17, -8, 25, 49})},
         {"pixelAspectRatio", "float", ExrFloats({1.25f})},
         {"screenWindowCenter", "v2f", ExrFloats({0.5f, -0.25f})},
         {"screenWindowWidth", "float", ExrFloats({3.0f})},
         {"chromaticities", "chromaticities",
          ExrFloats({0.68f, 0.32f, 0.265f, 0.69f, 0.15f, 0.06f, 0.314f, 0.351f})},
         {"owner", "string", "vellmora tests"},
         {"vmGrade", "vmGradeNote", std::string("\x01\x00\x02\x03", 4)},
         {"type", "string", "scanlineimage"},
         {"chunkCount", "int", ExrInts({height})},
         {"dwaCompressionLevel", "float", ExrFloats({45.0f})},
         {"preview", "preview", ExrInts({1, 1}) + "\x10\x20\x30\x40"}}};
    WriteText(path, ExrBytes(width, height, channels, layout));
}

// A tiled file in decreasing Y with PIZ compression, and a comment.
void WriteTiledExr(const std::string& path)
{
    const Imath::Box2i data({-3, -2}, {12, 9});
    Imf::Header header(Imath::Box2i({-8, -8}, {15, 15}), data);
    header.setTileDescription(Imf::TileDescription(8, 8));
    header.lineOrder() = Imf::DECREASING_Y;
    header.compression() = Imf::PIZ_COMPRESSION;
    header.insert("comments", Imf::StringAttribute("tiled"));
    const int width = data.max.x - data.min.x + 1;
    std::vector<float> rgba;
    for (int y = data.min.y; y <= data.max.y; ++y)
        for (int x = data.min.x; x <= data.max.x; ++x)
            for (float value : PixelAt(x, y))
                rgba.push_back(value);
    const char* names[] = {"R", "G", "B", "A"};
    Imf::FrameBuffer frame;
    for (int c = 0; c < 4; ++c) {
        header.channels().insert(names[c], Imf::Channel(Imf::FLOAT));
        frame.insert(names[c], Imf::Slice::Make(Imf::FLOAT, rgba.data() + c, data,
                                                4 * sizeof(float), 4 * sizeof(float) * width));
    }
    Imf::TiledOutputFile file(path.c_str(), header);
    file.setFrameBuffer(frame);
    file.writeTiles(0, file.numXTiles() - 1, 0, file.numYTiles() - 1);
}

// Every attribute of a header: its type's name and its value as stored.
Attributes AttributesOf(const Imf::Header& header)
{
    Attributes attributes;
    for (auto a = header.begin(); a != header.end(); ++a) {
        Imf::StdOSStream value;
        a.attribute().writeValueTo(value, Imf::EXR_VERSION);
        attributes[a.name()] = std::string(a.attribute().typeName()) + ": " + value.str();
    }
    return attributes;
}

Attributes Without(Attributes attributes, const std::set<std::string>& names)
{
    for (const std::string& name : names)
        attributes.erase(name);
    return attributes;
}

// What says how the input is stored, and what the output has of its own.
const std::set<std::string> kStorage = {
    "channels", "compression", "lineOrder", "tiles",
    "type",     "chunkCount",  "preview",   "dwaCompressionLevel"};
const std::set<std::string> kOurs = {"channels", "compression", "lineOrder"};

std::vector<int> Corners(const Imath::Box2i& box)
{
    return {box.min.x, box.min.y, box.max.x, box.max.y};
}

struct ExrCase {
    const char* name;
    std::function<void(const std::string&)> write;
    std::vector<int> data_window;
    std::vector<std::string> args;
    Imf::PixelType type;
};

void PrintTo(const ExrCase& c, std::ostream* os)
{
    *os << c.name;
}

const std::vector<ExrCase> kExrCases = {
    {"ScanLines", WriteScanLineExr, {-7, 12, 56, 43}, {}, Imf::FLOAT},
    {"ScanLinesToHalf", WriteScanLineExr, {-7, 12, 56, 43}, {"--half"}, Imf::HALF},
    {"Tiles", WriteTiledExr, {-3, -2, 12, 9}, {}, Imf::FLOAT},
};

class ExrToExrTest : public ::testing::TestWithParam<ExrCase> {};

TEST_P(ExrToExrTest, KeepsTheWindowsAndWhatDescribesTheImageWithPixelsInPlace)
{
    const ExrCase& c = GetParam();
    ScratchDir scratch;
    const std::string in = scratch.File("in.exr");
    const std::string out = scratch.File("out.exr");
    c.write(in);
    std::vector<std::string> args = {"render", ToolModule(kTestbed), "-i", in, "-o", out, "--depth",
                                     "32"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ToolResult run = RunVmhost(args, scratch);
    ASSERT_EQ(run.exit_code, 0) << run.err;

    const Imf::InputFile input(in.c_str());
    const Imf::InputFile output(out.c_str());
    const Imf::Header& header = output.header();
    EXPECT_EQ(Corners(header.dataWindow()), c.data_window);
    EXPECT_EQ(Corners(header.displayWindow()), Corners(input.header().displayWindow()));
    EXPECT_EQ(Without(AttributesOf(header), kOurs),
              Without(AttributesOf(input.header()), kStorage));

    // Stored our way: RGBA of the asked type in ZIP-compressed scan lines.
    std::vector<std::string> channels;
    for (auto channel = header.channels().begin(); channel != header.channels().end(); ++channel) {
        channels.push_back(channel.name());
        EXPECT_EQ(channel.channel().type, c.type) << channel.name();
    }
    EXPECT_EQ(channels, (std::vector<std::string>{"A", "B", "G", "R"}));
    EXPECT_EQ(header.compression(), Imf::ZIP_COMPRESSION);
    EXPECT_EQ(header.lineOrder(), Imf::INCREASING_Y);
    EXPECT_FALSE(Imf::isTiled(output.version()));

    // Each pixel where it was read from, which also checks the reading of a
    // data window that does not start at (0, 0).
    const Decoded image = DecodeExr(out);
    ASSERT_EQ(image.channels, 4);
    const Imath::Box2i window = header.dataWindow();
    long mismatches = 0;
    for (int y = window.min.y; y <= window.max.y; ++y)
        for (int x = window.min.x; x <= window.max.x; ++x) {
            const std::array<float, 4> expected = PixelAt(x, y);
            const size_t at =
                (size_t(y - window.min.y) * size_t(image.width) + size_t(x - window.min.x)) * 4;
            for (size_t i = 0; i < 4; ++i)
                if (image.samples[at + i] != expected[i] && mismatches++ < 5)
                    ADD_FAILURE() << "(" << x << ", " << y << ") channel " << i << ": "
                                  << image.samples[at + i] << ", expected " << expected[i];
        }
    EXPECT_EQ(mismatches, 0);
}

INSTANTIATE_TEST_SUITE_P(Inputs, ExrToExrTest, ::testing::ValuesIn(kExrCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ PNG

std::string Numbers(const std::vector<long long>& values)
{
    std::string text;
    for (long long value : values)
        text += (text.empty() ? "" : " ") + std::to_string(value);
    return text;
}

struct PngReadStructs {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngReadStructs() { png_destroy_read_struct(&png, &info, nullptr); }
};

bool ReadPngInfo(png_structp png, png_infop info, FILE* file)
{
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_read_info(png, info);
    return true;
}

// The values libpng reads of a file's gAMA, cHRM, sRGB, iCCP (name: profile),
// pHYs and sBIT (red, green, blue, and alpha where the image has it), by the
// chunk's name. libpng reads an sRGB chunk as also giving the gAMA and cHRM
// it implies.
Attributes ChunkValues(const std::string& file)
{
    std::unique_ptr<FILE, int (*)(FILE*)> in(std::fopen(file.c_str(), "rb"), std::fclose);
    PngReadStructs s;
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    s.info = png_create_info_struct(s.png);
    if (!in || !ReadPngInfo(s.png, s.info, in.get())) {
        ADD_FAILURE() << "cannot read " << file;
        return {};
    }
    Attributes values;
    png_fixed_point gamma = 0;
    if (png_get_gAMA_fixed(s.png, s.info, &gamma)) values["gAMA"] = Numbers({gamma});
    png_fixed_point c[8] = {};
    if (png_get_cHRM_fixed(s.png, s.info, &c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &c[6], &c[7]))
        values["cHRM"] = Numbers({c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]});
    int intent = 0;
    if (png_get_sRGB(s.png, s.info, &intent)) values["sRGB"] = Numbers({intent});
    png_charp name = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 size = 0;
    if (png_get_iCCP(s.png, s.info, &name, &compression, &profile, &size))
        values["iCCP"] = std::string(name) + ": " + std::string(profile, profile + size);
    png_uint_32 x = 0, y = 0;
    int unit = 0;
    if (png_get_pHYs(s.png, s.info, &x, &y, &unit)) values["pHYs"] = Numbers({x, y, unit});
    png_color_8p bits = nullptr;
    if (png_get_sBIT(s.png, s.info, &bits)) {
        std::vector<long long> significant = {bits->red, bits->green, bits->blue};
        if (png_get_color_type(s.png, s.info) & PNG_COLOR_MASK_ALPHA)
            significant.push_back(bits->alpha);
        values["sBIT"] = Numbers(significant);
    }
    return values;
}

std::string Chunk(const std::string& type, const std::vector<uint32_t>& numbers)
{
    std::string data;
    for (uint32_t number : numbers)
        data += BigEndian(number);
    return PngChunk(type, data);
}

std::string Bytes(const std::string& type, const std::vector<uint8_t>& bytes)
{
    return PngChunk(type, std::string(bytes.begin(), bytes.end()));
}

std::string Phys(uint32_t x, uint32_t y, uint8_t unit)
{
    return PngChunk("pHYs", BigEndian(x) + BigEndian(y) + char(unit));
}

// A display profile of the colour space with no tags, as little as libpng
// takes, and bytes that deflate keeps long enough for libpng's iCCP reader.
std::string IccProfile(const std::string& colour_space)
{
    std::string profile(256, '\0');
    for (size_t i = 132; i < profile.size(); ++i)
        profile[i] = char(i * i * 37 % 251);
    profile.replace(0, 4, BigEndian(uint32_t(profile.size())));
    profile.replace(8, 4, BigEndian(0x02100000));
    profile.replace(12, 4, "mntr");
    profile.replace(16, 4, colour_space);
    profile.replace(20, 4, "XYZ ");
    profile.replace(36, 4, "acsp");
    profile.replace(68, 12, BigEndian(0xF6D6) + BigEndian(0x10000) + BigEndian(0xD32D)); // D50
    return profile;
}

std::string Iccp(const std::string& name, const std::string& profile)
{
    return PngChunk("iCCP", name + '\0' + '\0' + Deflate(profile));
}

const std::vector<uint32_t> kChromaticities = {31271, 32902, 68000, 32000,
                                               26500, 69000, 15000, 4500};
const std::string kSrgbChromaticities = "31270 32900 64000 33000 30000 60000 15000 6000";

struct PngCase {
    const char* name;
    PngFixture fixture;
    int depth;
    Attributes output;             // the output's values, and no other
    std::set<std::string> dropped; // what the input has that the output must not
};

void PrintTo(const PngCase& c, std::ostream* os)
{
    *os << c.name;
}

// 3 x 2 pixels each, some transparent where the image has alpha.
const std::vector<PngCase> kPngCases = {
    {"RgbWithProfile",
     {3,
      2,
      8,
      2,
      false,
      {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160, 170},
      {},
      {},
      Chunk("gAMA", {50000}) + Chunk("cHRM", kChromaticities) + Iccp("vm rgb", IccProfile("RGB ")) +
          Phys(2835, 5670, 1) + Bytes("sBIT", {5, 6, 5})},
     8,
     {{"gAMA", "50000"},
      {"cHRM", Numbers({31271, 32902, 68000, 32000, 26500, 69000, 15000, 4500})},
      {"iCCP", "vm rgb: " + IccProfile("RGB ")},
      {"pHYs", "2835 5670 1"},
      {"sBIT", "5 6 5"}},
     {}},
    {"RgbaSrgbAt16Bits",
     {3,
      2,
      16,
      6,
      false,
      {0,    1000,  2000,  65535, 3000,  4000,  5000,  30000, 6000,  7000,  8000,  65535,
       9000, 10000, 11000, 0,     12000, 13000, 14000, 65535, 15000, 16000, 17000, 65535},
      {},
      {},
      Bytes("sRGB", {1}) + Phys(1000, 1000, 0) + Bytes("sBIT", {12, 11, 10, 9})},
     16,
     {{"sRGB", "1"},
      {"gAMA", "45455"},
      {"cHRM", kSrgbChromaticities},
      {"pHYs", "1000 1000 0"},
      {"sBIT", "12 11 10 9"}},
     {}},
    // A grey image's profile is a GRAY one, which PNG forbids on colour images.
    {"GreyAlphaProfileLeftOut",
     {3,
      2,
      8,
      4,
      false,
      {0, 255, 50, 128, 100, 255, 150, 0, 200, 255, 250, 255},
      {},
      {},
      Chunk("gAMA", {100000}) + Iccp("vm grey", IccProfile("GRAY")) + Bytes("sBIT", {6, 3})},
     8,
     {{"gAMA", "100000"}, {"sBIT", "6 6 6 3"}},
     {"iCCP"}},
    // Expanded to 8 bits, with the transparency as alpha, all of whose bits count.
    {"PaletteWithTransparency",
     {3,
      2,
      2,
      3,
      false,
      {0, 1, 2, 3, 2, 1},
      {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255},
      {255, 0},
      Chunk("cHRM", kChromaticities) + Bytes("sBIT", {4, 5, 6})},
     8,
     {{"cHRM", Numbers({31271, 32902, 68000, 32000, 26500, 69000, 15000, 4500})},
      {"sBIT", "4 5 6 8"}},
     {}},
    // The bits that count in 8-bit samples say nothing of 16-bit ones.
    {"SignificantBitsOfAnotherDepth",
     {3,
      2,
      8,
      2,
      false,
      {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160, 170},
      {},
      {},
      Chunk("gAMA", {45000}) + Bytes("sBIT", {5, 6, 5})},
     16,
     {{"gAMA", "45000"}},
     {"sBIT"}},
};

std::set<std::string> KeysOf(const Attributes& values)
{
    std::set<std::string> keys;
    for (const auto& [key, value] : values)
        keys.insert(key);
    return keys;
}

class PngToPngTest : public ::testing::TestWithParam<PngCase> {};

TEST_P(PngToPngTest, KeepsHowToShowTheSamplesAndThePixelSize)
{
    const PngCase& c = GetParam();
    ScratchDir scratch;
    const std::string in = scratch.File("in.png");
    const std::string out = scratch.File("out.png");
    WriteText(in, PngBytes(c.fixture));
    std::set<std::string> in_input = KeysOf(c.output);
    in_input.insert(c.dropped.begin(), c.dropped.end());
    ASSERT_EQ(KeysOf(ChunkValues(in)), in_input) << "the fixture as libpng reads it";

    const ToolResult run = RunVmhost(
        {"render", ToolModule(kTestbed), "-i", in, "-o", out, "--depth", std::to_string(c.depth)},
        scratch);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(ChunkValues(out), c.output);
    ExpectFileHolds(out,
                    *RenderWithLibrary(kTestbed, vmhost::App::AfterEffects, c.depth,
                                       vmhost::RenderPath::Smart, in),
                    c.depth);
}

INSTANTIATE_TEST_SUITE_P(Inputs, PngToPngTest, ::testing::ValuesIn(kPngCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ between formats

TEST(BetweenFormats, NothingIsCarriedAcross)
{
    ScratchDir scratch;
    const std::string png = scratch.File("in.png");
    const std::string exr = scratch.File("in.exr");
    WriteText(png, PngBytes(kPngCases[0].fixture));
    WriteScanLineExr(exr);
    const std::string testbed = ToolModule(kTestbed);
    const std::string from_png = scratch.File("from_png.exr");
    const std::string from_exr = scratch.File("from_exr.png");
    ASSERT_EQ(RunVmhost({"render", testbed, "-i", png, "-o", from_png}, scratch).exit_code, 0);
    ASSERT_EQ(RunVmhost({"render", testbed, "-i", exr, "-o", from_exr}, scratch).exit_code, 0);

    EXPECT_EQ(Without(AttributesOf(Imf::InputFile(from_png.c_str()).header()), {"channels"}),
              Without(AttributesOf(Imf::Header(3, 2)), {"channels"}));
    EXPECT_EQ(ChunkValues(from_exr), Attributes());
    EXPECT_EQ(DecodePng(from_exr).width, 64);
}

} // namespace
} // namespace vmtest
