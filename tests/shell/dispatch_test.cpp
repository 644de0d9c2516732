/*
 * Checks the effect's entry point the way a host calls it. Registration through the host's
 * callback and through the loaded module file must give the same record, and a failing
 * registration callback's code must come back as is. Commands with no handler must return no error
 * without writing the output record or calling the host. Failures inside handlers must become
 * error codes. Each test builds a host from the fixture, sets up an instance where a command needs
 * one, then sends commands and inspects the host's call log and the testbed's recorder.
 */
#include "ShellFixture.h"

#include <climits>
#include <cstring>

using namespace vmhost;
using namespace vmtest;

namespace {

// Both registration tests share these checks, so the in-process host and the loaded module file
// are held to one record. A calls value of 1 means the registration callback ran exactly once.
void ExpectRegistration(const Registration& r)
{
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(r.name, "vm-Testbed");
    EXPECT_EQ(r.match_name, "VMRK Testbed");
    EXPECT_EQ(r.category, "vellmora tests");
    EXPECT_EQ(r.entry_point, "EffectMain");
    EXPECT_EQ(r.kind, 0x65464B54);
    EXPECT_EQ(r.api_major, 13);
    EXPECT_EQ(r.api_minor, 27);
    EXPECT_EQ(r.reserved, 8);
}

TEST_F(ShellTest, RegistersThroughTheCallback)
{
    Host& host = MakeHost();
    EXPECT_EQ(host.RegisterModule(), PF_Err_NONE);
    ExpectRegistration(host.Registered());
}

TEST_F(ShellTest, ModuleFileRegistersTheSame)
{
    auto module = LoadModule(ModulePath(kTestbed));
    Host host(*module);
    EXPECT_EQ(host.RegisterModule(), PF_Err_NONE);
    ExpectRegistration(host.Registered());
}

TEST_F(ShellTest, RegistrationCallbackErrorIsReturnedUnchanged)
{
    Host& host = MakeHost();
    // The registration callback fails with 77. RegisterModule must return that exact code, and the
    // callback must still have been entered once.
    host.Calls().Fail("PF_REGISTER_EFFECT", {.code = 77});
    EXPECT_EQ(host.RegisterModule(), 77);
    EXPECT_EQ(host.Registered().calls, 1);
}

TEST_F(ShellTest, CommandsWithoutAHandlerTouchNothing)
{
    Host& host = MakeHost();
    Instance& instance = SetUpInstance(host);
    // The list mixes small and large positive command numbers with -1 and INT_MIN, so unhandled
    // commands are tried beyond one range.
    for (PF_Cmd cmd : {2, 7, 9, 10, 12, 15, 16, 20, 22, 25, 100, -1, INT_MIN}) {
        SCOPED_TRACE(cmd);
        // The log is cleared for each command, so an empty log after the call proves that this
        // command alone made no host call.
        host.Calls().ClearLog();
        PF_InData in = host.MakeInData(&instance);
        PF_OutData out;
        // Every byte of the output is filled with 0x5A and compared with a copy afterwards, which
        // shows whether any byte was written.
        std::memset(&out, 0x5A, sizeof out);
        PF_OutData before = out;
        HostScope scope(host);
        EXPECT_EQ(EffectMain(cmd, &in, &out, nullptr, nullptr, nullptr), PF_Err_NONE);
        EXPECT_EQ(std::memcmp(&out, &before, sizeof out), 0);
        EXPECT_TRUE(host.Calls().Entries().empty());
    }
    EXPECT_EQ(testbed::Recorded().ui_calls, 0);
}

TEST_F(ShellTest, UpdateParamsUiHandsTheHookNoExtraRecord)
{
    Host& host = MakeHost();
    Instance& instance = SetUpInstance(host);
    // The extra record sent with UPDATE_PARAMS_UI must not reach the hook, so the recorder sees
    // nullptr. The same pointer must arrive with USER_CHANGED_PARAM.
    PF_UserChangedParamExtra extra{2};
    PF_OutData out{};
    EXPECT_EQ(host.Send(PF_Cmd_UPDATE_PARAMS_UI, &instance, out, nullptr, nullptr, &extra),
              PF_Err_NONE);
    EXPECT_EQ(testbed::Recorded().ui_calls, 1);
    EXPECT_EQ(testbed::Recorded().last_ui_extra, nullptr);

    EXPECT_EQ(host.Send(PF_Cmd_USER_CHANGED_PARAM, &instance, out, nullptr, nullptr, &extra),
              PF_Err_NONE);
    EXPECT_EQ(testbed::Recorded().ui_calls, 2);
    EXPECT_EQ(testbed::Recorded().last_ui_extra, &extra);
}

TEST_F(ShellTest, ExceptionsBecomeErrorCodes)
{
    Host& host = MakeHost();
    Instance& instance = SetUpInstance(host);
    // Both indices make the testbed's handler fail by throwing. The first case expects
    // testbed::kThrownCode as the result, and the second expects PF_Err_INTERNAL_STRUCT_DAMAGED.
    EXPECT_EQ(host.UserChangedParam(instance, testbed::kThrowIntIndex), testbed::kThrownCode);
    EXPECT_EQ(host.UserChangedParam(instance, testbed::kThrowOtherIndex),
              PF_Err_INTERNAL_STRUCT_DAMAGED);
}

TEST_F(ShellTest, MissingSuiteInAHandlerReturns516)
{
    Host& host = MakeHost();
    // With the handle suite withheld, global setup returns PF_Err_BAD_CALLBACK_PARAM, the 516 of
    // the test name, and the host must report nothing outstanding afterwards.
    host.SetSuiteMissing(kPFHandleSuite, kPFHandleSuiteVersion2);
    EXPECT_EQ(host.GlobalSetup(), PF_Err_BAD_CALLBACK_PARAM);
    ExpectNothingOutstanding(host);
}

} // namespace
