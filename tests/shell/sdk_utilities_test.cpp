/*
 * Checks the suite cache and UnionLRect against the simulated host. Each suite is acquired on
 * first use and once only. Every way a suite can be missing throws 516. Everything acquired is
 * released when the handler goes out of scope.
 */
#include "AEGP_SuiteHandler.h"
#include "ShellFixture.h"
#include "Smart_Utils.h"

using namespace vmhost;
using namespace vmtest;

namespace {

TEST_F(ShellTest, SuiteCacheAcquiresOnceAndReleasesEverything)
{
    Host& host = MakeHost();
    HostScope scope(host);
    {
        AEGP_SuiteHandler suites(host.BasicSuite());
        EXPECT_NE(suites.HandleSuite2(), nullptr);
        // A second call must come from the cache, so the host counts a single acquisition of the
        // handle suite.
        EXPECT_EQ(suites.HandleSuite2(), suites.HandleSuite2());
        EXPECT_NE(suites.WorldSuite2(), nullptr);
        EXPECT_EQ(host.Acquisitions(kPFHandleSuite, kPFHandleSuiteVersion2), 1);
        // Only the two suites asked for are held, and leaving the block must release both.
        EXPECT_EQ(host.SuitesOutstanding(), 2);
    }
    ExpectNothingOutstanding(host);
}

TEST_F(ShellTest, SuiteCacheThrows516ForEveryWayASuiteIsMissing)
{
    Host& host = MakeHost();
    HostScope scope(host);
    // A null basic suite throws at construction, before any suite is asked for.
    EXPECT_EQ(ThrownCode([] { AEGP_SuiteHandler suites(nullptr); }), 516);

    host.SetSuiteMissing(kPFWorldSuite, kPFWorldSuiteVersion2);
    // The handle suite is acquired before the world suite fails, so the throw must not leave it
    // held; the last check covers this.
    EXPECT_EQ(ThrownCode([&] {
                  AEGP_SuiteHandler suites(host.BasicSuite());
                  suites.HandleSuite2();
                  suites.WorldSuite2();
              }),
              516);
    // A host that succeeds but hands back a null pointer also counts as a missing suite.
    host.Calls().Fail("AcquireSuite PF ANSI Suite 1", {.null_result = true});
    EXPECT_EQ(ThrownCode([&] { AEGP_SuiteHandler(host.BasicSuite()).ANSICallbacksSuite1(); }), 516);
    ExpectNothingOutstanding(host);
}

TEST(UnionLRect, EmptyDestinationTakesTheSourceAndEmptySourceChangesNothing)
{
    struct Case {
        PF_LRect src, dst, expected;
    };
    // Fields are left, top, right, bottom; a source with right below left is empty, and
    // {0,0,10,10} with {5,5,20,8} gives {0,0,20,10}.
    const Case cases[] = {
        {{1, 2, 3, 4}, {0, 0, 0, 0}, {1, 2, 3, 4}},
        {{1, 2, 3, 4}, {5, 5, 5, 9}, {1, 2, 3, 4}}, // zero-width destination is empty
        {{0, 0, 10, 10}, {5, 5, 20, 8}, {0, 0, 20, 10}},
        {{0, 0, 0, 0}, {5, 5, 20, 8}, {5, 5, 20, 8}},
        {{3, 3, 1, 9}, {5, 5, 20, 8}, {5, 5, 20, 8}},
    };
    for (const Case& c : cases) {
        PF_LRect dst = c.dst;
        UnionLRect(&c.src, &dst);
        EXPECT_EQ(dst.left, c.expected.left);
        EXPECT_EQ(dst.top, c.expected.top);
        EXPECT_EQ(dst.right, c.expected.right);
        EXPECT_EQ(dst.bottom, c.expected.bottom);
    }
}

} // namespace
