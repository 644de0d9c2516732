// The parts of vmhost that a render's result cannot show on its own: the
// 16-bit mapping, fixed-point angles, colours.
#include "AE_Effect.h"
#include "HostPixels.h"
#include "ParamValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vmcli {
namespace {

// Walks every host value from 0 to 32768 up to the PNG scale and back. Strictly rising PNG values
// mean no two host values meet, and the round trip must give back h exactly.
TEST(SixteenBitMapping, EveryHostValueSurvivesAPngAndBack)
{
    // Starts below any PNG value, so the check for h = 0 passes.
    float previous = -1;
    for (int h = 0; h <= 32768; ++h) {
        const float png = FromHostChannel(h, 16, SampleType::U16);
        ASSERT_GT(png, previous) << h;
        ASSERT_EQ(ToHostChannel(png, SampleType::U16, 16), h);
        previous = png;
    }
}

TEST(SixteenBitMapping, EndsAndMiddle)
{
    // The expected hosts follow png × 32768 / 65535 rounded to nearest. For example, 1 gives
    // 0.50001, so 1; 32767 gives 16383.75, so 16384; and 65534 gives 32767.4999, so 32767.
    const struct {
        float png;
        double host;
    } cases[] = {{0, 0},         {1, 1},           {2, 1},        {32767, 16384},
                 {32768, 16384}, {65534, 32767.0}, {65535, 32768}};
    for (const auto& c : cases)
        EXPECT_EQ(ToHostChannel(c.png, SampleType::U16, 16), c.host) << c.png;
    EXPECT_EQ(FromHostChannel(16384, 16, SampleType::U16), 32768.0f); // 32767.5 rounds up
    EXPECT_EQ(FromHostChannel(32768, 16, SampleType::U16), 65535.0f);
}

TEST(FloatToInteger, ClampsAndRoundsNaNToZero)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float in;
        double host8;
        double host16;
    } cases[] = {{nan, 0, 0},        {-1, 0, 0},        {2, 255, 32768}, {1, 255, 32768},
                 {0.5f, 128, 16384}, {0.25f, 64, 8192}, {1e-3f, 0, 33}};
    for (const auto& c : cases) {
        EXPECT_EQ(ToHostChannel(c.in, SampleType::F32, 8), c.host8) << c.in;
        EXPECT_EQ(ToHostChannel(c.in, SampleType::F32, 16), c.host16) << c.in;
    }
    // From a 32-bit float host, NaN maps to 0 and 1.5 clamps to the top PNG value.
    EXPECT_EQ(FromHostChannel(nan, 32, SampleType::U16), 0.0f);
    EXPECT_EQ(FromHostChannel(1.5, 32, SampleType::U8), 255.0f);
}

// DegreesToFixed reports whether the angle fits 16.16, and the value is only checked when it does.
// For example, -0.5 × 65536 = -32768, and 32767.99998 × 65536 ≈ 2147483646.69 rounds to INT32_MAX.
TEST(Angles, DegreesToFixedPoint)
{
    const struct {
        double degrees;
        bool fits;
        PF_Fixed fixed;
    } cases[] = {
        {0, true, 0},
        {90, true, 90 << 16},
        {-0.5, true, -32768},
        {-32768, true, INT32_MIN},
        {32767.99998, true, INT32_MAX}, // rounds to the largest 16.16 value
        {32768, false, 0},
        {-32768.00001, false, 0},
        {std::numeric_limits<double>::infinity(), false, 0},
        {std::numeric_limits<double>::quiet_NaN(), false, 0},
    };
    for (const auto& c : cases) {
        // Reset before each case, so a case that fails to write cannot reuse the last result.
        PF_Fixed fixed = 0;
        EXPECT_EQ(DegreesToFixed(c.degrees, &fixed), c.fits) << c.degrees;
        if (c.fits) {
            EXPECT_EQ(fixed, c.fixed) << c.degrees;
        }
    }
}

TEST(Colours, RgbIsOpaqueAndArgbKeepsItsAlpha)
{
    // Six hex digits give an opaque colour. Eight are read alpha first, and mixed-case digits are
    // accepted.
    PF_ParamDef def{};
    def.param_type = PF_Param_COLOR;
    const PF_Pixel rgb = ParseValue(def, def, "#ff8001").u.cd.value;
    EXPECT_EQ(rgb.alpha, 255);
    EXPECT_EQ(rgb.red, 255);
    EXPECT_EQ(rgb.green, 128);
    EXPECT_EQ(rgb.blue, 1);
    const PF_Pixel argb = ParseValue(def, def, "#10Ab0c0D").u.cd.value;
    EXPECT_EQ(argb.alpha, 0x10);
    EXPECT_EQ(argb.red, 0xAB);
    EXPECT_EQ(argb.green, 0x0C);
    EXPECT_EQ(argb.blue, 0x0D);
}

TEST(Popups, ChoicesStopAtTheirCount)
{
    // num_choices caps the names at two, although the string holds three. Popup values count from
    // 1, so "Two" is 2, and "Three" lies past the count and throws.
    PF_ParamDef def{};
    def.param_type = PF_Param_POPUP;
    def.u.pd.num_choices = 2;
    def.u.pd.u.namesptr = "One|Two|Three";
    EXPECT_EQ(PopupChoices(def), (std::vector<std::string>{"One", "Two"}));
    EXPECT_EQ(ParseValue(def, def, "Two").u.pd.value, 2);
    EXPECT_THROW(ParseValue(def, def, "Three"), std::exception);
}

} // namespace
} // namespace vmcli
