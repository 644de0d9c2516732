/*
 * Runs Process on single float pixels and compares each result with an expected pixel, channel by
 * channel. Settings carries the colour mode, gains, curve, boost, mix, key channel and hue shift.
 * The builders Gains, With and Keyed each take a Settings by value and change a few fields, and
 * Block turns the result into the parameter block that RunProcess needs. Check gives results from
 * the standard curve a few ulp of slack and requires the fast curve to match exactly. The tests
 * cover neutral gains, each colour model, keying by luminance, by a channel or by alpha itself,
 * the chrominance limit, an unknown mode and a mix of zero.
 */
#include "ContrastTest.h"

#include <limits>

using namespace contrast_test;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Fields not set here keep the Settings defaults, and the curve defaults to Standard.
Settings Gains(A_long mode, std::array<float, 4> gain, CurveMode curve = Standard)
{
    Settings s;
    s.colorMode = mode;
    s.gain = gain;
    s.curveMode = curve;
    return s;
}

// Mix defaults to 1, the fully processed pixel; MixZeroReturnsTheUntouchedPixel shows that 0
// returns the input.
Settings With(Settings s, float boost, float mix = 1.0f)
{
    s.boost = boost;
    s.mix = mix;
    return s;
}

Settings Keyed(Settings s, A_long channel)
{
    s.inputChannel = channel;
    return s;
}

// A gain of 0.5 leaves a value in range unchanged, as the first test shows for every mode, curve
// and key.
constexpr std::array<float, 4> kNeutral = {0.5f, 0.5f, 0.5f, 0.5f};

struct PixelCase {
    const char* name;
    Settings settings;
    PF_PixelFloat in; // alpha, red, green, blue
    PF_PixelFloat out;
};

void Check(const PixelCase& c)
{
    SCOPED_TRACE(c.name);
    // Only what went through Perlin's bias (logf, powf) may be a few ulp off.
    const int64_t ulps = c.settings.curveMode == Standard ? kLibmUlps : 0;
    ExpectPixel(RunProcess(c.settings.Block(), c.in), c.out, ulps);
}

// Boost 5 is applied too, so a neutral gain must stay neutral even when boosted.
TEST(Process, NeutralGainsLeavePixelsInRangeAlone)
{
    const PF_PixelFloat pixels[] = {{1, 0.2f, 0.4f, 0.6f}, {0.3f, 1, 0, 0.5f}, {0, 0, 0, 0}};
    for (A_long mode : {AllRgb, Rgba})
        for (CurveMode curve : {Standard, Fast})
            for (A_long channel : {Luminance, Red, Alpha})
                for (const PF_PixelFloat& p : pixels) {
                    Settings s = With(Keyed(Gains(mode, kNeutral, curve), channel), 5.0f);
                    ExpectPixel(RunProcess(s.Block(), p), p);
                }
}

TEST(Process, ColourModelsWithNeutralGains)
{
    // Half a turn in HSL moves the hue by 180 degrees.
    Settings hueHalfTurn = Gains(Hsl, kNeutral);
    hueHalfTurn.hueShift = 0.5f;
    // On clamping, red 2 becomes 1. With mix 0.5 the result is half the clamped 1 plus half the
    // input 2, which gives 1.5.
    const PixelCase cases[] = {
        {"float pixel is clamped", Gains(AllRgb, kNeutral), {1, 2, 0.4f, 0.6f}, {1, 1, 0.4f, 0.6f}},
        {"mix brings the unclamped value back",
         With(Gains(Rgba, kNeutral), 1, 0.5f),
         {1, 2, 0.4f, 0.6f},
         {1, 1.5f, 0.4f, 0.6f}},
        {"HSL round trip",
         Gains(Hsl, kNeutral),
         {1, 0.2f, 0.4f, 0.6f},
         {1, 0.199999973f, 0.399999917f, 0.600000024f}},
        {"HSL clamps the lightness", Gains(Hsl, kNeutral), {1, 2, 0, 0}, {1, 1, 1, 1}},
        {"YIQ round trip",
         Gains(Yiq, kNeutral),
         {1, 1, 0, 0},
         {1, 0.999997377f, 0.000247329473f, 0}},
        {"YIQ never clamps alpha",
         Gains(Yiq, kNeutral),
         {2, 1, 0, 0},
         {2, 0.999997377f, 0.000247329473f, 0}},
        {"half a turn of hue makes red cyan", hueHalfTurn, {1, 1, 0, 0}, {1, 0, 1, 1}},
        {"a NaN gain is neutral",
         Gains(Rgba, {kNaN, kNaN, kNaN, kNaN}),
         {0.3f, 0.2f, 0.4f, 0.6f},
         {0.3f, 0.2f, 0.4f, 0.6f}},
    };
    for (const PixelCase& c : cases)
        Check(c);
}

// The key of grey 0.25 and 0.5 by luminance comes out one ulp low, so the two
// curves need not agree there bit for bit.
TEST(Process, GainByLuminanceKey)
{
    // Gain 0.75 pushes grey 0.25 to about 0.125 and grey 0.75 to about 0.875. Gain 0.25 does the
    // opposite, giving 0.375 and 0.625, and 0.5 stays. Each result lands about 1e-5 below the
    // exact value.
    for (CurveMode curve : {Standard, Fast}) {
        const bool fast = curve == Fast;
        const Settings up = Gains(AllRgb, {0.75f, 0, 0, 0}, curve);
        const Settings down = Gains(AllRgb, {0.25f, 0, 0, 0}, curve);
        // Alpha is not changed in All RGB, so the 0.5 alpha passes through. A key of 0 takes every
        // colour channel to 0, whether it comes from a black red channel, the unknown channel
        // index 5 or a NaN. Boost 5 lifts grey 0.25 to about 0.625.
        const PixelCase cases[] = {
            {"grey 0.25 darker",
             up,
             {1, 0.25f, 0.25f, 0.25f},
             {1, fast ? 0.124995001f : 0.124994993f, fast ? 0.124995001f : 0.124994993f,
              fast ? 0.124995001f : 0.124994993f}},
            {"grey 0.75 brighter",
             up,
             {1, 0.75f, 0.75f, 0.75f},
             {1, 0.874988317f, 0.874988317f, 0.874988317f}},
            {"grey 0.25 brighter",
             down,
             {0.5f, 0.25f, 0.25f, 0.25f},
             {0.5f, fast ? 0.374985009f : 0.374985039f, fast ? 0.374985009f : 0.374985039f,
              fast ? 0.374985009f : 0.374985039f}},
            {"grey 0.75 darker",
             down,
             {1, 0.75f, 0.75f, 0.75f},
             {1, 0.624991655f, 0.624991655f, 0.624991655f}},
            {"mid grey stays",
             down,
             {1, 0.5f, 0.5f, 0.5f},
             {1, 0.499990046f, 0.499990046f, 0.499990046f}},
            {"boost 5",
             With(up, 5),
             {1, 0.25f, 0.25f, 0.25f},
             {1, fast ? 0.624975026f : 0.624974966f, fast ? 0.624975026f : 0.624974966f,
              fast ? 0.624975026f : 0.624974966f}},
            {"boost 5 keeps white white", With(up, 5), {1, 1, 1, 1}, {1, 1, 1, 1}},
            {"white is not quite kept",
             up,
             {1, 1, 1, 1},
             {1, 0.999990106f, 0.999990106f, 0.999990106f}},
            {"a key of 0 makes black", Keyed(up, Red), {0.8f, 0, 0.5f, 0.7f}, {0.8f, 0, 0, 0}},
            {"a key channel outside the choices is 0",
             Keyed(up, 5),
             {0.8f, 0.3f, 0.5f, 0.7f},
             {0.8f, 0, 0, 0}},
            {"a NaN key counts as 0 and the NaN comes back with the mix",
             up,
             {1, kNaN, 0.3f, 0.4f},
             {1, kNaN, 0, 0}},
        };
        for (const PixelCase& c : cases)
            Check(c);
    }
}

// In RGBA, gain[3] works on alpha with alpha as its own key, and gain 0.75 takes alpha 0.25 to
// about 0.125 with either curve. For alpha 2 the two curves part ways: fast gives 1 and standard
// gives 0.
TEST(Process, AlphaInRgbaIsKeyedByItself)
{
    const std::array<float, 4> alphaGain = {0.5f, 0.5f, 0.5f, 0.75f};
    const PixelCase cases[] = {
        {"alpha 0.25 fast",
         Gains(Rgba, alphaGain, Fast),
         {0.25f, 0.1f, 0.2f, 0.3f},
         {0.124994993f, 0.1f, 0.2f, 0.3f}},
        {"alpha 0.25 standard",
         Gains(Rgba, alphaGain, Standard),
         {0.25f, 0.1f, 0.2f, 0.3f},
         {0.124994993f, 0.1f, 0.2f, 0.3f}},
        // The alpha key is not clamped: 2 hands the curve -2.
        {"alpha 2 fast",
         Gains(Rgba, alphaGain, Fast),
         {2, 0.1f, 0.2f, 0.3f},
         {1, 0.1f, 0.2f, 0.3f}},
        {"alpha 2 standard",
         Gains(Rgba, alphaGain, Standard),
         {2, 0.1f, 0.2f, 0.3f},
         {0, 0.1f, 0.2f, 0.3f}},
    };
    for (const PixelCase& c : cases)
        Check(c);
}

TEST(Process, ChrominanceStaysWithinHalf)
{
    // I of pure red is 0.595716; boosted it clamps to exactly 0.5 with either curve.
    for (CurveMode curve : {Standard, Fast}) {
        // Only gain[1] is off neutral, and the other three gains stay at 0.5.
        Settings s = With(Gains(Yiq, {0.5f, 0.75f, 0.5f, 0.5f}, curve), 5);
        ExpectPixel(RunProcess(s.Block(), {1, 1, 0, 0}),
                    {1, 0.908464193f, 0.0262533724f, 0.105947882f});
    }
}

TEST(Process, ColourModeOutsideTheChoices)
{
    // No conversion, red, green and blue by gain[0] to gain[2], no alpha step, final clamp.
    Settings s = Keyed(Gains(9, {0.75f, 0.5f, 0.75f, 0.25f}, Fast), Red);
    // Red is its own key at 0.25 and, with gain 0.75, falls to about 0.125. Blue falls to about
    // 0.125 with gain[2] 0.75 and the same red key. Green at gain 0.5 stays 0.6, and alpha 2 is
    // clamped to 1.
    ExpectPixel(RunProcess(s.Block(), {2, 0.25f, 0.6f, 0.25f}),
                {1, 0.124994993f, 0.6f, 0.124994993f});
}

TEST(Process, MixZeroReturnsTheUntouchedPixel)
{
    const PF_PixelFloat in = {0.7f, 0.2f, 0.9f, 0.4f};
    // Mix 0 must return the input in every model, despite non-neutral gains, boost 3 and a
    // quarter-turn hue shift.
    for (A_long mode : {AllRgb, Rgba, Hsl, Yiq}) {
        SCOPED_TRACE(mode);
        Settings s = With(Gains(mode, {0.8f, 0.3f, 0.9f, 0.1f}, Fast), 3, 0);
        s.hueShift = 0.25f;
        ExpectPixel(RunProcess(s.Block(), in), in);
    }
}

} // namespace
