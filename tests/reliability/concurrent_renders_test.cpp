// Several instances of each module rendering many frames at once, at
// different settings and depths, on several threads, with parameter-UI
// commands in between: every frame equals the same frame rendered alone.
#include "ModuleCatalog.h"

#include <atomic>
#include <thread>

using namespace vmhost;
using namespace vmtest;

namespace {

// Three instances, each keyframed at four times with a frame per pixel format at each time, give
// 36 frames.
constexpr int kInstances = 3;
constexpr int kTimes = 4;

// Makes the variant's settings the instance's values at time t.
void Keyframe(Instance& instance, const CatalogModule& module, A_long t, int variant)
{
    // Saves every current value, applies the variant, copies the result as keyframes at t, then
    // restores the saved values. The variant then exists only as keyframes, and the next variant
    // starts from the same static values.
    const size_t count = instance.Definitions().size();
    std::vector<PF_ParamDef> saved;
    for (size_t i = 0; i < count; ++i)
        saved.push_back(instance.Value(PF_ParamIndex(i)));
    module.settings(instance, variant);
    // Index 0 is skipped. It is the input layer, not a value the settings change.
    for (size_t i = 1; i < count; ++i)
        instance.SetValueAt(PF_ParamIndex(i), t, instance.Value(PF_ParamIndex(i)));
    for (size_t i = 1; i < count; ++i)
        instance.SetValue(PF_ParamIndex(i), saved[i]);
}

// One frame rendered twice: alone before the threads start, and together while they run.
struct Frame {
    Instance* instance;
    A_long time;
    std::unique_ptr<World> input, alone, together;
};

struct Param {
    CatalogModule module;
    App app;
};

void PrintTo(const Param& p, std::ostream* os)
{
    *os << p.module.name << (p.app == App::Premiere ? " in Premiere Pro" : " in After Effects");
}

class ConcurrentRenders : public testing::TestWithParam<Param> {};

TEST_P(ConcurrentRenders, EachFrameEqualsItsRenderAlone)
{
    const CatalogModule& module = GetParam().module;
    const App app = GetParam().app;
    auto loaded = LoadModule(ModulePath(module.name));
    Host host(*loaded, app);
    // Three iterate threads run within each render, beside the four render threads and the UI
    // thread below.
    host.SetIterateThreads(3);
    ASSERT_EQ(host.GlobalSetup(), PF_Err_NONE);

    std::vector<Instance*> instances;
    std::vector<Frame> frames;
    for (int n = 0; n < kInstances; ++n) {
        Instance& instance = host.NewInstance();
        ASSERT_EQ(host.ParamsSetup(instance), PF_Err_NONE);
        ASSERT_EQ(host.SequenceSetup(instance), PF_Err_NONE);
        instances.push_back(&instance);
        for (A_long t = 0; t < kTimes; ++t) {
            // Variant n * kTimes + t differs for every instance and time, running 0 to 11.
            Keyframe(instance, module, t, n * kTimes + int(t));
            for (A_u_long format : FrameFormats(app)) {
                Frame f{&instance, t, std::make_unique<World>(format, 33, 17),
                        std::make_unique<World>(format, 33, 17),
                        std::make_unique<World>(format, 33, 17)};
                for (A_long y = 0; y < 17; ++y)
                    for (A_long x = 0; x < 33; ++x) {
                        // The channel maximum follows the pixel size: 16 bytes is float with 1.0,
                        // 8 bytes is 16-bit with 32768, and anything else is 8-bit with 255.
                        const double full = BytesPerPixel(f.input->PixelLayout()) == 16  ? 1.0
                                            : BytesPerPixel(f.input->PixelLayout()) == 8 ? 32768
                                                                                         : 255;
                        // Alpha is opaque and the colours form ramps. For x = 2, y = 1 at 8 bits,
                        // red is 255 * 11 / 32 = 87.6, truncated to 87 below.
                        const double argb[4] = {full, full * ((x * 5 + y) % 33) / 32,
                                                full * ((y * 3 + x) % 17) / 16, full * (x % 7) / 6};
                        double level[4];
                        for (int c = 0; c < 4; ++c)
                            level[c] = full == 1.0 ? argb[c] : long(argb[c]);
                        f.input->SetChannels(x, y, level);
                    }
                frames.push_back(std::move(f));
            }
        }
    }
    // The reference renders, one at a time on this thread, before any concurrency.
    for (Frame& f : frames)
        ASSERT_EQ(host.RenderFrame(*f.instance, *f.input, *f.alone, RenderPath::Smart, f.time), 0);

    std::atomic<size_t> next{0};
    std::atomic<bool> rendering{true};
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            // next++ is an atomic fetch-and-add, so each index goes to exactly one thread, and a
            // thread stops once the indices run past the end.
            for (size_t i = next++; i < frames.size(); i = next++) {
                Frame& f = frames[i];
                if (host.RenderFrame(*f.instance, *f.input, *f.together, RenderPath::Smart, f.time))
                    ++failures;
            }
        });
    std::thread ui([&] {
        // Keeps issuing both UI commands on every instance for as long as renders run. Modules
        // without UI commands skip the loop entirely.
        for (int round = 0; module.ui_commands && rendering; ++round)
            for (Instance* instance : instances) {
                if (host.UserChangedParam(*instance, 2)) ++failures;
                if (host.UpdateParamsUI(*instance)) ++failures;
            }
    });
    for (auto& t : threads)
        t.join();
    // Set only after every render thread has joined, so the UI commands overlap the whole
    // concurrent render.
    rendering = false;
    ui.join();

    EXPECT_EQ(failures, 0);
    for (size_t i = 0; i < frames.size(); ++i)
        EXPECT_TRUE(frames[i].together->SamePixels(*frames[i].alone)) << "frame " << i;
    for (Instance* instance : instances) {
        // After all the renders, each instance must have every parameter checked back in before
        // setdown.
        ExpectNoCheckouts(*instance);
        EXPECT_EQ(host.SequenceSetdown(*instance), PF_Err_NONE);
    }
    EXPECT_EQ(host.GlobalSetdown(), PF_Err_NONE);
    ExpectNothingOutstanding(host);
}

std::vector<Param> Params()
{
    std::vector<Param> params;
    // Every built module is tested in both applications.
    for (const auto& m : Catalog())
        for (App app : {App::AfterEffects, App::Premiere})
            params.push_back({m, app});
    return params;
}

INSTANTIATE_TEST_SUITE_P(Modules, ConcurrentRenders, testing::ValuesIn(Params()),
                         [](const auto& info) {
                             // The test name joins the module and the application without a space.
                             return info.param.module.name +
                                    (info.param.app == App::Premiere ? "Premiere" : "AfterEffects");
                         });

} // namespace
