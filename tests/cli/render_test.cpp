// vmhost end to end: info and renders of every built module, each compared
// with what the host library gives for the same frame.
#include "Chart.h"
#include "HostPixels.h"
#include "HostTest.h"
#include "ImageBytes.h"
#include "ImageFiles.h"
#include "ParamValues.h"
#include "TestEffect.h"
#include "ToolHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace vmtest {
namespace {

using vmhost::App;
using vmhost::RenderPath;

// ------------------------------------------------------------------ info

class InfoTest : public ::testing::TestWithParam<std::string> {};

TEST_P(InfoTest, ShowsRegistrationGlobalSetupAndEveryParameter)
{
    // The host library is driven directly, in the order register, global setup, new instance,
    // params setup, about, global setdown, to get the reference values the vmhost info output must
    // show.
    auto module = vmhost::LoadModule(ModulePath(GetParam()));
    vmhost::Host host(*module);
    ASSERT_EQ(host.RegisterModule(), PF_Err_NONE);
    PF_OutData global{};
    ASSERT_EQ(host.GlobalSetup(&global), PF_Err_NONE);
    vmhost::Instance& instance = host.NewInstance();
    ASSERT_EQ(host.ParamsSetup(instance), PF_Err_NONE);
    std::string about;
    ASSERT_EQ(host.About(&about), PF_Err_NONE);
    ASSERT_EQ(host.GlobalSetdown(), PF_Err_NONE);

    ScratchDir scratch;
    const ToolResult run = RunVmhost({"info", ToolModule(GetParam())}, scratch);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const vmhost::Registration& r = host.Registered();
    // Sixteen bytes hold the longest form, "(0xFFFFFFFF)" plus its terminator; the trailing space
    // after each flag value stops a short value such as 0x1 from matching as the prefix of 0x10.
    char hex[3][16];
    std::snprintf(hex[0], sizeof hex[0], "(0x%X)", unsigned(global.my_version));
    std::snprintf(hex[1], sizeof hex[1], "0x%X ", unsigned(global.out_flags));
    std::snprintf(hex[2], sizeof hex[2], "0x%X ", unsigned(global.out_flags2));
    // Each expected line is searched for anywhere in the output, so their order is not checked
    // here, unlike the parameters below.
    const std::string lines[] = {
        "name         " + r.name + "\n",
        "match name   " + r.match_name + "\n",
        "category     " + r.category + "\n",
        "entry point  " + r.entry_point + "\n",
        "kind         eFKT (0x65464B54)\n",
        "API version  " + std::to_string(r.api_major) + "." + std::to_string(r.api_minor) + "\n",
        "reserved     " + std::to_string(r.reserved) + "\n",
        std::string(hex[0]) + "\n",
        "out flags    " + std::string(hex[1]),
        "out flags 2  " + std::string(hex[2]),
        "about        " + about.substr(0, about.find('\r')),
    };
    for (const std::string& line : lines)
        EXPECT_NE(run.out.find(line), std::string::npos) << line;

    // Every parameter, by index and name, in order.
    size_t at = 0;
    const std::vector<PF_ParamDef>& defs = instance.Definitions();
    // Index 0 is skipped and is not listed as a parameter.
    for (size_t i = 1; i < defs.size(); ++i) {
        // For example, index 3 named Mix must appear as two spaces, "3", two spaces and "Mix" in
        // quotes.
        const std::string entry =
            "  " + std::to_string(i) + "  \"" + vmcli::ParamName(defs[i]) + "\"";
        at = run.out.find(entry, at);
        EXPECT_NE(at, std::string::npos) << entry;
        if (defs[i].param_type == PF_Param_POPUP) {
            for (const std::string& choice : vmcli::PopupChoices(defs[i]))
                EXPECT_NE(run.out.find("\"" + choice + "\"", at), std::string::npos) << choice;
        }
    }
}

// gtest takes each module name as the test name, so it must contain only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Modules, InfoTest, ::testing::ValuesIn(BuiltModules()),
                         [](const auto& info) { return info.param; });

// ------------------------------------------------------------------ the chart

struct RenderCase {
    std::string module;
    App app;
    int depth;
    RenderPath path;
    // When empty, OutputName picks the file by depth.
    std::string output = "";            // the output's name, when not the one that keeps the depth
    // The sets and the set callback must describe the same values, because the first reaches
    // vmhost and the second reaches the library render.
    std::vector<std::string> sets = {}; // --set arguments, and the same by the host library
    ParamSetter set = {};
};

std::string CaseName(const RenderCase& c)
{
    // For a module M rendered for AE on the smart path at 32 bits into "out.png", this gives
    // "M_ae_smart_32_to_png". A name without a dot gives npos + 1 == 0, so the whole name is used.
    return c.module + (c.app == App::Premiere ? "_premiere" : "_ae") +
           (c.path == RenderPath::Smart ? "_smart_" : "_plain_") + std::to_string(c.depth) +
           (c.output.empty() ? "" : "_to_" + c.output.substr(c.output.rfind('.') + 1));
}

// gtest prints a parameter through PrintTo, so failures show the case name instead of raw bytes.
void PrintTo(const RenderCase& c, std::ostream* os)
{
    *os << CaseName(c);
}

std::vector<RenderCase> ChartCases()
{
    // Each module gets six After Effects cases (three depths times two paths) and two Premiere
    // cases, which are always plain; one extra case is added after the loop.
    std::vector<RenderCase> cases;
    for (const std::string& module : BuiltModules()) {
        for (int depth : {8, 16, 32})
            for (RenderPath path : {RenderPath::Smart, RenderPath::Plain})
                cases.push_back({module, App::AfterEffects, depth, path});
        for (int depth : {8, 32})
            cases.push_back({module, App::Premiere, depth, RenderPath::Plain});
    }
    // Floats into a 16-bit PNG: the scaled chart reaches 1.5, which must clamp.
    cases.push_back({kTestbed,
                     App::AfterEffects,
                     32,
                     RenderPath::Smart,
                     "out.png",
                     {"Mode=Scale", "Value=1.5"},
                     [](vmhost::Host&, vmhost::Instance& inst) {
                         // Popup values count from 1, as OffDefault also assumes, so choice kScale
                         // is set as kScale + 1.
                         inst.SetPopup(testbed::kModeParam, testbed::kScale + 1);
                         inst.SetFloat(testbed::kValueParam, 1.5);
                     }});
    return cases;
}

// 8 and 16 bits survive a PNG of their depth exactly; floats need OpenEXR.
std::string OutputName(const RenderCase& c)
{
    if (!c.output.empty()) return c.output;
    // Depth 32 writes EXR; 8 and 16 write PNG.
    return c.depth == 32 ? "out.exr" : "out.png";
}

// A host channel as a 16-bit PNG sample, by the rule vmhost promises: 16-bit
// channels rescaled to 0..65535 rounding halves up, floats clamped to 0..1
// (NaN to 0) and rounded.
long PngSample16(double channel, int depth)
{
    // A 16-bit host channel is an integer level, which is rescaled by the shared helper.
    if (depth == 16) return SampleOf16BitHostLevel(long(channel));
    // This catches NaN, zero and negatives alike, since every comparison with NaN is false.
    if (!(channel > 0)) return 0;
    // For example, 0.5 * 65535 = 32767.5 rounds to 32768, and 1.5 clamps to 65535.
    return channel < 1 ? std::lround(channel * 65535) : 65535;
}

// A render deeper than 8 bits written as a PNG: 16 bits a sample, each the
// world's channel by PngSample16; alpha only when some pixel is not opaque.
void ExpectSixteenBitPng(const std::string& file, const vmhost::World& world)
{
    const Decoded image = DecodePng(file);
    ASSERT_EQ(image.bit_depth, 16);
    ASSERT_EQ(image.width, world.Width());
    ASSERT_EQ(image.height, world.Height());
    // Any layout other than ARGB16 is treated as float channels.
    const int depth = world.PixelLayout() == vmhost::Layout::ARGB16 ? 16 : 32;
    bool opaque = true;
    long mismatches = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            double argb[4];
            world.GetChannels(x, y, argb);
            // The world gives ARGB order and the PNG holds RGBA, so alpha moves last.
            const long expected[4] = {PngSample16(argb[1], depth), PngSample16(argb[2], depth),
                                      PngSample16(argb[3], depth), PngSample16(argb[0], depth)};
            // This stays true only if every pixel's alpha is 65535.
            opaque = opaque && expected[3] == 65535;
            // Samples are row-major with `channels` values per pixel; with three channels, alpha
            // is never compared.
            const double* p = &image.samples[(size_t(y) * image.width + x) * image.channels];
            // Every mismatch is counted, but only the first five are reported, to keep the log
            // short.
            for (int c = 0; c < image.channels; ++c)
                if (p[c] != double(expected[c]) && mismatches++ < 5)
                    ADD_FAILURE() << file << " (" << x << ", " << y << ") sample " << c
                                  << " (rgba): " << p[c] << ", expected " << expected[c];
        }
    EXPECT_EQ(mismatches, 0) << file;
    // The channel count is checked after all pixels, because it depends on whether any pixel was
    // transparent.
    EXPECT_EQ(image.channels, opaque ? 3 : 4) << file;
}

std::vector<std::string> HostArgs(const RenderCase& c)
{
    std::vector<std::string> args = {"--depth", std::to_string(c.depth)};
    // Premiere cases get no path flag, so their RenderPath is not passed to vmhost.
    if (c.app == App::Premiere)
        args.insert(args.end(), {"--host", "premiere"});
    else
        args.push_back(c.path == RenderPath::Smart ? "--smart" : "--plain");
    return args;
}

class ChartTest : public ::testing::TestWithParam<RenderCase> {};

TEST_P(ChartTest, MatchesTheHostLibrary)
{
    const RenderCase& c = GetParam();
    ScratchDir scratch;
    const std::string output = scratch.File(OutputName(c));
    std::vector<std::string> args = {"render", ToolModule(c.module), "-o", output};
    for (const std::string& a : HostArgs(c))
        args.push_back(a);
    for (const std::string& s : c.sets)
        args.insert(args.end(), {"--set", s});
    const ToolResult run = RunVmhost(args, scratch);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "");

    // The same module, host, depth and path are rendered in process, with the case's setter
    // applied, as the reference.
    const auto expected = RenderWithLibrary(c.module, c.app, c.depth, c.path, "", c.set);
    // A render deeper than 8 bits written to PNG is checked sample by sample at 16 bits; every
    // other output is compared at the case's depth.
    if (c.depth > 8 && output.ends_with(".png"))
        ExpectSixteenBitPng(output, *expected);
    else
        ExpectFileHolds(output, *expected, c.depth);
}

INSTANTIATE_TEST_SUITE_P(Modules, ChartTest, ::testing::ValuesIn(ChartCases()),
                         [](const auto& info) { return CaseName(info.param); });

// The demo's picture of the chart is the film process at mix 0, which leaves
// every pixel as it was.
TEST(ChartPicture, FilmProcessAtMixZeroLeavesTheChartAsItIs)
{
    ScratchDir scratch;
    const std::string output = scratch.File("chart.png");
    const ToolResult run =
        RunVmhost({"render", "vmTintara", "-o", output, "--set", "Mix=0"}, scratch);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    // The expected picture is the chart itself in the ARGB32 format, compared at 8 bits.
    ExpectFileHolds(output, *vmcli::ChartWorld(PF_PixelFormat_ARGB32), 8);
}

// ------------------------------------------------------------------ parameters by name

// A value of each parameter away from its default: the last choice, three
// quarters up the valid range, 90 degrees, a colour; as text for vmhost and
// as the host library sets it.
struct Setting {
    std::string text;
    // The value the library render sets through SetValue; its other fields are copied from the
    // definition.
    PF_ParamDef value;
};

Setting OffDefault(const PF_ParamDef& def)
{
    PF_ParamDef value = def;
    char text[64] = "";
    switch (def.param_type) {
    case PF_Param_POPUP:
        // The last choice is num_choices, because popups count from 1; PopupChoices(def).back()
        // gives its text.
        value.u.pd.value = def.u.pd.num_choices;
        return {vmcli::PopupChoices(def).back(), value};
    case PF_Param_FLOAT_SLIDER: {
        const PF_FloatSliderDef& s = def.u.fs_d;
        // The difference is taken in double; for example, a valid range of 0..2 gives 1.5.
        value.u.fs_d.value = s.valid_min + 0.75 * (double(s.valid_max) - s.valid_min);
        // %.17g prints enough digits for a double to read back exactly, so vmhost parses the same
        // value the library is given.
        std::snprintf(text, sizeof text, "%.17g", value.u.fs_d.value);
        return {text, value};
    }
    case PF_Param_ANGLE:
        // Angles are 16.16 fixed point, so 90 degrees is 90 << 16 = 5898240.
        value.u.ad.value = 90 << 16;
        return {"90", value};
    case PF_Param_COLOR:
        value.u.cd.value = PF_Pixel{0xC0, 0x60, 0x40, 0x20};
        // The text lists the four bytes in the order the PF_Pixel initializer gives them.
        return {"#C0604020", value};
    default:
        // ADD_FAILURE does not stop the test, and the empty text is still passed on as "Name=".
        ADD_FAILURE() << "no test value for type " << def.param_type;
        return {"", value};
    }
}

class ParamsByNameTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ParamsByNameTest, EveryParameterSetByNameMatchesTheHostLibrary)
{
    const std::string& module = GetParam();
    auto loaded = vmhost::LoadModule(ModulePath(module));
    vmhost::Host host(*loaded);
    ASSERT_EQ(host.GlobalSetup(), PF_Err_NONE);
    vmhost::Instance& instance = host.NewInstance();
    ASSERT_EQ(host.ParamsSetup(instance), PF_Err_NONE);
    ASSERT_EQ(host.GlobalSetdown(), PF_Err_NONE);
    // All definitions are read once from a setup-only instance and then drive both the vmhost
    // arguments and the library setter.
    const std::vector<PF_ParamDef> defs = instance.Definitions();

    ScratchDir scratch;
    const std::string output = scratch.File("out.exr");
    std::vector<std::string> args = {"render", ToolModule(module), "-o", output, "--depth", "32"};
    // Every parameter is set in a single run, so the comparison covers them all together.
    for (size_t i = 1; i < defs.size(); ++i)
        args.insert(args.end(),
                    {"--set", vmcli::ParamName(defs[i]) + "=" + OffDefault(defs[i]).text});
    const ToolResult run = RunVmhost(args, scratch);
    ASSERT_EQ(run.exit_code, 0) << run.err;

    const auto expected = RenderWithLibrary(
        module, App::AfterEffects, 32, RenderPath::Smart, "",
        [&](vmhost::Host& h, vmhost::Instance& inst) {
            for (size_t i = 1; i < defs.size(); ++i) {
                inst.SetValue(PF_ParamIndex(i), OffDefault(defs[i]).value);
                // Parameters flagged SUPERVISE also get the user-changed call after their value is
                // set, and that call must succeed.
                if (defs[i].flags & PF_ParamFlag_SUPERVISE) {
                    EXPECT_EQ(h.UserChangedParam(inst, PF_ParamIndex(i)), PF_Err_NONE);
                }
            }
        });
    ExpectFileHolds(output, *expected, 32);
}

INSTANTIATE_TEST_SUITE_P(Modules, ParamsByNameTest, ::testing::ValuesIn(BuiltModules()),
                         [](const auto& info) { return info.param; });

// ------------------------------------------------------------------ the test effect

TEST(TestbedRender, ChoiceByNumberEqualsChoiceByText)
{
    ScratchDir scratch;
    const std::string by_text = scratch.File("text.png");
    const std::string by_number = scratch.File("number.png");
    const std::string testbed = ToolModule(kTestbed);
    ASSERT_EQ(
        RunVmhost({"render", testbed, "-o", by_text, "--set", "Mode=Scale", "--set", "Value=0.5"},
                  scratch)
            .exit_code,
        0);
    // Choice 4 by number, the value 0.5 written as "+5e-1" and a single thread must give a file
    // byte-identical to the run that names the choice by text.
    ASSERT_EQ(RunVmhost({"render", testbed, "-o", by_number, "--set", "Mode=4", "--set",
                         "Value=+5e-1", "--threads", "1"},
                        scratch)
                  .exit_code,
              0);
    EXPECT_EQ(ReadText(by_text), ReadText(by_number));
    const auto expected =
        RenderWithLibrary(kTestbed, App::AfterEffects, 8, RenderPath::Smart, "",
                          [](vmhost::Host&, vmhost::Instance& inst) {
                              inst.SetPopup(testbed::kModeParam, testbed::kScale + 1);
                              inst.SetFloat(testbed::kValueParam, 0.5);
                          });
    // Since the two files are equal, checking one of them against the library covers both.
    ExpectFileHolds(by_number, *expected, 8);
}

} // namespace
} // namespace vmtest
