// The film-process ParamsAssign called directly on a parameter block that
// holds garbage: every field is rewritten in the units the transform uses.
#include "ExactFloat.h"
#include "FilmProcessParams.h"
#include "HostTest.h"
#include "ParamsAssignTest.h"

#include <cstdint>
#include <cstring>

using namespace film_process;
using vmtest::SameFloat;

namespace {

// "Tintara Mode" and the seven sliders from "Low Red" to "Mix".
struct Records : vmtest::ParamRecords<kParamCount> {
    Records(StripMode mode, const double (&sliders)[7])
    {
        Popup(kModeParam, mode + 1);
        for (A_long i = kLowRedParam; i <= kMixParam; ++i)
            Slider(i, sliders[i - kLowRedParam]);
    }
};

using Block = vmtest::GarbageBlock;
using FilmParamsAssign = vmtest::ParamsAssignTest;

TEST_F(FilmParamsAssign, RewritesEveryFieldAtItsOffset)
{
    Records records(ThreeStrip, {0.15, 0.95, 0.7, 0.9, 0.3, 0.6, 33.3});
    Block block;
    // The output world is not looked at: even without one the block is written.
    EXPECT_EQ(Assign(records.list, block, nullptr), PF_Err_NONE);
    EXPECT_EQ(block.IntAt(0), ThreeStrip);
    EXPECT_TRUE(SameFloat(block.FloatAt(4), 0x1.333334p-3f));
    EXPECT_TRUE(SameFloat(block.FloatAt(8), 0x1.e66666p-1f));
    EXPECT_TRUE(SameFloat(block.FloatAt(12), 0x1.666666p-1f)); // 0.7 as the default gives it
    EXPECT_TRUE(SameFloat(block.FloatAt(16), 0x1.ccccccp-1f));
    EXPECT_TRUE(SameFloat(block.FloatAt(20), 0x1.333334p-2f));
    EXPECT_TRUE(SameFloat(block.FloatAt(24), 0x1.333334p-1f));
    // 33.3 to single precision, then times the float nearest 0.01; dividing by
    // 100 or multiplying in double ends one bit higher.
    EXPECT_TRUE(SameFloat(block.FloatAt(28), 0x1.54fdf2p-2f));
    EXPECT_EQ(block.bytes[32], 0xCD); // nothing past the block
}

TEST_F(FilmParamsAssign, DefaultsGiveTwoStripAtFullMix)
{
    Records records(TwoStrip, {0.8f, 1.0f, 0.7f, 1.0f, 0.7f, 1.0f, 100.0f});
    Block block;
    EXPECT_EQ(Assign(records.list, block, &output), PF_Err_NONE);
    EXPECT_EQ(block.IntAt(0), TwoStrip);
    EXPECT_TRUE(SameFloat(block.FloatAt(4), 0.8f));
    EXPECT_TRUE(SameFloat(block.FloatAt(8), 1.0f));
    EXPECT_TRUE(SameFloat(block.FloatAt(12), 0.7f));
    EXPECT_TRUE(SameFloat(block.FloatAt(28), 1.0f));
}

TEST_F(FilmParamsAssign, MixIsAWeight)
{
    const struct {
        double percent;
        float weight;
    } cases[] = {{0, 0.0f}, {50, 0.5f}, {100, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percent);
        Records records(TwoStrip, {0.8, 1, 0.7, 1, 0.7, 1, c.percent});
        Block block;
        EXPECT_EQ(Assign(records.list, block, &output), PF_Err_NONE);
        EXPECT_TRUE(SameFloat(block.FloatAt(28), c.weight));
    }
}

TEST_F(FilmParamsAssign, LowAboveHighIsStoredAsSet)
{
    Records records(ThreeStrip, {0.9, 0.2, 0.7, 1, 0.7, 1, 100});
    Block block;
    EXPECT_EQ(Assign(records.list, block, &output), PF_Err_NONE);
    EXPECT_TRUE(SameFloat(block.FloatAt(4), 0.9f));
    EXPECT_TRUE(SameFloat(block.FloatAt(8), 0.2f));
}

TEST_F(FilmParamsAssign, WritesNothingWithoutBlockOrBasicSuite)
{
    Records records(ThreeStrip, {0.15, 0.95, 0.7, 0.9, 0.3, 0.6, 33.3});
    RenderData rd{};
    EXPECT_EQ(ParamsAssign(&in_data, nullptr, records.list, nullptr, &output, &rd),
              PF_Err_INTERNAL_STRUCT_DAMAGED);

    Block block;
    const Block garbage;
    in_data.pica_basicP = nullptr;
    EXPECT_EQ(vmtest::ThrownCode([&] { Assign(records.list, block, &output); }),
              PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_EQ(std::memcmp(block.bytes, garbage.bytes, sizeof block.bytes), 0);
}

} // namespace
