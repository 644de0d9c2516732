// Frames rendered through the host at every depth and pixel layout, alone and
// side by side: each must be what Process makes of every input pixel.
#include "ContrastTest.h"
#include "PixelConversions.h"

#include <atomic>
#include <thread>

using namespace contrast_test;
using namespace vmhost;
using vmtest::FillInput;

namespace {

// Settings as the user would make them; popup values are 1-based.
struct Look {
    // Popup fields are 1-based like the host's. Gain, boost and mix are slider values, and Apply
    // turns hueDegrees into a 16.16 angle.
    const char* name;
    A_long colorMode, inputChannel, curveMode;
    double gain; // the first gain slider; the others step away from it
    double boost, mix, hueDegrees;
};
// There is one look per colour model, so each model is rendered at every depth and layout. The mix
// of 70 and 90 and the boost of 1.5 also exercise partial strength.
const Look kLooks[] = {
    {"All RGB by luminance", 1, 1, 1, 40, 0.5, 100, 0},
    {"RGBA by red, fast, mixed", 2, 2, 2, -60, 0.2, 70, 0},
    {"HSL with a hue shift", 3, 1, 1, 25, 0, 100, 135},
    {"YIQ by green, fast, boosted", 4, 3, 2, 55, 1.5, 90, 0},
};

// Sets every parameter from the look, so a look applied after another leaves nothing of the
// earlier one behind.
void Apply(Instance& instance, const Look& look)
{
    instance.SetPopup(kColorModeParam, look.colorMode);
    instance.SetPopup(kInputChannelParam, look.inputChannel);
    instance.SetPopup(kCurveModeParam, look.curveMode);
    for (PF_ParamIndex i = kFirstModelParam; i <= kLastModelParam; ++i) {
        // Each model slider steps 17 further from the first and is folded by 200 to stay within
        // -100 to 100. For example, gain 55 at the fifth slider gives 123 and then -77. The hue
        // slot is counted in the stepping but skipped, since it takes an angle.
        const double stepped = look.gain + 17.0 * (i - kFirstModelParam);
        if (i != kHueShiftParam) instance.SetFloat(i, stepped > 100 ? stepped - 200 : stepped);
    }
    instance.SetAngle(kHueShiftParam, PF_Fixed(look.hueDegrees * 65536));
    instance.SetFloat(kBoostParam, look.boost);
    instance.SetFloat(kMixParam, look.mix);
}

bool IsFloat(Layout layout)
{
    return layout == Layout::ARGBFloat || layout == Layout::BGRAFloat;
}

// Floats go this far below 0 and above 1, where the effect clamps.
constexpr double kFloatMargin = 0.125;

// Turns stored channel values into the floats Process takes: 16-bit values are scaled by
// kInv32768, 8-bit values by kInv255, and floats pass unchanged.
PF_PixelFloat Unpack(Layout layout, const double argb[4])
{
    float f[4];
    for (int c = 0; c < 4; ++c) {
        const float v = float(argb[c]);
        f[c] = layout == Layout::ARGB16 ? v * kInv32768 : IsFloat(layout) ? v : v * kInv255;
    }
    return {f[0], f[1], f[2], f[3]};
}

// Brings a float result back to the output's stored units through StoreChannel, so the comparison
// is made at the output depth.
double Pack(Layout layout, float v)
{
    if (layout == Layout::ARGB16) return StoreChannel<A_u_short, 32768>(v);
    if (IsFloat(layout)) return v;
    return StoreChannel<A_u_char, 255>(v);
}

// Pixels of output that differ from Process applied to input with the
// instance's current values.
long Mismatches(const Instance& instance, const World& input, const World& output)
{
    Records records(instance);
    ContrastParams block{};
    Assign(records, &block);
    long wrong = 0;
    for (A_long y = 0; y < output.Height(); ++y)
        for (A_long x = 0; x < output.Width(); ++x) {
            double in[4], out[4];
            input.GetChannels(x, y, in);
            output.GetChannels(x, y, out);
            const PF_PixelFloat p = RunProcess(block, Unpack(input.PixelLayout(), in));
            const float expected[4] = {p.alpha, p.red, p.green, p.blue};
            for (int c = 0; c < 4; ++c) {
                const double e = Pack(output.PixelLayout(), expected[c]);
                if (!SameFloat(float(out[c]), float(e))) ++wrong;
            }
        }
    return wrong;
}

std::unique_ptr<World> RenderedFrame(Host& host, Instance& instance, const World& input,
                                     RenderPath path, WorldOptions options = {})
{
    // The output is filled with 0x77 before rendering, so a pixel the render never wrote shows up
    // as a mismatch, and the world's guards are checked afterward.
    auto output = std::make_unique<World>(input.Format(), input.Width(), input.Height(), options);
    output->Fill(0x77);
    EXPECT_EQ(host.RenderFrame(instance, const_cast<World&>(input), *output, path), PF_Err_NONE);
    EXPECT_TRUE(output->GuardsIntact());
    return output;
}

using RenderTest = ContrastHostTest;

TEST_F(RenderTest, AfterEffectsAtEveryDepth)
{
    Host& host = StartHost();
    Instance& instance = NewInstance();
    // Renders work on a block of their own and never write the sequence data.
    std::memset(&SequenceBlock(instance), 0x5A, sizeof(ContrastParams));
    for (A_u_long format : {PF_PixelFormat_ARGB32, PF_PixelFormat_ARGB64, PF_PixelFormat_ARGB128}) {
        // Odd width and height, row padding and a bottom-up output mean the render must honour
        // both the row stride and the row order.
        World input(format, 33, 17, {.row_padding = 12});
        FillInput(input, kFloatMargin);
        for (RenderPath path : {RenderPath::Smart, RenderPath::Plain})
            for (const Look& look : kLooks) {
                SCOPED_TRACE(::testing::Message()
                             << format << (path == RenderPath::Smart ? " smart " : " plain ")
                             << look.name);
                Apply(instance, look);
                const auto output = RenderedFrame(host, instance, input, path, {.bottom_up = true});
                EXPECT_EQ(Mismatches(instance, input, *output), 0);
            }
    }
    // Every byte of the sequence block must still hold 0x5A after all the renders.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&SequenceBlock(instance));
    for (size_t i = 0; i < sizeof(ContrastParams); ++i)
        EXPECT_EQ(bytes[i], 0x5A) << i;
}

TEST_F(RenderTest, PremiereInItsThreeFormats)
{
    Host& host = StartHost(App::Premiere);
    Instance& instance = NewInstance();
    // Premiere renders are checked on the plain path only, in 8-bit BGRA and the two float BGRA
    // formats.
    for (A_u_long format : {PrPixelFormat_BGRA_4444_8u, PrPixelFormat_BGRA_4444_32f,
                            PrPixelFormat_BGRA_4444_32f_Linear}) {
        World input(format, 31, 19, {.row_padding = 4});
        FillInput(input, kFloatMargin);
        for (const Look& look : kLooks) {
            SCOPED_TRACE(::testing::Message() << format << " " << look.name);
            Apply(instance, look);
            const auto output = RenderedFrame(host, instance, input, RenderPath::Plain);
            EXPECT_EQ(Mismatches(instance, input, *output), 0);
        }
    }
}

// Instances with different settings render at the same time, each on several
// threads, while parameter-UI commands between the rounds rewrite the colour
// model of their sequence data: every frame equals the one rendered alone.
TEST_F(RenderTest, ConcurrentRendersEqualRendersAlone)
{
    Host& host = StartHost();
    constexpr int kRounds = 3;
    constexpr int kRendersPerRound = 2;
    struct Job {
        Instance* instance;
        std::unique_ptr<World> input, alone;
    };
    // There is one format per look, in kLooks order.
    const A_u_long formats[] = {PF_PixelFormat_ARGB128, PF_PixelFormat_ARGB32,
                                PF_PixelFormat_ARGB64, PF_PixelFormat_ARGB128};
    std::vector<Job> jobs;
    for (size_t i = 0; i < std::size(kLooks); ++i) {
        Job job{&NewInstance(), std::make_unique<World>(formats[i], 64, 48), nullptr};
        Apply(*job.instance, kLooks[i]);
        FillInput(*job.input, kFloatMargin);
        // This is the reference frame each concurrent render must match, and it is first checked
        // against Process itself.
        job.alone = RenderedFrame(host, *job.instance, *job.input, RenderPath::Smart);
        EXPECT_EQ(Mismatches(*job.instance, *job.input, *job.alone), 0) << kLooks[i].name;
        jobs.push_back(std::move(job));
    }

    // Atomic because every job's thread increments it. A failed render or a frame that differs
    // from the reference counts once.
    std::atomic<long> failures{0};
    for (int round = 0; round < kRounds; ++round) {
        std::vector<std::thread> threads;
        for (Job& job : jobs)
            threads.emplace_back([&host, &job, &failures] {
                for (int r = 0; r < kRendersPerRound; ++r) {
                    World output(job.input->Format(), job.input->Width(), job.input->Height());
                    const PF_Err err = host.RenderFrame(*job.instance, *job.input, output);
                    if (err || !output.SamePixels(*job.alone)) ++failures;
                }
            });
        // All renders of a round finish before the UI commands are sent, so commands and renders
        // never overlap.
        for (std::thread& t : threads)
            t.join();

        for (size_t i = 0; i < jobs.size(); ++i) {
            Instance& instance = *jobs[i].instance;
            EXPECT_EQ(host.UserChangedParam(instance, kColorModeParam), PF_Err_NONE);
            EXPECT_EQ(host.UpdateParamsUI(instance), PF_Err_NONE);
            // A colour model other than the one the instance renders in.
            ParamList params(instance);
            // For rounds 0 to 2, (i + 1 + round) % 4 + 1 never equals look i's own mode i + 1. For
            // example, look 0 in round 0 gets 2.
            params.records[kColorModeParam].u.pd.value = A_long((i + 1 + round) % 4 + 1);
            PF_OutData out{};
            EXPECT_EQ(host.Send(PF_Cmd_UPDATE_PARAMS_UI, &instance, out, params.Get()),
                      PF_Err_NONE);
        }
    }
    EXPECT_EQ(failures, 0);
}

} // namespace
