// vmhost's failures: one line on stderr, a non-zero exit, and no output file
// (an existing one is left as it was, and no temporary file stays behind).
#include "ImageFiles.h"
#include "ToolHarness.h"

#include <gtest/gtest.h>

namespace vmtest {
namespace {

struct ErrorCase {
    const char* name;
    std::vector<std::string>
        args;            // after "render"; $IN, $PNG, $EXR, $TEXT are files the test makes
    const char* message; // part of the error line
    int exit_code = 1;
};

void PrintTo(const ErrorCase& c, std::ostream* os)
{
    *os << c.name;
}

const std::string kOutput = "existing.png";
const std::string kOld = "the output before the run";

std::vector<ErrorCase> Cases()
{
    const std::string probe = VMHOST_PROBE_MODULE;
    const std::string out = "$OUT";
    return {
        {"MissingModule",
         {"/no/such/module.so", "-o", out},
         "cannot load module /no/such/module.so: no such file"},
        {"NotAModule", {"$TEXT", "-o", out}, "cannot load module"},
        {"NoEntryPoint", {VMHOST_NO_ENTRY_MODULE, "-o", out}, "lacks an entry point"},
        {"UnknownParameter",
         {"vmTestbed", "-o", out, "--set", "Strength=1"},
         "no parameter \"Strength\"; the effect has \"Mode\", \"Value\", \"Mix\""},
        {"UnknownChoice",
         {"vmTestbed", "-o", out, "--set", "Mode=Sideways"},
         "\"Mode\" has no choice \"Sideways\""},
        {"ChoiceNumberZero",
         {"vmTestbed", "-o", out, "--set", "Mode=0"},
         "\"Mode\" has no choice \"0\""},
        {"ChoiceNumberPastTheEnd",
         {"vmTestbed", "-o", out, "--set", "Mode=5"},
         "or a number from 1 to 4"},
        {"ChoiceNumberNotWhole",
         {"vmTestbed", "-o", out, "--set", "Mode=1.5"},
         "has no choice \"1.5\""},
        {"SliderAboveRange",
         {"vmTestbed", "-o", out, "--set", "Value=100.5"},
         "\"Value\" takes a number from 0 to 100, not \"100.5\""},
        {"SliderBelowRange",
         {"vmTestbed", "-o", out, "--set", "Mix=-0.01"},
         "\"Mix\" takes a number from 0 to 100"},
        {"SliderInfinite", {"vmTestbed", "-o", out, "--set", "Value=inf"}, "not \"inf\""},
        {"SliderNaN", {"vmTestbed", "-o", out, "--set", "Value=nan"}, "not \"nan\""},
        {"SliderNotANumber", {"vmTestbed", "-o", out, "--set", "Value=1.5x"}, "not \"1.5x\""},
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
         {"vmTestbed", "-o", out, "--host", "premiere", "--depth", "16"},
         "Premiere Pro has no 16-bit path",
         2},
        {"PremiereSmartRender",
         {"vmTestbed", "-o", out, "--host", "premiere", "--smart"},
         "Premiere Pro renders without smart render",
         2},
        {"UnreadableInput",
         {"vmTestbed", "-i", "/no/such/input.png", "-o", out},
         "cannot read /no/such/input.png"},
        {"InputNotAnImage", {"vmTestbed", "-i", "$TEXT", "-o", out}, "not a PNG or OpenEXR image"},
        {"TruncatedPng", {"vmTestbed", "-i", "$CUTPNG", "-o", out}, "cannot read"},
        {"TruncatedExr", {"vmTestbed", "-i", "$CUTEXR", "-o", out}, "cannot read"},
        {"UnsupportedOutput",
         {"vmTestbed", "-o", "$DIR/out.tif"},
         "the output must be a .png or .exr file",
         2},
        {"UnwritableOutput",
         {"vmTestbed", "-o", "/no/such/folder/out.png"},
         "cannot write /no/such/folder/out.png"},
        {"UnknownOption", {"vmTestbed", "-o", out, "--bits", "8"}, "unknown option --bits", 2},
        {"BadDepth", {"vmTestbed", "-o", out, "--depth", "12"}, "--depth takes 8, 16 or 32", 2},
        {"NoThreads", {"vmTestbed", "-o", out, "--threads", "0"}, "--threads takes 1 to", 2},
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

class ErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ErrorTest, OneLineNonZeroExitAndNothingWritten)
{
    ScratchDir scratch;
    WriteText(scratch.File("text.txt"), "not a module, not an image\n");
    vmcli::Image tiny(8, 8, vmcli::SampleType::U8);
    vmcli::WritePng(scratch.File("whole.png"), tiny, 3);
    WriteText(scratch.File("cut.png"), ReadText(scratch.File("whole.png")).substr(0, 60));
    vmcli::Image floats(8, 8, vmcli::SampleType::F32);
    vmcli::WriteExr(scratch.File("whole.exr"), floats, false);
    WriteText(scratch.File("cut.exr"), ReadText(scratch.File("whole.exr")).substr(0, 200));
    WriteText(scratch.File(kOutput), kOld);
    const std::vector<std::string> before = scratch.Entries();

    std::vector<std::string> args = {"render"};
    for (std::string arg : GetParam().args) {
        if (arg == "$OUT")
            arg = scratch.File(kOutput);
        else if (arg == "$TEXT")
            arg = scratch.File("text.txt");
        else if (arg == "$CUTPNG")
            arg = scratch.File("cut.png");
        else if (arg == "$CUTEXR")
            arg = scratch.File("cut.exr");
        else if (arg.rfind("$DIR/", 0) == 0)
            arg = scratch.File(arg.substr(5));
        args.push_back(arg);
    }
    const ToolResult run = RunVmhost(args, scratch);

    EXPECT_EQ(run.exit_code, GetParam().exit_code);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("vmhost: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "more than one line: " << run.err;
    EXPECT_EQ(ReadText(scratch.File(kOutput)), kOld);
    EXPECT_EQ(scratch.Entries(), before);
}

INSTANTIATE_TEST_SUITE_P(Render, ErrorTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Errors, InfoOfAModuleWithoutEntryPoint)
{
    ScratchDir scratch;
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
        WriteText(out, kOld);
        std::vector<std::string> args = {"render", VMHOST_PROBE_MODULE,    "-o",    out,
                                         "--set",  "Fail At=Smart Render", "--set", "Angle=-32768",
                                         "--set",  "Tint=#ff8000",         "--set", "Amount=-1"};
        args.insert(args.end(), host.begin(), host.end());
        const ToolResult run = RunVmhost(args, scratch);
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(vmcli::ReadImage(out).width, 512);
    }
    EXPECT_EQ(scratch.Entries(), std::vector<std::string>{kOutput});
}

TEST(Errors, HelpGoesToStandardOutput)
{
    ScratchDir scratch;
    const ToolResult run = RunVmhost({"--help"}, scratch);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out.rfind("usage: vmhost info MODULE", 0), 0u);
    EXPECT_EQ(run.err, "");
}

} // namespace
} // namespace vmtest
