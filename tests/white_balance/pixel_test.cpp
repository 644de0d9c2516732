// The white-balance transform as pure functions, on the cases that tell a
// faithful transform from a near miss: results are compared bit for bit.
#include "ExactFloat.h"
#include "GainMatrix.h"
#include "WhiteBalancePixel.h"

#include <limits>

using namespace white_balance;
using vmtest::ExpectPixel;
using vmtest::SameFloat;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The picked colours as ParamsAssign turns them into floats.
constexpr Vec3 kDefaultGrey = {{0x1.010102p-1f, 0x1.010102p-1f, 0x1.010102p-1f}}; // 128
constexpr Vec3 kWarm = {{0x1.919194p-1f, 0x1.2d2d2ep-1f, 0x1.919194p-2f}};        // 200, 150, 100
constexpr Vec3 kBlack = {{0, 0, 0}};

WhiteBalanceParams Params(int32_t method, const Vec3& gray, float mix = 1.0f)
{
    WhiteBalanceParams p{};
    p.method = method;
    p.mix = mix;
    DeriveGainMatrix(method, gray, p.gainMatrix);
    return p;
}

TEST(WhiteBalancePixel, Transforms)
{
    const struct {
        const char* what;
        int32_t method;
        Vec3 gray;
        float mix;
        PF_PixelFloat in; // alpha, red, green, blue
        PF_PixelFloat out;
    } cases[] = {
        {"picked colour, Scale RGB: just under 0.5",
         ScaleRgb,
         kWarm,
         1,
         {1, kWarm.v[0], kWarm.v[1], kWarm.v[2]},
         {1, 0x1.ffffd4p-2f, 0x1.ffffc6p-2f, 0x1.ffffaap-2f}},
        // LMS 0.5 everywhere, which the LMS-to-RGB rows turn into a grey just off 0.5.
        {"picked colour, Von Kries",
         VonKries,
         kWarm,
         1,
         {1, kWarm.v[0], kWarm.v[1], kWarm.v[2]},
         {1, 0x1.fff2aap-2f, 0x1.fff2a4p-2f, 0x1.02a2dcp-1f}},
        {"white, default grey, Scale RGB",
         ScaleRgb,
         kDefaultGrey,
         1,
         {1, 1, 1, 1},
         {1, 0x1.fdffbap-1f, 0x1.fdffbap-1f, 0x1.fdffbap-1f}},
        {"white, default grey, Von Kries: blue clamped",
         VonKries,
         kDefaultGrey,
         1,
         {1, 1, 1, 1},
         {1, 0x1.fdf2aep-1f, 0x1.fdf2a8p-1f, 1}},
        {"red, default grey, Von Kries",
         VonKries,
         kDefaultGrey,
         1,
         {1, 1, 0, 0},
         {1, 0x1.fe153ap-1f, 0x1.1466cp-13f, 0x1.84fcp-15f}},
        {"picked black: gains of 500000",
         ScaleRgb,
         kBlack,
         1,
         {1, 2e-6f, 1e-6f, 0},
         {1, 1, 0.5f, 0}},
        // Clamped in the processed share only.
        {"out of range, half mix",
         ScaleRgb,
         kDefaultGrey,
         0.5f,
         {1, 2, -0.5f, 0.25f},
         {1, 1.5f, -0.25f, 0x1.feffdcp-3f}},
        // The full product: 0 times NaN is NaN, so every row turns NaN and the
        // clamp makes it 0; the NaN input keeps its own channel NaN.
        {"NaN red, Scale RGB", ScaleRgb, kDefaultGrey, 1, {1, kNaN, 0.5f, 0.25f}, {1, kNaN, 0, 0}},
        {"NaN red, Scale RGB, half mix",
         ScaleRgb,
         kDefaultGrey,
         0.5f,
         {1, kNaN, 0.5f, 0.25f},
         {1, kNaN, 0.25f, 0.125f}},
        {"NaN red, Von Kries", VonKries, kDefaultGrey, 1, {1, kNaN, 0.5f, 0.25f}, {1, kNaN, 0, 0}},
        {"infinite red, Scale RGB, half mix",
         ScaleRgb,
         kDefaultGrey,
         0.5f,
         {1, kInf, 0.5f, 0.25f},
         {1, kInf, 0.25f, 0.125f}},
        {"mix 0", VonKries, kWarm, 0, {0.3f, 0.9f, 0.2f, 0.4f}, {0.3f, 0.9f, 0.2f, 0.4f}},
        {"alpha outside 0 to 1", VonKries, kWarm, 0.5f, {1.5f, 0, 0, 0}, {1.5f, 0, 0, 0}},
        {"negative alpha", ScaleRgb, kWarm, 1, {-0.25f, 0, 0, 0}, {-0.25f, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PF_PixelFloat pixel = c.in;
        WhiteBalancePixel(&pixel, Params(c.method, c.gray, c.mix));
        ExpectPixel(pixel, c.out);
    }
}

TEST(WhiteBalancePixel, ClampPixelFloatSendsNaNToZero)
{
    PF_PixelFloat pixel = {kNaN, 1.5f, -0.5f, 0.25f};
    ClampPixelFloat(&pixel);
    ExpectPixel(pixel, {0, 1, 0, 0.25f});
    PF_PixelFloat alpha_high = {2, kNaN, kInf, -kInf};
    ClampPixelFloat(&alpha_high);
    ExpectPixel(alpha_high, {1, 0, 1, 0});
}

TEST(WhiteBalancePixel, ColourMatricesAddTheirTermsInRowOrder)
{
    const Vec3 lms = RGBtoLMS(kWarm);
    const Vec3 rgb = LMStoRGB({{0.5f, 0.5f, 0.5f}});
    const float want_lms[3] = {0x1.4f479cp-1f, 0x1.38dcb4p-1f, 0x1.b405f4p-2f};
    // The rows sum to 0.9999, 0.9999 and 1.0103.
    const float want_rgb[3] = {0x1.fff2dcp-2f, 0x1.fff2ep-2f, 0x1.02a304p-1f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(SameFloat(lms.v[i], want_lms[i])) << i;
        EXPECT_TRUE(SameFloat(rgb.v[i], want_rgb[i])) << i;
    }
}

} // namespace
