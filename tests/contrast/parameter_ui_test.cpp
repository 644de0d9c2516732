// The controls follow the colour model: parameter records in both hosts and,
// in After Effects, the parameter streams, with every reference given back.
#include "ContrastTest.h"

#include <algorithm>
#include <functional>
#include <set>
#include <string>

using namespace contrast_test;
using namespace vmhost;

namespace {

// The controls each "Color Mode" value (1 to 4) shows; the other eight are hidden.
const std::set<PF_ParamIndex> kShown[] = {{}, {3}, {4, 5, 6, 7}, {8, 9, 10, 11}, {12, 13, 14}};

// Set before each call, to show that the module adds to out_flags instead of overwriting them.
constexpr PF_OutFlags kEarlierFlag = PF_OutFlag_PIX_INDEPENDENT;

bool IsStreamOrRecordCall(const std::string& entry)
{
    // rfind with position 0 tests whether the entry starts with the prefix.
    return entry.rfind("AEGP_", 0) == 0 || entry.rfind("PF_UpdateParamUI", 0) == 0;
}

// The host calls of the stream block and the record updates, in order.
std::vector<std::string> UiCalls(Host& host)
{
    // Keeps only the stream and record calls from the whole log, in the order they were logged.
    std::vector<std::string> calls;
    for (const std::string& entry : host.Calls().Entries())
        if (IsStreamOrRecordCall(entry)) calls.push_back(entry);
    return calls;
}

// Builds the expected call list. Each method appends in call order and returns *this, so a chain
// reads like the sequence.
struct Expected {
    std::vector<std::string> calls;
    Expected& Effect()
    {
        calls.push_back("AEGP_GetNewEffectForEffect");
        return *this;
    }
    Expected& Fetch(std::initializer_list<PF_ParamIndex> indices)
    {
        for (PF_ParamIndex i : indices)
            calls.push_back("AEGP_GetNewEffectStreamByIndex " + std::to_string(i));
        return *this;
    }
    // The fetch order runs 3 to 7, then 9 before 8, then 10 to 14.
    Expected& FetchAll() { return Fetch({3, 4, 5, 6, 7, 9, 8, 10, 11, 12, 13, 14}); }
    // Both ends are inclusive, and flags go in plain index order, unlike fetches.
    Expected& Flag(PF_ParamIndex first, PF_ParamIndex last)
    {
        for (PF_ParamIndex i = first; i <= last; ++i)
            calls.push_back("AEGP_SetDynamicStreamFlag " + std::to_string(i));
        return *this;
    }
    // Streams are disposed in the given order, and the effect reference always comes last.
    Expected& Dispose(std::initializer_list<PF_ParamIndex> indices)
    {
        for (PF_ParamIndex i : indices)
            calls.push_back("AEGP_DisposeStream " + std::to_string(i));
        calls.push_back("AEGP_DisposeEffect");
        return *this;
    }
    Expected& DisposeAll() { return Dispose({3, 4, 5, 6, 7, 9, 8, 10, 11, 12, 13, 14}); }
    // One record update for each of the twelve model controls, 3 to 14.
    Expected& Records()
    {
        for (PF_ParamIndex i = 3; i <= 14; ++i)
            calls.push_back("PF_UpdateParamUI " + std::to_string(i));
        return *this;
    }
};

// Each test runs once per host app.
class ParameterUiTest : public ContrastHostTest, public ::testing::WithParamInterface<App> {};

INSTANTIATE_TEST_SUITE_P(BothHosts, ParameterUiTest,
                         ::testing::Values(App::AfterEffects, App::Premiere), [](const auto& info) {
                             return info.param == App::Premiere ? "Premiere" : "AfterEffects";
                         });

TEST_P(ParameterUiTest, ControlsFollowTheColourModel)
{
    Host& host = StartHost(GetParam());
    Instance& instance = NewInstance();
    // Includes a repeated 4 and a return to 1, so an unchanged model must still update every
    // control.
    for (A_long mode : {3, 1, 2, 4, 4, 1}) {
        SCOPED_TRACE(mode);
        instance.SetPopup(kColorModeParam, mode);
        // Cleared each round, so the checks see only this change.
        instance.ui_updates.clear();
        instance.stream_hidden.clear();
        PF_OutData out{};
        out.out_flags = kEarlierFlag;
        EXPECT_EQ(host.UserChangedParam(instance, kColorModeParam, &out), PF_Err_NONE);

        // Popup values 1 to 4 are stored in the block as 0 to 3.
        EXPECT_EQ(SequenceBlock(instance).colorMode, mode - 1);
        EXPECT_EQ(out.out_flags, kEarlierFlag | 0x420000);
        ASSERT_EQ(instance.ui_updates.size(), 12u);
        for (const auto& [index, record] : instance.ui_updates) {
            SCOPED_TRACE(index);
            const bool hidden = !kShown[mode].count(index);
            // A control is hidden exactly when kShown for this mode does not list it.
            EXPECT_EQ((record.ui_flags & PF_PUI_INVISIBLE) != 0, hidden);
            EXPECT_NE(record.flags & PF_ParamFlag_COLLAPSE_TWIRLY, 0);
            if (GetParam() == App::AfterEffects) {
                EXPECT_EQ(instance.stream_hidden.at(index), hidden);
            }
        }
        if (GetParam() == App::Premiere) {
            EXPECT_TRUE(instance.stream_hidden.empty());
        }
    }
    // Premiere Pro has no parameter streams: no AEGP suite is even asked for.
    if (GetParam() == App::Premiere) {
        // In Premiere Pro, no AEGP suite may be acquired at any point in the test.
        for (const std::string& entry : host.Calls().Entries())
            EXPECT_NE(entry.rfind("AcquireSuite AEGP", 0), 0u) << entry;
    }
}

TEST_P(ParameterUiTest, OnlyTheInvisibleBitAndTheTwirlyChange)
{
    Host& host = StartHost(GetParam());
    Instance& instance = NewInstance();
    instance.SetPopup(kColorModeParam, 3); // HSL: the hue shift is shown
    // Copies the instance's values; the edits below stand for what the host might hand in.
    ParamList params(instance);
    std::vector<PF_ParamDef>& records = params.records;
    records[kHueShiftParam].flags = 0;
    records[kRedGainParam].ui_flags |= 1 << 3;
    // In HSL, Red Gain should become hidden and Hue Gain shown. The extra bit 1 << 3 must survive
    // on both.
    records[kHueGainParam].ui_flags |= 1 << 3 | PF_PUI_INVISIBLE;
    // A copy kept to show, by memcmp, that the module writes only to its own records and not to
    // those handed in.
    const std::vector<PF_ParamDef> handed = records;

    PF_OutData out{};
    EXPECT_EQ(host.Send(PF_Cmd_UPDATE_PARAMS_UI, &instance, out, params.Get()), PF_Err_NONE);
    EXPECT_EQ(instance.ui_updates.at(kRedGainParam).ui_flags, (1 << 3) | PF_PUI_INVISIBLE);
    EXPECT_EQ(instance.ui_updates.at(kHueGainParam).ui_flags, 1 << 3);
    EXPECT_EQ(instance.ui_updates.at(kHueShiftParam).flags, 0); // the host's flags stay
    EXPECT_EQ(instance.ui_updates.at(kHueShiftParam).ui_flags & PF_PUI_INVISIBLE, 0);
    // Luminance Gain is hidden in HSL and must carry exactly the collapse flag.
    EXPECT_EQ(instance.ui_updates.at(kLuminanceGainParam).flags, PF_ParamFlag_COLLAPSE_TWIRLY);
    // The records handed in are left as they were.
    for (PF_ParamIndex i = 0; i < kParamCount; ++i)
        EXPECT_EQ(std::memcmp(&records[i], &handed[i], sizeof records[i]), 0) << i;
}

TEST_P(ParameterUiTest, OtherParametersChangeNothing)
{
    Host& host = StartHost(GetParam());
    Instance& instance = NewInstance();
    instance.SetPopup(kColorModeParam, 4);
    // A value no popup can give. If the module reacted to these parameters, it would overwrite it.
    SequenceBlock(instance).colorMode = 77;
    for (PF_ParamIndex index : {kInputChannelParam, kAllRgbGainParam, kMixParam}) {
        host.Calls().ClearLog();
        PF_OutData out{};
        EXPECT_EQ(host.UserChangedParam(instance, index, &out), PF_Err_NONE);
        // No host call at all: neither stream nor record work happens.
        EXPECT_TRUE(host.Calls().Entries().empty());
        EXPECT_EQ(out.out_flags, 0);
    }
    EXPECT_EQ(SequenceBlock(instance).colorMode, 77);
    EXPECT_TRUE(instance.ui_updates.empty());
}

TEST_P(ParameterUiTest, WithoutAWholeSequenceBlock)
{
    Host& host = StartHost(GetParam());
    Instance& instance = NewInstance();
    // Kept so the real block can be restored before TearDown sets it down.
    const PF_Handle kept = instance.sequence_data;
    void* nothing = nullptr;
    // Too short to hold colorMode (bytes 20 to 23): writing it would overflow.
    constexpr size_t kShort = offsetof(ContrastParams, colorMode);
    const PF_Handle small = host.Memory().New(kShort);
    // A known fill pattern, so any write by the module would show.
    std::memset(*small, 0x42, kShort);

    struct Case {
        const char* name;
        PF_Handle handle;
        std::vector<std::string> calls;
    } cases[] = {
        {"no handle", nullptr, {}},
        {"a handle without a block", &nothing, {}},
        {"a block smaller than the parameter block", small, {"host_get_handle_size"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        instance.sequence_data = c.handle;
        host.Calls().ClearLog();
        PF_OutData out{};
        // Each broken block is refused with the same error and updates no record.
        EXPECT_EQ(host.UpdateParamsUI(instance, &out), PF_Err_INTERNAL_STRUCT_DAMAGED);
        EXPECT_EQ(host.Calls().Entries(), c.calls);
        EXPECT_EQ(out.out_flags, 0);
        EXPECT_TRUE(instance.ui_updates.empty());
    }
    const auto* bytes = static_cast<const unsigned char*>(*small);
    // The short block still holds only 0x42, so nothing was written into it.
    EXPECT_TRUE(std::all_of(bytes, bytes + kShort, [](unsigned char b) { return b == 0x42; }));
    // Disposes the short block and puts back the real handle before the fixture's teardown.
    host.Memory().Dispose(small);
    instance.sequence_data = kept;
}

using StreamBlockTest = ContrastHostTest;

TEST_F(StreamBlockTest, EveryCallInOrder)
{
    Host& host = StartHost();
    Instance& instance = NewInstance();
    ParamList params(instance);
    // The whole work also when the model has not changed, and for a change
    // reported without an extra record.
    const std::function<PF_Err()> commands[] = {
        [&] { return host.UpdateParamsUI(instance); },
        [&] { return host.UserChangedParam(instance, kColorModeParam); },
        [&] {
            PF_OutData out{};
            // Sends the change without the extra record that UserChangedParam supplies.
            return host.Send(PF_Cmd_USER_CHANGED_PARAM, &instance, out, params.Get());
        },
    };
    for (const auto& command : commands) {
        host.Calls().ClearLog();
        EXPECT_EQ(command(), PF_Err_NONE);
        // Each command does the full work: fetch the effect and all twelve streams, flag 3 to 14,
        // dispose every stream and then the effect, and finally update the twelve records.
        EXPECT_EQ(UiCalls(host),
                  Expected().Effect().FetchAll().Flag(3, 14).DisposeAll().Records().calls);
    }

    // The four suites of the block are all there before its first reference exists.
    const std::vector<std::string> log = host.Calls().Entries();
    // The log now holds only the last command's calls, since it is cleared before each one.
    const auto first_ref = std::find(log.begin(), log.end(), "AEGP_GetNewEffectForEffect");
    for (const std::string suite : {"AEGP PF Interface Suite 1", "AEGP Stream Suite 7",
                                    "AEGP Dynamic Stream Suite 2", "AEGP Effect Suite 2"}) {
        const auto acquired = std::find(log.begin(), log.end(), "AcquireSuite " + suite);
        // Each suite must be acquired before the first reference exists, and only once in that
        // command.
        EXPECT_LT(acquired, first_ref) << suite;
        EXPECT_EQ(host.Calls().Count("AcquireSuite " + suite), 1) << suite;
    }
}

// Injects faults at each step of the stream block. Only streams that were fetched get disposed;
// for example, a failed fetch of 9 leaves 3 to 7 to give back. The records are updated anyway, and
// no reference is left outstanding.
TEST_F(StreamBlockTest, FailuresStillGiveEveryReferenceBack)
{
    Host& host = StartHost();
    Instance& instance = NewInstance();
    constexpr PF_Err kCode = 77;
    struct Case {
        std::vector<std::string> faults;
        Expected expected;
        PF_Err result;
    } cases[] = {
        {{"AEGP_GetNewEffectForEffect"}, Expected().Effect().Records(), kCode},
        {{"AEGP_GetNewEffectStreamByIndex 9"},
         Expected().Effect().Fetch({3, 4, 5, 6, 7, 9}).Dispose({3, 4, 5, 6, 7}).Records(),
         kCode},
        {{"AEGP_SetDynamicStreamFlag 5"},
         Expected().Effect().FetchAll().Flag(3, 5).DisposeAll().Records(),
         kCode},
        {{"AEGP_DisposeStream 8"},
         Expected().Effect().FetchAll().Flag(3, 14).DisposeAll().Records(),
         kCode},
        {{"AEGP_DisposeEffect"},
         Expected().Effect().FetchAll().Flag(3, 14).DisposeAll().Records(),
         kCode},
        // A failed disposal does not hide the error that came first.
        {{"AEGP_GetNewEffectStreamByIndex 4", "AEGP_DisposeStream 3"},
         Expected().Effect().Fetch({3, 4}).Dispose({3}).Records(),
         kCode + 1},
        // The host's answer to a record update is not the call's.
        {{"PF_UpdateParamUI"},
         Expected().Effect().FetchAll().Flag(3, 14).DisposeAll().Records(),
         PF_Err_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.faults.front());
        host.Calls().ClearFaults();
        // With two faults, the first gets kCode + 1 and the second kCode. The expected kCode + 1
        // thus shows the earlier error winning. With one fault, the code is kCode.
        PF_Err code = kCode + PF_Err(c.faults.size()) - 1;
        for (const std::string& fault : c.faults)
            host.Calls().Fail(fault, {.code = code--});
        host.Calls().ClearLog();
        PF_OutData out{};
        EXPECT_EQ(host.UpdateParamsUI(instance, &out), c.result);
        EXPECT_EQ(UiCalls(host), c.expected.calls);
        // The module's flags are set even when the stream block fails.
        EXPECT_EQ(out.out_flags, 0x420000);
        EXPECT_EQ(host.Outstanding(vmhost::AegpObject::EffectRef), 0);
        EXPECT_EQ(host.Outstanding(vmhost::AegpObject::StreamRef), 0);
    }
}

// A missing suite ends the call with 516 before any reference exists, or, for
// the record updates, after every reference was given back.
TEST_F(StreamBlockTest, MissingSuite)
{
    Host& host = StartHost();
    Instance& instance = NewInstance();
    const struct {
        const char* name;
        int32_t version;
        bool streams_done;
    } suites[] = {
        {kAEGPPFInterfaceSuite, 1, false},   {kAEGPStreamSuite, 7, false},
        {kAEGPDynamicStreamSuite, 2, false}, {kAEGPEffectSuite, 2, false},
        {kPFParamUtilsSuite, 3, true},
    };
    for (const auto& suite : suites) {
        SCOPED_TRACE(suite.name);
        // Marked missing for this case only; the end of the loop restores it for the next.
        host.SetSuiteMissing(suite.name, suite.version);
        host.Calls().ClearLog();
        PF_OutData out{};
        EXPECT_EQ(host.UpdateParamsUI(instance, &out), PF_Err_BAD_CALLBACK_PARAM);
        // Only a missing parameter-utils suite comes after the stream work, so the effect is
        // fetched and disposed just once.
        EXPECT_EQ(host.Calls().Count("AEGP_GetNewEffectForEffect"), suite.streams_done ? 1 : 0);
        EXPECT_EQ(host.Calls().Count("AEGP_DisposeEffect"), suite.streams_done ? 1 : 0);
        EXPECT_TRUE(instance.ui_updates.empty());
        EXPECT_EQ(out.out_flags, 0);
        EXPECT_EQ(host.Outstanding(vmhost::AegpObject::EffectRef), 0);
        EXPECT_EQ(host.Outstanding(vmhost::AegpObject::StreamRef), 0);
        // Every suite that was acquired must also have been released.
        EXPECT_EQ(host.SuitesOutstanding(), 0);
        host.SetSuiteMissing(suite.name, suite.version, false);
    }
}

// Without global data there is no plug-in id: the stream block fails at its
// first step, and the records and out flags are updated all the same.
TEST_F(StreamBlockTest, WithoutGlobalData)
{
    // Built directly instead of through StartHost, because global setup is meant to fail here.
    host_ = std::make_unique<Host>(*module_);
    Host& host = *host_;
    // Failing registration leaves the module with no global data.
    host.Calls().Fail("AEGP_RegisterWithAEGP");
    EXPECT_NE(host.GlobalSetup(), PF_Err_NONE);
    host.Calls().ClearFaults();
    ASSERT_EQ(host.GlobalData(), nullptr);
    Instance& instance = NewInstance();

    void* nothing = nullptr;
    // Both a null handle and a handle to a null block are tried.
    for (PF_Handle global : {PF_Handle(nullptr), PF_Handle(&nothing)}) {
        host.SetGlobalData(global);
        instance.SetPopup(kColorModeParam, 2);
        instance.ui_updates.clear();
        host.Calls().ClearLog();
        PF_OutData out{};
        EXPECT_EQ(host.UserChangedParam(instance, kColorModeParam, &out),
                  PF_Err_INTERNAL_STRUCT_DAMAGED);
        // Only the record updates appear, because the stream block ends at its first step.
        EXPECT_EQ(UiCalls(host), Expected().Records().calls);
        EXPECT_EQ(instance.ui_updates.size(), 12u);
        EXPECT_EQ(out.out_flags, 0x420000);
        // Popup 2 is still stored as Rgba, even though the call reports an error.
        EXPECT_EQ(SequenceBlock(instance).colorMode, Rgba);
    }
    // Clears the handle to the local nothing, so TearDown's global setdown does not see it.
    host.SetGlobalData(nullptr);
}

} // namespace
