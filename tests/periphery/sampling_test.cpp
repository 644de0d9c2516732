// Sub-pixel sampling through the host's sampling suites.
#include "ExactFloat.h"
#include "Sampling.h"
#include "ShellFixture.h"

#include <climits>
#include <cmath>
#include <limits>

using namespace vmhost;
using namespace vmtest;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kInv255 = 1.0f / 255.0f;

// ToFixed maps a coordinate to 16.16 fixed point, 65536 per unit, so 0.25 gives 16384. 1/131072 is
// half a unit and rounds away from zero to 1, and 3/131072 (1.5 units) gives 2. 32768 would be
// 2^31, one past INT_MAX, so it saturates. -32768 gives exactly INT_MIN, and NaN gives 0.
TEST(Sampling, CoordinatesBecomeFixedPointRoundedHalfAwayFromZero)
{
    struct Case {
        float coordinate;
        PF_Fixed fixed;
    };
    const Case cases[] = {
        {0.25f, 16384},
        {10.5f, 688128},
        {-10.5f, -688128},
        {1.0f / 131072, 1},
        {-1.0f / 131072, -1},
        {3.0f / 131072, 2},
        {-3.0f / 131072, -2},
        {-0.0f, 0},
        {32767.0f, 32767 * 65536},
        {-32768.0f, INT_MIN},
        // beyond 32 bits: saturated
        {32768.0f, INT_MAX},
        {-32769.0f, INT_MIN},
        {1e30f, INT_MAX},
        {kInf, INT_MAX},
        {-kInf, INT_MIN},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToFixed(c.coordinate), c.fixed) << c.coordinate;
}

// host holds channel values in alpha, red, green, blue naming whatever the format's memory order.
// operation is the name the host records for the call.
struct MemberCase {
    const char* name;
    SamplePixelFunction member;
    A_u_long format;
    const char* suite;
    const char* operation;
    double host[4]; // alpha, red, green, blue as the world holds them
    PF_PixelFloat expected;
};

// The float members pass an infinity and a negative value through unchanged. The 16-bit member
// maps 32768 to 1.0, and the 8-bit member maps 128 to 0.50196081.
const MemberCase kMembers[] = {
    {"float",
     SampleInputFloat,
     PF_PixelFormat_ARGB128,
     kPFSamplingFloatSuite,
     "subpixel_sample_float",
     {0.1, -2, kInf, 0.75},
     {0.1f, -2.0f, kInf, 0.75f}},
    {"float BGRA",
     SampleInputFloatBGRA,
     PrPixelFormat_BGRA_4444_32f,
     kPFSamplingFloatSuite,
     "subpixel_sample_float",
     {0.1, -2, kInf, 0.75},
     {0.1f, -2.0f, kInf, 0.75f}},
    {"16",
     SampleInput16,
     PF_PixelFormat_ARGB64,
     kPFSampling16Suite,
     "subpixel_sample16",
     {32768, 16384, 0, 1},
     {1.0f, 0.5f, 0.0f, 0x1p-15f}},
    {"8",
     SampleInput8,
     PF_PixelFormat_ARGB32,
     kPFSampling8Suite,
     "subpixel_sample",
     {255, 255, 0, 128},
     {1.0f, 1.0f, 0.0f, 0.50196081f}},
    // bytes 10, 20, 30, 40 in memory
    {"8 BGRA",
     SampleInput8BGRA,
     PrPixelFormat_BGRA_4444_8u,
     kPFSampling8Suite,
     "subpixel_sample",
     {40, 30, 20, 10},
     {40 * kInv255, 30 * kInv255, 20 * kInv255, 10 * kInv255}},
};

// No case samples -7 in any channel, so any write to the result shows.
const PF_PixelFloat kUntouched = {-7.0f, -7.0f, -7.0f, -7.0f};

class SamplingTest : public ShellTest {
  protected:
    // The render context a member reads: the host's basic suite and effect reference.
    RenderData& Context(Host& host)
    {
        in_data_ = host.MakeInData(nullptr);
        rd_ = RenderData{};
        rd_.inData = &in_data_;
        return rd_;
    }

    PF_InData in_data_{};
    RenderData rd_{};
};

TEST_F(SamplingTest, EachMemberHandsTheHostFixedPointAndConvertsItsSample)
{
    for (const MemberCase& c : kMembers) {
        SCOPED_TRACE(c.name);
        Host& host = MakeHost();
        HostScope scope(host);
        World world(c.format, 3, 3);
        world.SetChannels(1, 2, c.host);
        PF_PixelFloat result = kUntouched;
        // Sampling at (1, 2) must reach the host as fixed point 65536 and 131072, which is 1.0 and
        // 2.0 times 65536, in exactly one call.
        c.member(&Context(host), world.Def(), 1.0f, 2.0f, &result);
        ExpectPixel(result, c.expected);
        EXPECT_EQ(host.Calls().Count(std::string(c.operation) + " 65536 131072"), 1);
        ExpectNothingOutstanding(host);
    }
}

TEST_F(SamplingTest, WithoutItsSuiteAMemberThrows516AndWritesNothing)
{
    for (const MemberCase& c : kMembers) {
        SCOPED_TRACE(c.name);
        Host& host = MakeHost();
        HostScope scope(host);
        host.SetSuiteMissing(c.suite, 1);
        World world(c.format, 2, 2);
        PF_PixelFloat result = kUntouched;
        // The member must leave through an exception carrying PF_Err_BAD_CALLBACK_PARAM, and the
        // result must keep its exact original bits.
        EXPECT_EQ(ThrownCode([&] { c.member(&Context(host), world.Def(), 0.5f, 0.5f, &result); }),
                  PF_Err_BAD_CALLBACK_PARAM);
        EXPECT_TRUE(SameBits(result, kUntouched));
        ExpectNothingOutstanding(host);
    }
}

// A failed sample is not reported: a converting member writes the scratch
// pixel's zeros, the float member leaves the result to the host.
TEST_F(SamplingTest, AFailedSampleGivesZerosOrLeavesTheFloatResultAlone)
{
    for (const MemberCase& c : kMembers) {
        SCOPED_TRACE(c.name);
        Host& host = MakeHost();
        HostScope scope(host);
        // The host's sampling call fails with out-of-memory, but the member reports nothing back.
        host.Calls().Fail(c.operation, {.code = PF_Err_OUT_OF_MEMORY});
        World world(c.format, 2, 2);
        world.SetChannels(0, 0, c.host);
        PF_PixelFloat result = kUntouched;
        c.member(&Context(host), world.Def(), 0.0f, 0.0f, &result);
        // Decided by comparing function pointers, so float BGRA counts as converting and must
        // write zeros.
        const bool converts = c.member != SampleInputFloat;
        EXPECT_TRUE(SameBits(result, converts ? PF_PixelFloat{} : kUntouched));
        ExpectNothingOutstanding(host);
    }
}

// The corners are 0 and 100 on row 0 and 200 and 300 on row 1. At (0, 0.25), a quarter of the way
// from 0 to 200 gives 50. At (9, 0.5), x clamps to 1 and halfway between 100 and 300 gives 200. At
// (0.5, 1e9), y clamps to 1 and gives 250.
TEST_F(SamplingTest, TheHostSamplesBilinearlyAndClampsToTheEdge)
{
    Host& host = MakeHost();
    HostScope scope(host);
    World world(PF_PixelFormat_ARGB128, 2, 2);
    const double corners[2][2] = {{0, 100}, {200, 300}}; // [y][x]
    for (A_long y = 0; y < 2; ++y)
        for (A_long x = 0; x < 2; ++x) {
            const double v = corners[y][x];
            const double argb[4] = {v, v, v, v};
            world.SetChannels(x, y, argb);
        }
    struct Case {
        float x, y, expected;
    };
    const Case cases[] = {
        {0, 0, 0},         {1, 1, 300}, {0.5f, 0, 50},  {0, 0.25f, 50},
        {0.5f, 0.5f, 150}, {-3, -3, 0}, {9, 0.5f, 200}, {0.5f, 1e9f, 250},
    };
    for (const Case& c : cases) {
        PF_PixelFloat result{};
        SampleInputFloat(&Context(host), world.Def(), c.x, c.y, &result);
        // The comparison is exact, so the host's interpolation must produce these whole values
        // with no rounding error.
        EXPECT_EQ(result.red, c.expected) << c.x << ", " << c.y;
    }
}

} // namespace
