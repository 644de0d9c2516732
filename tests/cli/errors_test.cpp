// vmhost's failures: one line on stderr, a non-zero exit, and no output file
// (an existing one is left as it was, and no temporary file stays behind).
#include "ImageBytes.h"
#include "ToolHarness.h"

#include <ImfChannelList.h>
#include <ImfDeepFrameBuffer.h>
#include <ImfDeepScanLineOutputFile.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfMultiPartOutputFile.h>
#include <ImfOutputPart.h>
#include <ImfPartType.h>
#include <ImfTileDescription.h>
#include <gtest/gtest.h>

#include <map>

namespace vmtest {
namespace {

// One render that must fail: the arguments that follow "render", a piece of text the single error
// line must contain, and the expected exit status. The cases that set 2 are option, host and
// output-kind errors; the rest keep 1.
struct ErrorCase {
    const char* name;
    std::vector<std::string>
        args;            // after "render"; $NAMES are files the test makes (Files() below)
    const char* message; // part of the error line
    int exit_code = 1;
};

// Google Test prints a parameter through this overload, so a failing case shows its name instead
// of its whole argument list.
void PrintTo(const ErrorCase& c, std::ostream* os)
{
    *os << c.name;
}

// Every case's output path. The test fills it with kOld beforehand and afterwards checks that the
// failed run left it as it was.
const std::string kOutput = "existing.png";
const std::string kOld = "the output before the run";

// Strings starting with $ are placeholders that the test resolves. "$OUT" becomes the existing
// output, each key made by Files() becomes its path, and "$DIR/name" becomes a path in the scratch
// folder that is never created. Everything else, module macros included, is passed as it stands.
std::vector<ErrorCase> Cases()
{
    // The probe carries the Angle, Tint and Fail At parameters. Mode, Value and Mix belong to the
    // testbed, whose ranges the messages spell out.
    const std::string probe = VMHOST_PROBE_MODULE;
    const std::string testbed = ToolModule(kTestbed);
    const std::string out = "$OUT";
    // Values sit just past each bound. Mode has four choices, so 0 and 5 fail; Value and Mix take
    // 0 to 100, so 100.5 and -0.01 fail; Angle takes -32768 up to but not including 32768. The
    // control-character cases expect each such byte to appear escaped, as \n, \t, \r or \xNN,
    // which keeps the message on the one line the test demands.
    return {
        {"MissingModule",
         {"/no/such/module.so", "-o", out},
         "cannot load module /no/such/module.so: no such file"},
        {"NotAModule", {"$TEXT", "-o", out}, "cannot load module"},
        {"NoEntryPoint", {VMHOST_NO_ENTRY_MODULE, "-o", out}, "lacks an entry point"},
        {"UnknownParameter",
         {testbed, "-o", out, "--set", "Strength=1"},
         "no parameter \"Strength\"; the effect has \"Mode\", \"Value\", \"Mix\""},
        {"UnknownChoice",
         {testbed, "-o", out, "--set", "Mode=Sideways"},
         "\"Mode\" has no choice \"Sideways\""},
        {"ChoiceNumberZero",
         {testbed, "-o", out, "--set", "Mode=0"},
         "\"Mode\" has no choice \"0\""},
        {"ChoiceNumberPastTheEnd",
         {testbed, "-o", out, "--set", "Mode=5"},
         "or a number from 1 to 4"},
        {"ChoiceNumberNotWhole",
         {testbed, "-o", out, "--set", "Mode=1.5"},
         "has no choice \"1.5\""},
        {"SliderAboveRange",
         {testbed, "-o", out, "--set", "Value=100.5"},
         "\"Value\" takes a number from 0 to 100, not \"100.5\""},
        {"SliderBelowRange",
         {testbed, "-o", out, "--set", "Mix=-0.01"},
         "\"Mix\" takes a number from 0 to 100"},
        {"SliderInfinite", {testbed, "-o", out, "--set", "Value=inf"}, "not \"inf\""},
        {"SliderNaN", {testbed, "-o", out, "--set", "Value=nan"}, "not \"nan\""},
        {"SliderNotANumber", {testbed, "-o", out, "--set", "Value=1.5x"}, "not \"1.5x\""},
        {"AngleTooLarge",
         {probe, "-o", out, "--set", "Angle=32768"},
         "\"Angle\" takes an angle in degrees from -32768 to just under 32768"},
        {"AngleTooSmall", {probe, "-o", out, "--set", "Angle=-32768.00001"}, "takes an angle"},
        {"AngleInfinite", {probe, "-o", out, "--set", "Angle=-inf"}, "takes an angle"},
        {"ColourTooShort",
         {probe, "-o", out, "--set", "Tint=#12345"},
         "\"Tint\" takes a colour as #RRGGBB or #AARRGGBB"},
        {"ColourNotHex", {probe, "-o", out, "--set", "Tint=#GG0000"}, "takes a colour"},
        {"ColourByName", {probe, "-o", out, "--set", "Tint=red"}, "takes a colour"},
        {"PremiereSixteenBits",
         {testbed, "-o", out, "--host", "premiere", "--depth", "16"},
         "Premiere Pro has no 16-bit path",
         2},
        {"PremiereSmartRender",
         {testbed, "-o", out, "--host", "premiere", "--smart"},
         "Premiere Pro renders without smart render",
         2},
        {"UnreadableInput",
         {testbed, "-i", "/no/such/input.png", "-o", out},
         "cannot read /no/such/input.png"},
        {"InputNotAnImage", {testbed, "-i", "$TEXT", "-o", out}, "not a PNG or OpenEXR image"},
        {"TruncatedPng", {testbed, "-i", "$CUTPNG", "-o", out}, "/cut.png: the file is truncated"},
        {"TruncatedExr", {testbed, "-i", "$CUTEXR", "-o", out}, "/cut.exr: the file is truncated"},
        {"PngClaimingMoreThanItHolds",
         {testbed, "-i", "$HUGEPNG", "-o", out},
         "/huge.png: the file is truncated: its 60 bytes cannot hold the 12000 x 12000 image it "
         "describes"},
        {"ExrClaimingMoreThanItHolds",
         {testbed, "-i", "$HUGEEXR", "-o", out},
         "/huge.exr: the file is truncated: its 325 bytes cannot hold the 12000 x 12000 image"},
        {"ExrClaimingAColumnMoreThanItHolds",
         {testbed, "-i", "$WIDERFLOAT", "-o", out},
         "/wider.exr: the file is truncated: its 405 bytes cannot hold the 5 x 4 image it "
         "describes"},
        {"TiledExrClaimingMoreThanItHolds",
         {testbed, "-i", "$HUGETILED", "-o", out},
         "/tiled.exr: the file is truncated: its 469 bytes cannot hold the 32767 x 32767 image it "
         "describes"},
        {"MipmappedExrClaimingMoreThanItsLevelsHold",
         {testbed, "-i", "$HUGEMIPMAP", "-o", out},
         "/mipmap.exr: the file is truncated: its 1000 bytes cannot hold the 32767 x 32767 image "
         "it describes"},
        {"PngTooWide",
         {testbed, "-i", "$WIDEPNG", "-o", out},
         "/wide.png: the image is 40000 x 1 pixels; vmhost takes 1 to 32767 pixels on a side"},
        {"ExrTooHigh",
         {testbed, "-i", "$TALLEXR", "-o", out},
         "/tall.exr: the image is 2 x 40000 pixels; vmhost takes 1 to 32767 pixels on a side"},
        {"InputIsADirectory", {testbed, "-i", "$FOLDER", "-o", out}, "/folder: it is a directory"},
        {"ExrLuminanceChroma",
         {testbed, "-i", "$YC", "-o", out},
         "luminance and chroma (Y, RY, BY) OpenEXR images are not supported"},
        {"ExrIntegerChannels",
         {testbed, "-i", "$UINT", "-o", out},
         "channel R holds integers; vmhost reads half or float channels"},
        {"ExrSubsampled", {testbed, "-i", "$SUBSAMPLED", "-o", out}, "channel Y is subsampled"},
        {"ExrSubsampledInYOnly",
         {testbed, "-i", "$SUBSAMPLEDY", "-o", out},
         "channel Y is subsampled; vmhost reads channels with a sample at every pixel"},
        {"ExrBlueChromaWithoutRed",
         {testbed, "-i", "$YBY", "-o", out},
         "luminance and chroma (Y, RY, BY) OpenEXR images are not supported"},
        {"ExrDeep", {testbed, "-i", "$DEEP", "-o", out}, "deep OpenEXR images are not supported"},
        {"ExrMultiPart",
         {testbed, "-i", "$MULTIPART", "-o", out},
         "a multi-part OpenEXR file; vmhost reads single-part images"},
        {"ControlCharactersInAName",
         {testbed, "-o", out, "--set", "Mo\nde\x1b[31m=1"},
         "no parameter \"Mo\\nde\\x1b[31m\""},
        {"ControlCharactersInAPath",
         {testbed, "-i", "$DIR/in\tput\r.png", "-o", out},
         "/in\\tput\\r.png: No such file or directory"},
        {"ControlCharacterInAModulePath", {"$NEWLINEMODULE", "-o", out}, "/not\\na module.so: "},
        {"DeleteInAName",
         {testbed, "-o", out, "--set", "Mo\177de=1"},
         "no parameter \"Mo\\x7fde\""},
        {"ControlCharactersInTheModulesMessage",
         {probe, "-o", out, "--set", "Fail At=Control Characters"},
         "PF_Cmd_USER_CHANGED_PARAM failed: PF_Err_INTERNAL_STRUCT_DAMAGED (512): "
         "two\\nlines, \\x1b[31mred\\x1b[0m\\r"},
        {"UnsupportedOutput",
         {testbed, "-o", "$DIR/out.tif"},
         "the output must be a .png or .exr file",
         2},
        {"UnwritableOutput",
         {testbed, "-o", "/no/such/folder/out.png"},
         "cannot write /no/such/folder/out.png: No such file or directory"},
        {"OutputLinkLoop",
         {testbed, "-o", "$LOOP"},
         "/loop.png: Too many levels of symbolic links"},
        {"UnknownOption", {testbed, "-o", out, "--bits", "8"}, "unknown option --bits", 2},
        {"BadDepth", {testbed, "-o", out, "--depth", "12"}, "--depth takes 8, 16 or 32", 2},
        {"NoThreads", {testbed, "-o", out, "--threads", "0"}, "--threads takes 1 to", 2},
        {"FailingUserChangedParam",
         {probe, "-o", out, "--set", "Fail At=User Changed"},
         "PF_Cmd_USER_CHANGED_PARAM failed: PF_Err_INTERNAL_STRUCT_DAMAGED (512): refused by the "
         "probe"},
        {"FailingSmartRender",
         {probe, "-o", out, "--set", "Fail At=Smart Render"},
         "PF_Cmd_SMART_RENDER failed: PF_Err_BAD_CALLBACK_PARAM (516): smart render refused"},
        {"FailingRender",
         {probe, "-o", out, "--plain", "--set", "Fail At=4"},
         "PF_Cmd_RENDER failed: PF_Err_OUT_OF_MEMORY (4): render refused"},
        {"FailingSequenceSetdown",
         {probe, "-o", out, "--set", "Fail At=Sequence Setdown"},
         "PF_Cmd_SEQUENCE_SETDOWN failed: error 1234"},
    };
}

// Pseudo-random samples, which deflate cannot shrink much.
std::vector<uint16_t> Noise(size_t count)
{
    // The fixed seed makes the fixture identical on every run.
    std::vector<uint16_t> samples(count);
    uint32_t state = 1;
    for (uint16_t& s : samples) {
        // A linear congruential step; unsigned arithmetic wraps modulo 2^32, so the overflow is
        // well defined.
        state = state * 1103515245u + 12345u;
        // Bits 16 to 23 of the state give 0 to 255, which fits the 8-bit PNG these samples fill
        // even though each sample is 16 bits wide.
        s = uint16_t((state >> 16) & 0xFF);
    }
    return samples;
}

// An OpenEXR file with its data and display windows claiming another size.
std::string ClaimingSize(std::string exr, int width, int height)
{
    // Each attribute is stored as its name, a null, its type, a null, a 4-byte size and then its
    // value, so name.size() + 11 (1 + 5 + 1 + 4) lands on the box's first int.
    for (const std::string name : {"dataWindow", "displayWindow"}) {
        const size_t at = exr.find(name + '\0' + "box2i" + '\0') + name.size() + 11;
        // The box holds xMin, yMin, xMax, yMax with inclusive ends: claiming 12000 x 12000 writes
        // 0, 0, 11999, 11999.
        const int32_t box[4] = {0, 0, width - 1, height - 1};
        // The ints go in host byte order, which matches the file's little-endian fields on a
        // little-endian machine. The 16 bytes are overwritten in place, so the file keeps its
        // length and the pixel data of its real size.
        exr.replace(at, sizeof box, reinterpret_cast<const char*>(box), sizeof box);
    }
    return exr;
}

// A scan-line file's header made over into a tiled one: DWAA, which bounds
// nothing but the tiles the file must list, in square tiles of the side.
std::string DwaaTilesHeader(const std::string& exr, uint32_t side, Imf::LevelMode levels)
{
    // The header is cut right after screenWindowWidth's 4-byte size and 4-byte float. Any
    // attribute after it, the header's closing null, the offset table and the pixel data are all
    // dropped.
    const std::string last = std::string("screenWindowWidth") + '\0' + "float" + '\0';
    std::string header = exr.substr(0, exr.find(last) + last.size() + 8);
    header[5] |= 0x02; // the version's tiled flag
    const std::string compression = std::string("compression") + '\0' + "compression" + '\0';
    // The + 4 skips the attribute's size and lands on its one-byte value.
    header[header.find(compression) + compression.size() + 4] = char(Imf::DWAA_COMPRESSION);
    // A tiledesc value is 9 bytes: the tile's x and y sizes as 4-byte ints, then one mode byte.
    // Here the rounding bits of that byte stay 0, which is round-down.
    const uint32_t size = 9;
    const uint32_t sides[2] = {side, side};
    // The final null closes the header, so whatever the caller appends is read as the tile offset
    // table.
    return header + "tiles" + '\0' + "tiledesc" + '\0' +
           std::string(reinterpret_cast<const char*>(&size), sizeof size) +
           std::string(reinterpret_cast<const char*>(sides), sizeof sides) + char(levels) + '\0';
}

// A 32767 x 32767 image in tiles of 8192 x 8192: 16 tiles at level 0, 33
// over the 15 levels of a mipmap. The header is padded to the size given.
std::string HugeTiles(const std::string& exr, Imf::LevelMode levels, size_t size)
{
    // A side of 8192 splits 32767 into 4 tiles a side, the last one 8191 wide.
    std::string tiled = DwaaTilesHeader(ClaimingSize(exr, 32767, 32767), 8192, levels);
    // The zero padding becomes an offset table of zeros. Its length sets the file size the reader
    // weighs against the tiles the file must list. A size smaller than the header would cut into
    // the header itself.
    tiled.resize(size, '\0');
    return tiled;
}

// Writes a 2 x 2 deep scan-line file with one float Y sample per pixel.
void WriteDeep(const std::string& file)
{
    Imf::Header header(2, 2);
    header.setType(Imf::DEEPSCANLINE);
    header.compression() = Imf::NO_COMPRESSION;
    header.channels().insert("Y", Imf::Channel(Imf::FLOAT));
    // counts, samples and pointers are declared before out, so they outlive both the write and the
    // file's closing when out is destroyed at the end of the function.
    std::vector<unsigned> counts(4, 1);
    std::vector<float> samples(4, 0.5f);
    std::vector<float*> pointers;
    for (float& sample : samples)
        pointers.push_back(&sample);
    Imf::DeepScanLineOutputFile out(file.c_str(), header);
    Imf::DeepFrameBuffer frame;
    // Strides of one unsigned across and two down match the 2-pixel rows. The deep slice's pointer
    // table has the same layout, and its sample stride steps through each pixel's samples.
    frame.insertSampleCountSlice(Imf::Slice(Imf::UINT, reinterpret_cast<char*>(counts.data()),
                                            sizeof(unsigned), 2 * sizeof(unsigned)));
    frame.insert("Y", Imf::DeepSlice(Imf::FLOAT, reinterpret_cast<char*>(pointers.data()),
                                     sizeof(float*), 2 * sizeof(float*), sizeof(float)));
    out.setFrameBuffer(frame);
    // Both rows go out in one call, each pixel's sample count taken from the count slice.
    out.writePixels(2);
}

void WriteTwoParts(const std::string& file)
{
    // Both parts start from the same 2 x 2 header; the loop gives each part its own name and a
    // type, which a multi-part file needs.
    std::vector<Imf::Header> headers(2, Imf::Header(2, 2));
    std::vector<float> pixels(4, 0.5f);
    for (size_t i = 0; i < headers.size(); ++i) {
        headers[i].setName("part" + std::to_string(i));
        headers[i].setType(Imf::SCANLINEIMAGE);
        headers[i].channels().insert("Y", Imf::Channel(Imf::FLOAT));
    }
    Imf::MultiPartOutputFile out(file.c_str(), headers.data(), int(headers.size()));
    for (int i = 0; i < 2; ++i) {
        // Each part is written through its own OutputPart, both from the same four floats.
        Imf::OutputPart part(out, i);
        Imf::FrameBuffer frame;
        frame.insert("Y", Imf::Slice(Imf::FLOAT, reinterpret_cast<char*>(pixels.data()),
                                     sizeof(float), 2 * sizeof(float)));
        part.setFrameBuffer(frame);
        part.writePixels(2);
    }
}

// The inputs the cases name, made in the scratch folder.
std::map<std::string, std::string> Files(const ScratchDir& scratch)
{
    std::map<std::string, std::string> files;
    // Writes the bytes into the scratch folder and maps the placeholder to the full path. The
    // deep, multi-part, folder and link inputs are made by other means and mapped by hand.
    auto make = [&](const std::string& key, const std::string& name, const std::string& bytes) {
        WriteText(scratch.File(name), bytes);
        files[key] = scratch.File(name);
    };
    make("$TEXT", "text.txt", "not a module, not an image\n");
    // The loader's message names the file, newline and all.
    make("$NEWLINEMODULE", "not\na module.so", "not a module\n");
    // A 64 x 64 8-bit RGB image, not interlaced, filled with noise so that half the file ends well
    // inside the compressed pixel data.
    PngFixture noise{64, 64, 8, 2, false, Noise(64 * 64 * 3), {}, {}};
    const std::string png = PngBytes(noise);
    make("$CUTPNG", "cut.png", png.substr(0, png.size() / 2));
    // Channel type 2 is Imf::FLOAT. The 64 samples fill the 8 x 8 image; cutting the file to 200
    // bytes cannot keep even its 256 bytes of samples.
    const std::vector<ExrChannel> grey = {{"Y", 2, std::vector<uint32_t>(64, FloatBits(0.5f))}};
    make("$CUTEXR", "cut.exr", ExrBytes(8, 8, grey).substr(0, 200));
    // The header of a 12000 x 12000 RGBA 16-bit PNG and a scrap of pixel data.
    make("$HUGEPNG", "huge.png",
         PngSignature() + PngIhdr(12000, 12000, 16, 6) + PngChunk("IDAT", "x\x9c\x03\0\0\0\0\x01") +
             PngChunk("IEND", ""));
    // A 2 x 2 float Y file, reused with its windows rewritten for the huge, tall and tiled inputs.
    const std::string small = ExrBytes(2, 2, {{"Y", 2, std::vector<uint32_t>(4, FloatBits(1))}});
    make("$HUGEEXR", "huge.exr", ClaimingSize(small, 12000, 12000));
    make("$WIDEPNG", "wide.png",
         PngSignature() + PngIhdr(40000, 1, 8, 0) + PngChunk("IDAT", "x\x9c\x03\0\0\0\0\x01") +
             PngChunk("IEND", ""));
    // 40000 rows passes the 32767-pixel side limit while the width stays within it.
    make("$TALLEXR", "tall.exr", ClaimingSize(small, 2, 40000));
    const std::vector<uint32_t> halves(4, HalfBits(0.5f));
    // Channels are listed in name order, as OpenEXR stores them; type 1 is half.
    make("$YC", "yc.exr", ExrBytes(2, 2, {{"BY", 1, halves}, {"RY", 1, halves}, {"Y", 1, halves}}));
    const std::vector<uint32_t> ints = {1, 2, 3, 4};
    // Type 0 is Imf::UINT.
    make("$UINT", "uint.exr", ExrBytes(2, 2, {{"B", 0, ints}, {"G", 0, ints}, {"R", 0, ints}}));
    // The two trailing numbers are the channel's sampling rates. Sampled by 2 along one axis, two
    // samples cover the four pixels; the next file swaps the two numbers.
    make("$SUBSAMPLED", "subsampled.exr",
         ExrBytes(2, 2, {{"Y", 2, {FloatBits(1), FloatBits(0)}, 2, 1}}));
    make("$SUBSAMPLEDY", "subsampled-y.exr",
         ExrBytes(2, 2, {{"Y", 2, {FloatBits(1), FloatBits(0)}, 1, 2}}));
    make("$YBY", "yby.exr", ExrBytes(2, 2, {{"BY", 1, halves}, {"Y", 1, halves}}));
    // Written by the library instead of from bytes, so it is mapped by hand.
    WriteDeep(scratch.File("deep.exr"));
    files["$DEEP"] = scratch.File("deep.exr");
    // Uncompressed floats, 4 x 4: a column more is 16 bytes more than the file has.
    const std::string floats =
        ExrBytes(4, 4, {{"Y", 2, std::vector<uint32_t>(16, FloatBits(0.25f))}});
    make("$WIDERFLOAT", "wider.exr", ClaimingSize(floats, 5, 4));
    // Room for the header and the 16 tiles' offsets, not for their chunk headers.
    make("$HUGETILED", "tiled.exr", HugeTiles(small, Imf::ONE_LEVEL, 469));
    // Room for every tile of level 0, not for the other levels'.
    make("$HUGEMIPMAP", "mipmap.exr", HugeTiles(small, Imf::MIPMAP_LEVELS, 1000));
    WriteTwoParts(scratch.File("parts.exr"));
    files["$MULTIPART"] = scratch.File("parts.exr");
    // A directory handed over as the input file.
    std::filesystem::create_directory(scratch.File("folder"));
    files["$FOLDER"] = scratch.File("folder");
    // The relative target resolves to the link itself, so opening it fails with too many levels of
    // symbolic links.
    std::filesystem::create_symlink("loop.png", scratch.File("loop.png"));
    files["$LOOP"] = scratch.File("loop.png");
    return files;
}

class ErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ErrorTest, OneLineNonZeroExitAndNothingWritten)
{
    ScratchDir scratch;
    const std::map<std::string, std::string> files = Files(scratch);
    WriteText(scratch.File(kOutput), kOld);
    // The snapshot is taken after every input and the old output exist, so any file the failed run
    // leaves behind or removes makes the final comparison differ.
    const std::vector<std::string> before = scratch.Entries();

    std::vector<std::string> args = {"render"};
    // arg is taken by value so it can be replaced without touching the shared case.
    for (std::string arg : GetParam().args) {
        // "$OUT" is checked first, then the exact keys, then the "$DIR/" prefix. A "$DIR/" path is
        // not created, so "$DIR/in\tput\r.png" names a missing file.
        if (arg == "$OUT")
            arg = scratch.File(kOutput);
        else if (files.count(arg))
            arg = files.at(arg);
        else if (arg.rfind("$DIR/", 0) == 0)
            arg = scratch.File(arg.substr(5));
        args.push_back(arg);
    }
    const ToolResult run = RunVmhost(args, scratch);

    EXPECT_EQ(run.exit_code, GetParam().exit_code);
    EXPECT_EQ(run.out, "");
    // rfind from position 0 can only match at the start, so this checks that stderr begins with
    // "vmhost: ".
    EXPECT_EQ(run.err.rfind("vmhost: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
    // This is an assertion because the next line takes size() - 1, which wraps around on an empty
    // string.
    ASSERT_FALSE(run.err.empty());
    // The first newline must be the last character: exactly one line, ending in a newline.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "more than one line: " << run.err;
    // This holds for every case, including those whose -o names another path, since kOutput is
    // written beforehand each time.
    EXPECT_EQ(ReadText(scratch.File(kOutput)), kOld);
    // Matching the snapshot means no temporary or partial file remains and nothing was removed.
    EXPECT_EQ(scratch.Entries(), before);
}

// Test names come from ErrorCase::name, so each must be unique and made only of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Render, ErrorTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Errors, InfoOfAModuleWithoutEntryPoint)
{
    ScratchDir scratch;
    // "info" on the module without an entry point must fail with status 1 and print nothing to
    // stdout.
    const ToolResult run = RunVmhost({"info", VMHOST_NO_ENTRY_MODULE}, scratch);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find("lacks an entry point"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
}

// The probe fails at smart render only once it has been told of the change:
// the plain path and Premiere Pro render, and an existing output is replaced.
TEST(Errors, ProbeFailsOnlyWhereItWasToldTo)
{
    ScratchDir scratch;
    const std::string out = scratch.File(kOutput);
    for (const std::vector<std::string>& host :
         {std::vector<std::string>{"--plain"}, {"--host", "premiere"}}) {
        // The old text is written before each run, so a success shows up as that text replaced by
        // a PNG.
        WriteText(out, kOld);
        // -32768 is the lowest angle accepted, one side of the bound whose other side the error
        // cases probe; #ff8000 is the six-digit colour form.
        std::vector<std::string> args = {"render", VMHOST_PROBE_MODULE,    "-o",    out,
                                         "--set",  "Fail At=Smart Render", "--set", "Angle=-32768",
                                         "--set",  "Tint=#ff8000",         "--set", "Amount=-1"};
        args.insert(args.end(), host.begin(), host.end());
        const ToolResult run = RunVmhost(args, scratch);
        EXPECT_EQ(run.exit_code, 0) << run.err;
        // 512 is the expected width of the image made when no input is given.
        EXPECT_EQ(DecodePng(out).width, 512);
    }
    // Only the output remains: neither run leaves another file behind.
    EXPECT_EQ(scratch.Entries(), std::vector<std::string>{kOutput});
}

TEST(Errors, HelpGoesToStandardOutput)
{
    ScratchDir scratch;
    // Help must exit 0, print usage to stdout starting with the info form, and leave stderr empty.
    const ToolResult run = RunVmhost({"--help"}, scratch);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out.rfind("usage: vmhost info MODULE", 0), 0u);
    EXPECT_EQ(run.err, "");
}

} // namespace
} // namespace vmtest
