// Every host call a lifecycle makes, failed in turn: with an error code, and
// with a NULL result (a suite that is missing comes out of the first). No run
// may crash, report success for a frame or data it did not produce, or leave
// anything outstanding; then a clean lifecycle on the same host still works.
#include "ModuleCatalog.h"

#include <iostream>
#include <set>

using namespace vmhost;
using namespace vmtest;

namespace {

constexpr PF_Err kInjected = 7;

// What every module tolerates: in Premiere Pro, the pixel format it declares
// at global setup is a courtesy, and a format query answered with nothing
// means the host's default.
std::set<std::string> CommonTolerated(App app)
{
    if (app == App::AfterEffects) return {};
    std::set<std::string> tolerated;
    for (const char* call : {"AcquireSuite PF Pixel Format Suite 1", "AddSupportedPixelFormat",
                             "ClearSupportedPixelFormats"})
        for (const char* how : {" (error)", " (NULL)"})
            tolerated.insert(std::string("global setup: ") + call + how);
    tolerated.insert("render: GetPixelFormat (NULL)");
    return tolerated;
}

struct Param {
    SweepModule module;
    App app;
};

void PrintTo(const Param& p, std::ostream* os)
{
    *os << p.module.name << (p.app == App::Premiere ? " in Premiere Pro" : " in After Effects");
}

std::string Name(const testing::TestParamInfo<Param>& info)
{
    return info.param.module.name + (info.param.app == App::Premiere ? "Premiere" : "AfterEffects");
}

class FaultSweep : public testing::TestWithParam<Param> {
  protected:
    std::unique_ptr<Module> module_ = LoadModule(ModulePath(GetParam().module.name));

    std::unique_ptr<Host> NewHost()
    {
        auto host = std::make_unique<Host>(*module_, GetParam().app);
        host->SetIterateThreads(1);
        return host;
    }
};

// The stage of the lifecycle in which the call-th faultable host call was made.
size_t StageOf(const LifecycleRun& run, long call)
{
    for (size_t i = 0; i < run.stages.size(); ++i)
        if (call <= run.stages[i].calls_at_end) return i;
    return run.stages.size();
}

void ExpectSameFrames(const LifecycleRun& run, const LifecycleRun& reference, bool only_successes)
{
    for (size_t f = 0; f < reference.frames.size(); ++f) {
        if (only_successes && run.render_results[f] != PF_Err_NONE) continue;
        EXPECT_EQ(run.render_results[f], PF_Err_NONE) << "frame " << f;
        EXPECT_TRUE(run.frames[f]->SamePixels(*reference.frames[f])) << "frame " << f;
    }
}

TEST_P(FaultSweep, EveryHostCallFailedInTurn)
{
    auto clean_host = NewHost();
    const LifecycleRun reference = RunLifecycle(*clean_host, GetParam().module);
    for (const auto& stage : reference.stages)
        ASSERT_EQ(stage.result, PF_Err_NONE) << stage.name;
    ExpectNothingOutstanding(*clean_host);
    const std::vector<std::string> calls = clean_host->Calls().FaultableEntries();
    ASSERT_FALSE(calls.empty());

    std::set<std::string> tolerated;
    long lifecycles = 0;
    for (long k = 1; k <= long(calls.size()); ++k) {
        for (bool null_result : {false, true}) {
            SCOPED_TRACE(testing::Message() << "call " << k << " " << calls[size_t(k - 1)]
                                            << (null_result ? " (NULL)" : " (error)"));
            auto host = NewHost();
            host->Calls().FailNthCall(
                k, {.on_call = 0, .code = kInjected, .null_result = null_result});
            const LifecycleRun run = RunLifecycle(*host, GetParam().module);
            ++lifecycles;

            const std::string failed =
                calls[size_t(k - 1)] + (null_result ? " (NULL)" : " (error)");
            if (run.global_setup == PF_Err_NONE) {
                EXPECT_TRUE(run.global_data_created);
            }
            if (run.params_setup == PF_Err_NONE) {
                EXPECT_TRUE(run.params_declared);
            }
            if (run.sequence_setup == PF_Err_NONE) {
                EXPECT_TRUE(run.sequence_data_created);
            }
            ExpectSameFrames(run, reference, true);

            // The global data stays with the host only when setdown could not free it.
            const bool kept = run.global_setdown != PF_Err_NONE && run.global_handle &&
                              host->Memory().Alive(run.global_handle);
            ExpectNothingOutstanding(*host, kept ? 1 : 0);

            const size_t stage = StageOf(reference, k);
            if (stage < run.stages.size() && run.stages[stage].result == PF_Err_NONE)
                tolerated.insert(run.stages[stage].name + ": " + failed);

            host->Calls().ClearFaults();
            const LifecycleRun again = RunLifecycle(*host, GetParam().module);
            for (const auto& s : again.stages)
                EXPECT_EQ(s.result, PF_Err_NONE) << s.name;
            ExpectSameFrames(again, reference, false);
            ExpectNothingOutstanding(*host, kept ? 1 : 0);
        }
    }
    std::cout << GetParam().module.name << ": " << calls.size() << " host calls, " << lifecycles
              << " failed lifecycles\n";
    std::set<std::string> expected = CommonTolerated(GetParam().app);
    expected.insert(GetParam().module.tolerated.begin(), GetParam().module.tolerated.end());
    EXPECT_EQ(tolerated, expected);
}

std::vector<Param> Params()
{
    std::vector<Param> params;
    for (const auto& m : Catalog())
        for (App app : {App::AfterEffects, App::Premiere})
            params.push_back({ForSweep(m), app});
    return params;
}

INSTANTIATE_TEST_SUITE_P(Modules, FaultSweep, testing::ValuesIn(Params()), Name);

} // namespace
