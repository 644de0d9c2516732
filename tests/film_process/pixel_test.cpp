// The film-process transform as pure functions, on the cases that tell a
// faithful transform from a near miss: results are compared bit for bit.
#include "ExactFloat.h"
#include "FilmProcessPixel.h"

#include <limits>

using namespace film_process;
using vmtest::ExpectPixel;
using vmtest::SameFloat;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

FilmProcessParams Params(int32_t mode, float mix = 1.0f)
{
    return {mode, 0.8f, 1.0f, 0.7f, 1.0f, 0.7f, 1.0f, mix};
}

struct PixelCase {
    const char* what;
    int32_t mode;
    PF_PixelFloat in; // alpha, red, green, blue
    PF_PixelFloat out;
};

TEST(FilmPixel, TransformsAtFullMix)
{
    const PixelCase cases[] = {
        {"magenta", TwoStrip, {1, 1, 0, 1}, {1, 1, 0, 0.5f}},
        {"green", TwoStrip, {1, 0, 1, 0}, {1, 0, 1, 0.5f}},
        {"blue", TwoStrip, {1, 0, 0, 1}, {1, 0.5f, 0.5f, 1}},
        {"red", TwoStrip, {1, 1, 0, 0}, {1, 1, 0, 0}},
        {"white", TwoStrip, {1, 1, 1, 1}, {1, 1, 1, 1}},
        {"black", TwoStrip, {1, 0, 0, 0}, {1, 0, 0, 0}},
        // Each line uses the channels as they came in, subtracts first, then adds.
        {"mixed",
         TwoStrip,
         {1, 0.2f, 0.6f, 0.4f},
         {1, 0x1.999998p-4f, 0x1.666666p-1f, 0x1.333334p-1f}},
        {"order",
         TwoStrip,
         {1, 0.1f, 0.1f, 0.7f},
         {1, 0x1.99999ap-2f, 0x1.99999ap-2f, 0x1.666666p-1f}},
        {"above one clamped", TwoStrip, {1, 2, 0, 1}, {1, 1, 0, 0}},
        // Every t is exactly 1, not above High: the ramp, with its guard, just below 1.
        {"grey",
         ThreeStrip,
         {1, 0.5f, 0.5f, 0.5f},
         {1, 0x1.ffff1cp-2f, 0x1.fffee6p-2f, 0x1.fffee6p-2f}},
        {"opaque red", ThreeStrip, {1, 1, 0, 0}, {1, 1, 0, 0}},
        // Above High the factor is the pixel's alpha, so red is alpha squared.
        {"half-transparent red", ThreeStrip, {0.5f, 1, 0, 0}, {0.5f, 0.25f, 0, 0}},
        {"float red above one", ThreeStrip, {1, 2, 0, 0}, {1, 2, 0, 0}},
        // The clamp turns a NaN result into 0; the NaN channel itself stays NaN
        // through the mix.
        {"NaN red, two-strip", TwoStrip, {1, kNaN, 0.2f, 0.9f}, {1, kNaN, 0, 0}},
        {"NaN red, three-strip", ThreeStrip, {1, kNaN, 0.2f, 0.9f}, {1, kNaN, 0, 0}},
    };
    for (const PixelCase& c : cases) {
        SCOPED_TRACE(c.what);
        PF_PixelFloat pixel = c.in;
        FilmProcessPixel(&pixel, Params(c.mode));
        ExpectPixel(pixel, c.out);
    }
}

TEST(FilmPixel, MixWeighsTheResultAgainstTheInput)
{
    const PF_PixelFloat in = {1, 0.5f, 0.5f, 0.5f};
    PF_PixelFloat none = in;
    FilmProcessPixel(&none, Params(ThreeStrip, 0.0f));
    ExpectPixel(none, in);

    PF_PixelFloat half = in;
    FilmProcessPixel(&half, Params(ThreeStrip, 0.5f));
    ExpectPixel(half, {1, 0x1.ffff8ep-2f, 0x1.ffff74p-2f, 0x1.ffff74p-2f});
}

TEST(FilmPixel, AlphaPassesUnchangedAtAnyMix)
{
    // n A + m A would miss A by a bit for some of these, and 0 times an
    // infinite alpha is NaN.
    for (float alpha : {-0.25f, 0.0f, 0.3f, 0.7f, 1.0f, 1.5f, kInf}) {
        for (int percent : {0, 1, 2, 9, 30, 50, 77, 100}) {
            const float mix = float(percent) * 0.01f; // as ParamsAssign makes it
            for (int32_t mode : {TwoStrip, ThreeStrip}) {
                SCOPED_TRACE(testing::Message() << alpha << " " << percent << " " << mode);
                PF_PixelFloat pixel = {alpha, 0.9f, 0.2f, 0.4f};
                FilmProcessPixel(&pixel, Params(mode, mix));
                EXPECT_TRUE(SameFloat(pixel.alpha, alpha));
            }
        }
    }
}

TEST(FilmPixel, ChannelFactorSteps)
{
    const struct {
        const char* what;
        float t, low, high, factor;
    } cases[] = {
        {"above High: alpha", 1.5f, 0.8f, 1.0f, 0.6f},
        {"at High: the ramp", 1.0f, 0.8f, 1.0f, 0x1.ffff58p-1f},
        {"inside the ramp", 0.9f, 0.8f, 1.0f, 0x1.ffff4ep-2f},
        {"at Low", 0.8f, 0.8f, 1.0f, 0},
        {"below Low", 0.5f, 0.8f, 1.0f, 0},
        {"NaN", kNaN, 0.8f, 1.0f, 0},
        {"Low above High, t above High", 0.5f, 0.9f, 0.3f, 0.6f},
        {"Low above High, t at High", 0.3f, 0.9f, 0.3f, 0},
        {"Low above High, t below High", 0.1f, 0.9f, 0.3f, 0},
        {"Low equal to High, t above", 0.6f, 0.5f, 0.5f, 0.6f},
        {"Low equal to High, t at it", 0.5f, 0.5f, 0.5f, 0},
        {"Low equal to High, t below", 0.4f, 0.5f, 0.5f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(SameFloat(ChannelFactor(c.t, c.low, c.high, 0.6f), c.factor));
    }
}

} // namespace
