// The shell's plumbing on a 1920x1080 frame with a Process that changes
// nothing: each row routine and frame loop, single-threaded and through the
// host's threaded iterate, against a plain copy and a bare conversion loop.
#include "FrameBench.h"

extern "C" PF_Err EffectMain(PF_Cmd, PF_InData*, PF_OutData*, PF_ParamDef*[], PF_LayerDef*, void*);
extern "C" PF_Err PluginDataEntryFunction(PF_PluginDataPtr, PF_PluginDataCB, SPBasicSuite*,
                                          const char*, const char*);

namespace {

using namespace vmbench;

template <class Layout>
void BM_PassThrough(benchmark::State& state, vmhost::App app, A_u_long format)
{
    auto module = vmhost::LinkedModule(EffectMain, PluginDataEntryFunction);
    vmhost::Host host(*module, app);
    host.SetIterateThreads(int(state.range(0)));
    host.GlobalSetup();
    vmhost::Instance& instance = host.NewInstance();
    host.ParamsSetup(instance);
    host.SequenceSetup(instance);
    vmhost::World input(format, kWidth, kHeight), output(format, kWidth, kHeight);
    input.Fill(0x3C);
    const double copy = CopySeconds(input, output);
    const double bare = BareSeconds<Layout>(input, output, [](A_long, A_long, PF_PixelFloat&) {});
    RunFrames(state, copy, bare, [&] {
        if (host.RenderFrame(instance, input, output)) state.SkipWithError("render failed");
    });
    host.SequenceSetdown(instance);
    host.GlobalSetdown();
}

void Threads(benchmark::internal::Benchmark* b)
{
    b->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
}

void BM_Process8(benchmark::State& s)
{
    BM_PassThrough<LayoutARGB8>(s, vmhost::App::AfterEffects, PF_PixelFormat_ARGB32);
}
void BM_Process16(benchmark::State& s)
{
    BM_PassThrough<LayoutARGB16>(s, vmhost::App::AfterEffects, PF_PixelFormat_ARGB64);
}
void BM_ProcessFloat(benchmark::State& s)
{
    BM_PassThrough<LayoutARGBFloat>(s, vmhost::App::AfterEffects, PF_PixelFormat_ARGB128);
}
void BM_ProcessRowsBGRA8(benchmark::State& s)
{
    BM_PassThrough<LayoutBGRA8>(s, vmhost::App::Premiere, PrPixelFormat_BGRA_4444_8u);
}
void BM_ProcessRowsBGRAFloat(benchmark::State& s)
{
    BM_PassThrough<LayoutBGRAFloat>(s, vmhost::App::Premiere, PrPixelFormat_BGRA_4444_32f);
}

BENCHMARK(BM_Process8)->Apply(Threads);
BENCHMARK(BM_Process16)->Apply(Threads);
BENCHMARK(BM_ProcessFloat)->Apply(Threads);
// The Premiere Pro loops run on the calling thread whatever the host offers.
BENCHMARK(BM_ProcessRowsBGRA8)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ProcessRowsBGRAFloat)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
