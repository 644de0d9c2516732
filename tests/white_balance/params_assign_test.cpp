// The white-balance ParamsAssign called directly on a parameter block that
// holds garbage: every field, the whole gain matrix included, is rewritten.
#include "ExactFloat.h"
#include "HostTest.h"
#include "ParamsAssignTest.h"
#include "WhiteBalanceParams.h"

#include <cstdint>
#include <cstring>

using namespace white_balance;
using vmtest::SameFloat;

namespace {

using vmtest::kGarbage;

// "Method", "Select a gray color" and "Mix".
struct Records : vmtest::ParamRecords<kParamCount> {
    // The popup value is the 0-based method plus one.
    Records(BalanceMethod method, PF_Pixel gray, double mix)
    {
        Popup(kMethodParam, method + 1);
        Color(kGrayParam, gray);
        Slider(kMixParam, mix);
    }
};

// The block as the shell hands it, with the gain matrix's entries.
struct Block : vmtest::GarbageBlock {
    // The 3 by 3 float gain matrix starts at byte 24, row after row, with 12 bytes a row. Gain(1,
    // 2) reads byte 24 + 12 + 8 = 44, and the matrix ends at byte 60.
    float Gain(int row, int column) const { return FloatAt(size_t(24 + 12 * row + 4 * column)); }
};

class WhiteBalanceParamsAssign : public vmtest::ParamsAssignTest {
  protected:
    // The diagonal as given; every other entry 0 whatever the block held.
    void ExpectGains(const Block& block, float g0, float g1, float g2)
    {
        // Off-diagonal entries are compared against 0, so garbage left in any of them fails.
        const float diagonal[3] = {g0, g1, g2};
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column) {
                SCOPED_TRACE(testing::Message() << "gain " << row << column);
                EXPECT_TRUE(
                    SameFloat(block.Gain(row, column), row == column ? diagonal[row] : 0.0f));
            }
    }
};

TEST_F(WhiteBalanceParamsAssign, RewritesEveryFieldAtItsOffset)
{
    // An alpha of 77 makes the picked alpha at byte 4 tell apart from 0 and 1.
    Records records(ScaleRgb, {77, 200, 150, 100}, 33.3);
    Block block;
    EXPECT_EQ(Assign(records.list, block, &output), PF_Err_NONE);
    // The block layout is: byte 0 the 0-based method, 4 to 16 the picked alpha, red, green and
    // blue, 20 the mix weight, and 24 to 59 the gains.
    EXPECT_EQ(block.IntAt(0), ScaleRgb);
    // Channels times the float nearest 1/255: for 200 and 100 a division by
    // 255 ends one bit lower.
    EXPECT_TRUE(SameFloat(block.FloatAt(4), 0x1.353536p-2f));
    EXPECT_TRUE(SameFloat(block.FloatAt(8), 0x1.919194p-1f));
    EXPECT_TRUE(SameFloat(block.FloatAt(12), 0x1.2d2d2ep-1f));
    EXPECT_TRUE(SameFloat(block.FloatAt(16), 0x1.919194p-2f));
    EXPECT_TRUE(SameFloat(block.FloatAt(20), 0x1.54fdf2p-2f));        // 33.3 % as a weight
    ExpectGains(block, 0x1.466648p-1f, 0x1.b333p-1f, 0x1.46662ep+0f); // about 0.6375, 0.85, 1.275
    EXPECT_EQ(block.bytes[60], kGarbage);                             // nothing past the block
}

TEST_F(WhiteBalanceParamsAssign, GainsFromThePickedColour)
{
    // For the default grey with Scale RGB, 128/255 is about 0.50196, and 0.5 over that gives about
    // 0.99609 on each diagonal entry. A black pick yields gains of 500000 under both methods.
    const struct {
        const char* what;
        BalanceMethod method;
        PF_Pixel gray;
        float g0, g1, g2;
    } cases[] = {
        {"default grey, Von Kries",
         VonKries,
         {255, 128, 128, 128},
         0x1.fe33fap-1f,
         0x1.fe5b2ep-1f,
         0x1.ff6132p-1f},
        {"default grey, Scale RGB",
         ScaleRgb,
         {255, 128, 128, 128},
         0x1.fdffbap-1f,
         0x1.fdffbap-1f,
         0x1.fdffbap-1f},
        {"200 150 100, Von Kries",
         VonKries,
         {255, 200, 150, 100},
         0x1.86eec4p-1f,
         0x1.a2f1bap-1f,
         0x1.2c9b6cp+0f},
        {"black, Von Kries", VonKries, {255, 0, 0, 0}, 500000, 500000, 500000},
        {"black, Scale RGB", ScaleRgb, {255, 0, 0, 0}, 500000, 500000, 500000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Records records(c.method, c.gray, 100);
        Block block;
        EXPECT_EQ(Assign(records.list, block, &output), PF_Err_NONE);
        EXPECT_EQ(block.IntAt(0), c.method);
        // Mix 100 must become a weight of exactly 1.
        EXPECT_TRUE(SameFloat(block.FloatAt(20), 1.0f));
        ExpectGains(block, c.g0, c.g1, c.g2);
    }
}

TEST_F(WhiteBalanceParamsAssign, PickedAlphaChangesOnlyGrayAlpha)
{
    Records opaque(VonKries, {255, 200, 150, 100}, 100);
    Records clear(VonKries, {0, 200, 150, 100}, 100);
    Block a, b;
    EXPECT_EQ(Assign(opaque.list, a, &output), PF_Err_NONE);
    EXPECT_EQ(Assign(clear.list, b, &output), PF_Err_NONE);
    EXPECT_TRUE(SameFloat(a.FloatAt(4), 1.0f));
    EXPECT_TRUE(SameFloat(b.FloatAt(4), 0.0f));
    // Bytes 8 to 59 cover the picked red, green and blue, the mix and the whole gain matrix, so
    // only the alpha at byte 4 may differ.
    EXPECT_EQ(std::memcmp(a.bytes + 8, b.bytes + 8, 52), 0);
}

TEST_F(WhiteBalanceParamsAssign, WritesNothingWithoutBlockOutputOrBasicSuite)
{
    Records records(ScaleRgb, {77, 200, 150, 100}, 33.3);
    RenderData rd{};
    // With no block in RenderData, the call fails with PF_Err_INTERNAL_STRUCT_DAMAGED instead of
    // writing.
    EXPECT_EQ(ParamsAssign(&in_data, nullptr, records.list, nullptr, &output, &rd),
              PF_Err_INTERNAL_STRUCT_DAMAGED);

    // A fresh block is the reference fill that each untouched block must still equal byte for
    // byte.
    const Block garbage;
    Block block;
    // Without an output layer it reports success but leaves every byte as it was.
    EXPECT_EQ(Assign(records.list, block, nullptr), PF_Err_NONE);
    EXPECT_EQ(std::memcmp(block.bytes, garbage.bytes, sizeof block.bytes), 0);

    // The same block is reused. Without the basic suite, the call throws
    // PF_Err_BAD_CALLBACK_PARAM, and the block must still hold only the fill.
    in_data.pica_basicP = nullptr;
    EXPECT_EQ(vmtest::ThrownCode([&] { Assign(records.list, block, &output); }),
              PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_EQ(std::memcmp(block.bytes, garbage.bytes, sizeof block.bytes), 0);
}

} // namespace
