/*
 * Checks the contrast effect's colour conversions and bias curves directly, with no host involved.
 * Pixels are laid out alpha, red, green, blue. RGB to YIQ and back may drift slightly, and YIQ to
 * RGB clamps colour but passes alpha through untouched. RGB to HSL leaves its input unclamped, and
 * HSL to RGB wraps hue. The Perlin curve goes through logf and powf, so it is compared within
 * kLibmUlps; the fast curve must match bit for bit, except at one point.
 */
#include "ColorModels.h"
#include "ContrastTest.h"

#include <limits>

using namespace contrast_test;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The name labels each case through SCOPED_TRACE.
struct ConversionCase {
    const char* name;
    PF_PixelFloat in; // alpha, red, green, blue
    PF_PixelFloat out;
};

TEST(ColorModels, RgbToYiqAndBack)
{
    // White has no chroma, and pure red yields the red column of the RGB-to-YIQ matrix.
    ExpectPixel(RGBtoYIQ({1, 1, 1, 1}), {1, 1, 0, 0});
    ExpectPixel(RGBtoYIQ({1, 1, 0, 0}), {1, 0.299f, 0.595716f, 0.211456f});

    // The two matrices are not exact inverses: some colours move a little.
    const ConversionCase cases[] = {
        {"white", {1, 1, 1, 1}, {1, 1, 1, 1}},
        {"red, blue clamped from below 0", {1, 1, 0, 0}, {1, 0.999997377f, 0.000247329473f, 0}},
        {"green", {1, 0, 1, 0}, {1, 1.15931034e-05f, 0.999894261f, 1.090765e-05f}},
        {"blue-grey", {0.5f, 0.2f, 0.4f, 0.6f}, {0.5f, 0.199998736f, 0.399922192f, 0.600001752f}},
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectPixel(YIQtoRGB(RGBtoYIQ(c.in)), c.out);
    }
}

TEST(ColorModels, YiqToRgbClampsColourButNotAlpha)
{
    // A NaN luma turns the colour to 0 and a luma of 2 gives white, while alphas of 2, -1 and NaN
    // come out unchanged.
    ExpectPixel(YIQtoRGB({2, kNaN, 0, 0}), {2, 0, 0, 0});
    ExpectPixel(YIQtoRGB({-1, 2, 0, 0}), {-1, 1, 1, 1});
    EXPECT_TRUE(std::isnan(YIQtoRGB({kNaN, 0.5f, 0, 0}).alpha));
}

// Worked case, blue-grey: the maximum is 0.6 and the minimum 0.2. Lightness is 0.4, saturation is
// 0.4 / 0.8 = 0.5, and hue is (4 − 0.5) / 6 = 0.5833. For bright red, lightness is 1, so the
// saturation divisor is 0 and the result is infinite.
TEST(ColorModels, RgbToHsl)
{
    const ConversionCase cases[] = {
        {"grey", {1, 0.5f, 0.5f, 0.5f}, {1, 0, 0, 0.5f}},
        {"black", {1, 0, 0, 0}, {1, 0, 0, 0}},
        {"white", {1, 1, 1, 1}, {1, 0, 0, 1}},
        {"blue-grey", {0.25f, 0.2f, 0.4f, 0.6f}, {0.25f, 0.583333373f, 0.50000006f, 0.400000006f}},
        // Equal maxima: red and green give 7/6, whose hue differs from 1/6 in the last bits.
        {"yellow", {1, 1, 1, 0}, {1, 0.166666746f, 1, 0.5f}},
        {"magenta", {1, 1, 0, 1}, {1, 0.833333373f, 1, 0.5f}},
        {"cyan", {1, 0, 1, 1}, {1, 0.5f, 1, 0.5f}},
        // No input clamp: lightness outside [0, 1], saturation negative or infinite.
        {"bright red", {1, 2, 0, 0}, {1, 0, kInf, 1}},
        {"brighter than white", {1, 3, 1, 1}, {1, 0, -1, 2}},
        {"negative green and blue", {1, 0.5f, -0.5f, -0.5f}, {1, 0, kInf, 0}},
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectPixel(RGBtoHSL(c.in), c.out);
    }
}

TEST(ColorModels, HslToRgb)
{
    const ConversionCase cases[] = {
        {"grey", {1, 0, 0, 0.5f}, {1, 0.5f, 0.5f, 0.5f}},
        {"blue-grey",
         {1, 0.583333373f, 0.50000006f, 0.400000006f},
         {1, 0.199999973f, 0.399999917f, 0.600000024f}},
        {"hue 0 is red", {1, 0, 1, 0.5f}, {1, 1, 0, 0}},
        {"hue 1 is red too", {1, 1, 1, 0.5f}, {1, 1, 0, 0}},
        {"a negative hue is red", {1, -0.25f, 1, 0.5f}, {1, 1, 0, 0}},
        {"cyan", {0.5f, 0.5f, 1, 0.5f}, {0.5f, 0, 1, 1}},
        {"infinite saturation at lightness 1", {1, 0, kInf, 1}, {1, kNaN, kNaN, kNaN}},
    };
    // Hues 0, 1 and -0.25 all come out as red, so hue wraps in both directions.
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectPixel(HSLtoRGB(c.in), c.out);
    }
}

TEST(BiasCurves, FixedPointsOfBothCurves)
{
    for (BiasCurve curve : {biasKPG, biasFast}) {
        // Only the Perlin curve passes through the C library, so only it gets the ulp tolerance.
        const int64_t ulps = curve == biasKPG ? kLibmUlps : 0;
        for (float b : {0.0025f, 0.25f, 0.5f, 0.74875f, 0.9975f}) {
            SCOPED_TRACE(b);
            EXPECT_TRUE(SameFloat(curve(b, 0.0f), 0.0f, ulps));
            EXPECT_TRUE(SameFloat(curve(b, 1.0f), 1.0f, ulps));
            // At t = 0.5 each curve returns b; the fast curve may be off here by one ulp.
            EXPECT_TRUE(SameFloat(curve(b, 0.5f), b, curve == biasKPG ? kLibmUlps : 1));
        }
        // b = 0.5 is the identity for both curves.
        for (float t : {0.1f, 0.3f, 0.7f, 0.99f})
            EXPECT_TRUE(SameFloat(curve(0.5f, t), t, ulps));
    }
}

TEST(BiasCurves, ShapesOfTheCurves)
{
    // Perlin's bias at b = 1/4 is t squared; the rational one is t / (2 (1 - t) + 1).
    EXPECT_TRUE(SameFloat(biasKPG(0.25f, 0.75f), 0.5625f, kLibmUlps));
    EXPECT_TRUE(SameFloat(biasKPG(0.25f, 0.1f), 0.01f, kLibmUlps));
    EXPECT_TRUE(SameFloat(biasFast(0.25f, 0.75f), 0.5f));
    EXPECT_TRUE(SameFloat(biasFast(0.25f, 0.25f), 0.1f));
    // Below 0 (the key of an alpha above 1 in RGBA) neither curve is guarded.
    EXPECT_TRUE(SameFloat(biasKPG(0.25f, -2.0f), 4.0f, kLibmUlps));
    // With b = 0.3 the exponent is not an integer, so powf of the negative base gives NaN. With b
    // = 0.25 the exponent is 2, and -2 squared is 4.
    EXPECT_TRUE(std::isnan(biasKPG(0.3f, -2.0f)));
    // Worked: -2 / (2 × 3 + 1) = -2/7.
    EXPECT_TRUE(SameFloat(biasFast(0.25f, -2.0f), -2.0f / 7.0f));
}

} // namespace
