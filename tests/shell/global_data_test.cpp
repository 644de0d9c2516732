/*
 * Checks global setup and setdown of the effect under both host applications. It covers the
 * version and flag words written to the output record, the global data block allocated through the
 * host's handle suite and what it holds, and the registration calls each application gets. A table
 * of failure cases breaks one host call or suite at a time. Setup must then return the expected
 * code, leave no global data and hold nothing afterwards. Setdown with no global data must make no
 * host call at all.
 */
#include "ShellFixture.h"

using namespace vmhost;
using namespace vmtest;

namespace {

// Dereferences the host's global-data handle and reads the block as the effect's GlobalData. The
// handle is not checked for null, so this is used only after a successful setup.
const GlobalData& Global(Host& host)
{
    return *static_cast<const GlobalData*>(*host.GlobalData());
}

TEST_F(ShellTest, GlobalSetupInAfterEffects)
{
    Host& host = MakeHost();
    PF_OutData out{};
    ASSERT_EQ(host.GlobalSetup(&out), PF_Err_NONE);
    EXPECT_EQ(out.my_version, 0x100000u); // version 2.0
    EXPECT_EQ(out.out_flags, 0x2000440);
    EXPECT_EQ(out.out_flags2, 0x18001440);
    ASSERT_NE(host.GlobalData(), nullptr);
    // The allocation size must equal sizeof(GlobalData), so the block holds exactly one record.
    EXPECT_EQ(host.Memory().Size(host.GlobalData()), sizeof(GlobalData));
    EXPECT_EQ(Global(host).initialized, 1);
    EXPECT_EQ(Global(host).pluginId, host.PluginIdGiven());
    EXPECT_EQ(Global(host).reserved[0], 0u);
    EXPECT_EQ(Global(host).reserved[1], 0u);
    EXPECT_EQ(host.PluginNameRegistered(), "vm-Testbed");
    // Under After Effects setup must not acquire the pixel format suite; the Premiere test expects
    // that suite to be used.
    EXPECT_FALSE(LoggedStartingWith(host, "AcquireSuite PF Pixel Format Suite"));
    // The count of 1 leaves room for the global data handle, which stays allocated until setdown.
    // After setdown the default count of nothing applies.
    ExpectNothingOutstanding(host, 1);

    EXPECT_EQ(host.GlobalSetdown(), PF_Err_NONE);
    ExpectNothingOutstanding(host);
}

TEST_F(ShellTest, GlobalSetupInPremiere)
{
    Host& host = MakeHost(App::Premiere);
    PF_OutData out{};
    ASSERT_EQ(host.GlobalSetup(&out), PF_Err_NONE);
    EXPECT_EQ(out.out_flags, 0x440);
    EXPECT_EQ(out.out_flags2, 0x18000440);
    EXPECT_EQ(host.PremiereFormats(), std::vector<PrPixelFormat>{0x61726762});
    // Premiere gets no AEGP registration, which is why pluginId below is never assigned.
    EXPECT_FALSE(LoggedStartingWith(host, "AEGP_RegisterWithAEGP"));
    ASSERT_NE(host.GlobalData(), nullptr);
    EXPECT_EQ(Global(host).initialized, 1);
    EXPECT_EQ(uint32_t(Global(host).pluginId), 0xCDCDCDCDu); // left as allocated
    ExpectNothingOutstanding(host, 1);
}

TEST_F(ShellTest, PremiereWithoutPixelFormatSuiteStillSetsUp)
{
    Host& host = MakeHost(App::Premiere);
    // A missing pixel format suite and a failing AddSupportedPixelFormat are both tolerated. Setup
    // still succeeds and keeps its global data.
    host.SetSuiteMissing(kPFPixelFormatSuite, kPFPixelFormatSuiteVersion1);
    host.Calls().Fail("AddSupportedPixelFormat", {.code = 9});
    EXPECT_EQ(host.GlobalSetup(), PF_Err_NONE);
    EXPECT_NE(host.GlobalData(), nullptr);
    ExpectNothingOutstanding(host, 1);
}

TEST_F(ShellTest, PremiereWithoutBasicSuiteFails)
{
    Host& host = MakeHost(App::Premiere);
    host.OfferBasicSuite(false);
    PF_OutData out{};
    EXPECT_EQ(host.GlobalSetup(&out), PF_Err_BAD_CALLBACK_PARAM);
    // Even when setup fails, the flags are written while global_data stays null.
    EXPECT_EQ(out.global_data, nullptr);
    EXPECT_EQ(out.out_flags, 0x440);
    ExpectNothingOutstanding(host);
}

// Each row of the failure table holds a label for the trace, a step that breaks one host call or
// suite on a fresh host, and the error code GlobalSetup must then return.
struct GlobalFailure {
    const char* what;
    std::function<void(Host&)> arrange;
    PF_Err expected;
};

TEST_F(ShellTest, GlobalSetupFailuresLeaveNoGlobalDataAndNoHandle)
{
    // A failed handle call expects 512, and a missing or null suite expects 516. A refused
    // registration passes its own code, 33, straight through.
    const GlobalFailure cases[] = {
        {"allocation", [](Host& h) { h.Calls().Fail("PF_HandleSuite::host_new_handle"); }, 512},
        {"lock", [](Host& h) { h.Calls().Fail("PF_HandleSuite::host_lock_handle"); }, 512},
        {"registration refused",
         [](Host& h) { h.Calls().Fail("AEGP_RegisterWithAEGP", {.code = 33}); }, 33},
        {"no utility suite",
         [](Host& h) { h.SetSuiteMissing(kAEGPUtilitySuite, kAEGPUtilitySuiteVersion7); }, 516},
        {"utility suite acquired as nothing",
         [](Host& h) {
             // The acquire reports success but hands back no suite pointer, and this must count
             // the same as a missing suite.
             h.Calls().Fail("AcquireSuite AEGP Utility Suite 7", {.null_result = true});
         },
         516},
        {"no handle suite",
         [](Host& h) { h.SetSuiteMissing(kPFHandleSuite, kPFHandleSuiteVersion2); }, 516},
        {"no basic suite", [](Host& h) { h.OfferBasicSuite(false); }, 516},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Host& host = MakeHost();
        c.arrange(host);
        PF_OutData out{};
        EXPECT_EQ(host.GlobalSetup(&out), c.expected);
        EXPECT_EQ(out.global_data, nullptr);
        // Version and flags are written in every failure case, so they cannot tell success from
        // failure. Only the return code and global_data can.
        EXPECT_EQ(out.my_version, 0x100000u);
        EXPECT_EQ(out.out_flags, 0x2000440);
        ExpectNothingOutstanding(host);
    }
}

TEST_F(ShellTest, GlobalSetdownWithoutDataAcquiresNothing)
{
    Host& host = MakeHost();
    // With no global data there is nothing to free, so no suite is acquired and the log stays
    // empty.
    EXPECT_EQ(host.GlobalSetdown(), PF_Err_NONE);
    EXPECT_TRUE(host.Calls().Entries().empty());
}

} // namespace
