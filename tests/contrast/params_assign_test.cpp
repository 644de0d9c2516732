/*
 * Checks how Assign and ParamsAssign turn parameter records into a ContrastParams block. Records
 * collects slider, popup and angle values, and Assign writes them into a block. The tests either
 * zero that block or fill it with a byte pattern, so a field left unwritten shows as the pattern
 * or as a value kept from an earlier call. Cases cover the gain and hue conversions, the fields
 * written in every colour model, the fields only one model writes, and ParamsAssign run without an
 * output or without a block.
 */
#include "ContrastTest.h"

using namespace contrast_test;

namespace {

// Converts degrees to 16.16 fixed point, truncating toward zero: 90 gives 5898240 and -0.5 gives
// -32768.
constexpr PF_Fixed Degrees(double degrees)
{
    return PF_Fixed(degrees * 65536.0);
}

// Every byte of the block is set to the pattern, so a test can tell which fields Assign wrote.
ContrastParams Filled(unsigned char byte)
{
    ContrastParams block;
    std::memset(&block, byte, sizeof block);
    return block;
}

TEST(ParamsAssign, GainSliders)
{
    // In these cases the gain is 0.5 plus 0.004975 per slider unit: 100 gives 0.9975 and 50 gives
    // 0.74875.
    const struct {
        double slider;
        float gain;
    } cases[] = {
        {0, 0.5f},          {-100, 0.0025f}, {100, 0.9975f}, {50, 0.74874997f},
        {-50, 0.25124999f}, {1e-6, 0.5f}, // close enough to 0 to round to neutral
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slider);
        Records records;
        // Only the All RGB gain slider is set. The colour mode stays at the Records default, which
        // ModeIndependentFields shows to be All RGB.
        records.Slider(kAllRgbGainParam, c.slider);
        ContrastParams block{};
        ASSERT_EQ(Assign(records, &block), PF_Err_NONE);
        EXPECT_TRUE(SameFloat(block.gain[0], c.gain));
    }
}

// The hue shift is taken in whole degrees rounded down, wrapped into 0 to 359 and divided by 360.
// So 180.5 gives 180 and 0.5, -0.5 gives -1 and then 359/360, and -32768 wraps to 352, giving
// 0.97778.
TEST(ParamsAssign, HueShiftInWholeDegrees)
{
    const struct {
        PF_Fixed angle;
        float turns;
    } cases[] = {
        {Degrees(0), 0},
        {Degrees(359), 0.99722224f},
        {Degrees(360), 0},
        {Degrees(361), 1.0f / 360},
        {Degrees(180.5), 0.5f},
        {Degrees(-0.5), 0.99722224f},
        {Degrees(-1), 0.99722224f},
        {Degrees(-360), 0},
        {Degrees(-361), 0.99722224f},
        {Degrees(-32768), 0.977777779f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        Records records;
        // The hue shift is written only in HSL, which is popup value 3.
        records.Popup(kColorModeParam, 3).Angle(c.angle);
        ContrastParams block{};
        ASSERT_EQ(Assign(records, &block), PF_Err_NONE);
        EXPECT_TRUE(SameFloat(block.hueShift, c.turns));
    }
}

TEST(ParamsAssign, ModeIndependentFields)
{
    Records records;
    records.Popup(kInputChannelParam, 5)
        .Popup(kCurveModeParam, 2)
        .Slider(kBoostParam, 2)
        .Slider(kMixParam, 0);
    // Prefilled with 0xCD, so each field checked below must have been written by Assign and not
    // left over from the fill.
    ContrastParams block = Filled(0xCD);
    ASSERT_EQ(Assign(records, &block), PF_Err_NONE);
    EXPECT_EQ(block.inputChannel, Alpha);
    EXPECT_EQ(block.curveMode, Fast);
    EXPECT_EQ(block.curve, &biasFast);
    // Boost maps slider 2 to 5 and slider 0 to 1. Mix maps percentage 0 to 0 and, in the second
    // pass, 100 to 1.
    EXPECT_EQ(block.boost, 5.0f);
    EXPECT_EQ(block.mix, 0.0f);
    // No colour popup was set, so this is the Records default.
    EXPECT_EQ(block.colorMode, AllRgb);

    records.Popup(kCurveModeParam, 1).Slider(kBoostParam, 0).Slider(kMixParam, 100);
    ASSERT_EQ(Assign(records, &block), PF_Err_NONE);
    EXPECT_EQ(block.curve, &biasKPG);
    EXPECT_EQ(block.boost, 1.0f);
    EXPECT_EQ(block.mix, 1.0f);

    // A popup value outside the choices still selects Perlin's bias.
    records.Popup(kCurveModeParam, 7);
    ASSERT_EQ(Assign(records, &block), PF_Err_NONE);
    EXPECT_EQ(block.curve, &biasKPG);
}

// Renders in other colour models leave the fields they do not use alone.
TEST(ParamsAssign, WritesOnlyTheCurrentModelsFields)
{
    Records records;
    // The hue shift index lies inside the model range but takes an angle, so it is skipped here
    // and set on the next line.
    for (PF_ParamIndex i = kFirstModelParam; i <= kLastModelParam; ++i)
        if (i != kHueShiftParam) records.Slider(i, 10.0 * (i - 8)); // every slider its own value
    records.Angle(Degrees(90));
    ContrastParams block{};

    records.Popup(kColorModeParam, 3); // HSL
    ASSERT_EQ(Assign(records, &block), PF_Err_NONE);
    const ContrastParams hsl = block;
    // 90 degrees is a quarter turn. gain[3] stays at the zero of the fresh block because HSL does
    // not write it.
    EXPECT_EQ(hsl.hueShift, 0.25f);
    EXPECT_EQ(hsl.gain[3], 0.0f);

    records.Popup(kColorModeParam, 2).Angle(Degrees(270)); // RGBA: the hue shift is not its own
    ASSERT_EQ(Assign(records, &block), PF_Err_NONE);
    const ContrastParams rgba = block;
    // RGBA writes all four gains from its own sliders but keeps the HSL hue shift of 0.25, not the
    // 0.75 of the new angle.
    EXPECT_EQ(rgba.hueShift, hsl.hueShift);
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(rgba.gain[i], hsl.gain[i]) << i;

    records.Popup(kColorModeParam, 1); // All RGB: only gain[0]
    ASSERT_EQ(Assign(records, &block), PF_Err_NONE);
    EXPECT_NE(block.gain[0], rgba.gain[0]);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(block.gain[i], rgba.gain[i]) << i;

    records.Popup(kColorModeParam, 4); // YIQ
    ASSERT_EQ(Assign(records, &block), PF_Err_NONE);
    EXPECT_EQ(block.gain[3], rgba.gain[3]);
    EXPECT_EQ(block.hueShift, hsl.hueShift);

    records.Popup(kColorModeParam, 5); // outside the choices: no gain, no hue shift
    const ContrastParams before = block;
    ASSERT_EQ(Assign(records, &block), PF_Err_NONE);
    // Popup 5 is stored as colour mode 4 even though no gain or hue field is written.
    EXPECT_EQ(block.colorMode, 4);
    EXPECT_EQ(std::memcmp(block.gain, before.gain, sizeof block.gain), 0);
    EXPECT_EQ(block.hueShift, before.hueShift);
}

TEST(ParamsAssign, NoOutputOrNoBlock)
{
    Records records;
    ContrastParams block = Filled(0xAB);
    RenderData rd{};
    rd.params = &block;
    // With no output layer the call returns without error, and the block keeps the 0xAB pattern
    // byte for byte.
    EXPECT_EQ(ParamsAssign(nullptr, nullptr, records.List(), nullptr, nullptr, &rd), PF_Err_NONE);
    const ContrastParams untouched = Filled(0xAB);
    EXPECT_EQ(std::memcmp(&block, &untouched, sizeof block), 0);

    PF_LayerDef output{};
    rd.params = nullptr;
    // An output with no params block in the render data is reported as damaged structure instead
    // of being assigned.
    EXPECT_EQ(ParamsAssign(nullptr, nullptr, records.List(), nullptr, &output, &rd),
              PF_Err_INTERNAL_STRUCT_DAMAGED);
}

} // namespace
