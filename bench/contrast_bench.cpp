// The contrast effect on a 1920x1080 frame, per colour mode and curve, at 8
// bits and float: rendered through the host on one thread and on four, beside
// the bare per-pixel maths (conversions and Process) in a plain loop and a
// plain copy, measured in the same run.
#include "BiasCurves.h"
#include "ContrastParams.h"
#include "FrameBench.h"

extern "C" PF_Err EffectMain(PF_Cmd, PF_InData*, PF_OutData*, PF_ParamDef*[], PF_LayerDef*, void*);
extern "C" PF_Err PluginDataEntryFunction(PF_PluginDataPtr, PF_PluginDataCB, SPBasicSuite*,
                                          const char*, const char*);

namespace {

using namespace contrast;
using namespace vmbench;

// Arguments: colour mode and curve mode (1-based popup values), the host's threads.
enum Arg { kMode, kCurve, kThreads };

// Every gain off neutral, so each processed component costs a curve.
void SetParams(vmhost::Instance& instance, A_long mode, A_long curve)
{
    instance.SetPopup(kColorModeParam, mode);
    instance.SetPopup(kCurveModeParam, curve);
    for (PF_ParamIndex i = kFirstModelParam; i <= kLastModelParam; ++i)
        if (i != kHueShiftParam) instance.SetFloat(i, 40.0 - 7.0 * i);
    instance.SetAngle(kHueShiftParam, 90 << 16);
    instance.SetFloat(kBoostParam, 0.25);
    instance.SetFloat(kMixParam, 90.0);
}

// A gradient with some of everything, as the host holds channels.
void FillFrame(vmhost::World& world)
{
    const bool is_float = world.PixelLayout() == vmhost::Layout::ARGBFloat;
    for (A_long y = 0; y < kHeight; ++y)
        for (A_long x = 0; x < kWidth; ++x) {
            double argb[4];
            for (int c = 0; c < 4; ++c) {
                const int v = (x * 29 + y * 13 + c * 71) % 256;
                argb[c] = is_float ? v / 255.0 : v;
            }
            world.SetChannels(x, y, argb);
        }
}

// What a render's ParamsAssign makes of the instance's values, for the bare loop.
ContrastParams BlockOf(A_long mode, A_long curve)
{
    return {.hueShift = 0.25f,
            .gain = {0.7f, 0.35f, 0.8f, 0.6f},
            .colorMode = mode - 1,
            .inputChannel = Luminance,
            .curveMode = curve - 1,
            .boost = 1.5f,
            .mix = 0.9f,
            .curve = curve == 2 ? biasFast : biasKPG};
}

template <class Layout> void BM_Contrast(benchmark::State& state, A_u_long format)
{
    const A_long mode = A_long(state.range(kMode)), curve = A_long(state.range(kCurve));
    auto module = vmhost::LinkedModule(EffectMain, PluginDataEntryFunction);
    vmhost::Host host(*module);
    host.SetIterateThreads(int(state.range(kThreads)));
    host.GlobalSetup();
    vmhost::Instance& instance = host.NewInstance();
    host.ParamsSetup(instance);
    host.SequenceSetup(instance);
    SetParams(instance, mode, curve);
    vmhost::World input(format, kWidth, kHeight), output(format, kWidth, kHeight);
    FillFrame(input);
    const double copy = CopySeconds(input, output);
    ContrastParams block = BlockOf(mode, curve);
    RenderData rd{};
    rd.params = &block;
    const double bare = BareSeconds<Layout>(
        input, output, [&](A_long x, A_long y, PF_PixelFloat& p) { Process(x, y, &p, &rd); });
    RunFrames(state, copy, bare, [&] {
        if (host.RenderFrame(instance, input, output)) state.SkipWithError("render failed");
        host.Calls().ClearLog();
    });
    host.SequenceSetdown(instance);
    host.GlobalSetdown();
}

void BM_Contrast8(benchmark::State& s)
{
    BM_Contrast<LayoutARGB8>(s, PF_PixelFormat_ARGB32);
}
void BM_ContrastFloat(benchmark::State& s)
{
    BM_Contrast<LayoutARGBFloat>(s, PF_PixelFormat_ARGB128);
}

void Settings(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"mode", "curve", "threads"})
        ->ArgsProduct({{1, 2, 3, 4}, {1, 2}, {1, 4}})
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

BENCHMARK(BM_Contrast8)->Apply(Settings);
BENCHMARK(BM_ContrastFloat)->Apply(Settings);

} // namespace

BENCHMARK_MAIN();
