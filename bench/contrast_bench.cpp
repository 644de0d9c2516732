// The contrast effect on a 1920x1080 frame, per colour mode and curve, at 8
// bits and float: rendered through the host on one thread and on four, beside
// the bare per-pixel maths in a plain loop. The counter gives the time per pixel.
#include "BiasCurves.h"
#include "ContrastParamIds.h"
#include "ContrastParams.h"
#include "Host.h"
#include "PixelConversions.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr A_long kWidth = 1920;
constexpr A_long kHeight = 1080;
constexpr size_t kPixelCount = size_t(kWidth) * kHeight;
constexpr double kPixels = double(kPixelCount);

// Arguments of every benchmark: colour mode and curve mode (1-based popup
// values), bits per channel, and for renders the host's threads.
enum Arg { kMode, kCurve, kBits, kThreads };

// Shown as time per pixel, e.g. "27.4ns".
void CountPixels(benchmark::State& state)
{
    state.counters["per_pixel"] = benchmark::Counter(
        kPixels * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Every gain off neutral, so each processed component costs a curve.
ContrastParams Settings(A_long mode, A_long curve)
{
    const CurveMode curveMode = curve == 2 ? Fast : Standard;
    return {0.3f, {0.7f, 0.35f, 0.8f, 0.6f}, mode - 1, Luminance, curveMode, 1.5f, 0.9f,
            curveMode == Fast ? biasFast : biasKPG};
}

float Channel(A_long x, A_long y, int c)
{
    return float((x * 29 + y * 13 + c * 71) % 256) * kInv255;
}

// A smooth gradient with some of everything.
void FillFrame(vmhost::World& world)
{
    for (A_long y = 0; y < kHeight; ++y)
        for (A_long x = 0; x < kWidth; ++x) {
            double argb[4];
            for (int c = 0; c < 4; ++c) {
                const double v = Channel(x, y, c);
                argb[c] = world.PixelLayout() == vmhost::Layout::ARGBFloat ? v : double(int(v * 255));
            }
            world.SetChannels(x, y, argb);
        }
}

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

void RenderThroughHost(benchmark::State& state)
{
    const auto module = vmhost::LoadModule(std::string(VM_MODULE_DIR) + "/vmLumaformPro" + VM_MODULE_SUFFIX);
    vmhost::Host host(*module);
    host.iterate_threads = int(state.range(kThreads));
    vmhost::Instance& instance = host.NewInstance();
    if (host.GlobalSetup() || host.ParamsSetup(instance) || host.SequenceSetup(instance)) {
        state.SkipWithError("set-up failed");
        return;
    }
    SetParams(instance, A_long(state.range(kMode)), A_long(state.range(kCurve)));
    const A_u_long format = state.range(kBits) == 8 ? PF_PixelFormat_ARGB32 : PF_PixelFormat_ARGB128;
    vmhost::World input(format, kWidth, kHeight), output(format, kWidth, kHeight);
    FillFrame(input);

    for (auto _ : state) {
        if (host.RenderFrame(instance, input, output)) state.SkipWithError("render failed");
        host.Calls().ClearLog();
    }
    CountPixels(state);
    host.SequenceSetdown(instance);
    host.GlobalSetdown();
}

void BareFloatLoop(benchmark::State& state)
{
    ContrastParams block = Settings(A_long(state.range(kMode)), A_long(state.range(kCurve)));
    RenderData rd{};
    rd.params = &block;
    std::vector<PF_PixelFloat> in(kPixelCount), out(kPixelCount);
    for (A_long y = 0; y < kHeight; ++y)
        for (A_long x = 0; x < kWidth; ++x)
            in[size_t(y) * kWidth + x] = {Channel(x, y, 0), Channel(x, y, 1), Channel(x, y, 2), Channel(x, y, 3)};

    for (auto _ : state) {
        for (size_t i = 0; i < in.size(); ++i) {
            out[i] = in[i];
            Process(0, 0, &out[i], &rd);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    CountPixels(state);
}

void Bare8BitLoop(benchmark::State& state)
{
    ContrastParams block = Settings(A_long(state.range(kMode)), A_long(state.range(kCurve)));
    RenderData rd{};
    rd.params = &block;
    std::vector<PF_Pixel> in(kPixelCount), out(kPixelCount);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = {A_u_char(i * 7), A_u_char(i * 13), A_u_char(i * 29), A_u_char(i * 71)};

    for (auto _ : state) {
        for (size_t i = 0; i < in.size(); ++i) {
            PF_PixelFloat working;
            UnpackARGB8(&in[i], &working);
            Process(0, 0, &working, &rd);
            PackARGB8(&working, &out[i]);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    CountPixels(state);
}

void BareLoop(benchmark::State& state)
{
    if (state.range(kBits) == 8)
        Bare8BitLoop(state);
    else
        BareFloatLoop(state);
}

} // namespace

BENCHMARK(RenderThroughHost)
    ->ArgNames({"mode", "curve", "bits", "threads"})
    ->ArgsProduct({{1, 2, 3, 4}, {1, 2}, {8, 32}, {1, 4}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BareLoop)
    ->ArgNames({"mode", "curve", "bits"})
    ->ArgsProduct({{1, 2, 3, 4}, {1, 2}, {8, 32}})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
