/*
 * Tests the conversions between integer and float pixel layouts and the per-layout pixel writers,
 * then calls the row routines directly. Unpacking scales each channel into float by a precomputed
 * single-precision reciprocal, and packing truncates back and saturates. The writers are driven
 * through a one-pixel world, so the same truncation rules are checked on what lands in memory.
 */
#include "PixelAccessors.h"
#include "PixelConversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

PF_PixelFloat Grey(float v)
{
    return PF_PixelFloat{v, v, v, v};
}

TEST(Conversions, EveryEightAndSixteenBitValueRoundTrips)
{
    // Every 8-bit level, spread over all four channels, must survive unpack then pack, in both
    // ARGB and BGRA order.
    for (int v = 0; v <= 255; ++v) {
        const PF_Pixel in{A_u_char(v), A_u_char(255 - v), A_u_char(v), A_u_char(v / 2)};
        PF_PixelFloat f;
        PF_Pixel out;
        UnpackARGB8(&in, &f);
        PackARGB8(&f, &out);
        ASSERT_EQ(std::memcmp(&in, &out, sizeof in), 0) << v;
        const PF_PixelBGRA8 bin{A_u_char(v), A_u_char(255 - v), A_u_char(v / 3), A_u_char(v)};
        PF_PixelBGRA8 bout;
        UnpackBGRA8(&bin, &f);
        PackBGRA8(&f, &bout);
        ASSERT_EQ(std::memcmp(&bin, &bout, sizeof bin), 0) << v;
    }
    // 16-bit channels run from 0 to 32768, so both ends and every level between are covered.
    for (int v = 0; v <= 32768; ++v) {
        const PF_Pixel16 in{A_u_short(v), A_u_short(32768 - v), A_u_short(v), A_u_short(v / 2)};
        PF_PixelFloat f;
        PF_Pixel16 out;
        UnpackARGB16(&in, &f);
        PackARGB16(&f, &out);
        ASSERT_EQ(std::memcmp(&in, &out, sizeof in), 0) << v;
    }
}

TEST(Conversions, IntoFloatMultipliesByTheSinglePrecisionReciprocal)
{
    const PF_Pixel three{3, 3, 3, 255};
    PF_PixelFloat f;
    UnpackARGB8(&three, &f);
    // 0.003921569f is the single-precision reciprocal of 255. The conversion multiplies by it
    // instead of dividing, and the next line pins the exact product.
    EXPECT_EQ(f.alpha, 3.0f * 0.003921569f);
    EXPECT_EQ(f.alpha, 0.011764707f);
    EXPECT_NE(f.alpha, 3.0f / 255.0f); // one unit in the last place apart
    EXPECT_EQ(f.blue, 1.0f);
    const PF_Pixel16 half{16384, 32768, 0, 1};
    UnpackARGB16(&half, &f);
    EXPECT_EQ(f.alpha, 0.5f);
    EXPECT_EQ(f.red, 1.0f);
    // 1 / 32768, the smallest non-zero 16-bit level.
    EXPECT_EQ(f.blue, 0x1p-15f);
}

// The pixel a writer stores into a world of that one pixel.
template <class Pixel> Pixel Written(PixelAccessor set, PF_PixelFloat pixel)
{
    // A world of one pixel whose data is this local, with rowbytes one pixel wide, so the writer's
    // store at (0, 0) lands in stored.
    Pixel stored{};
    PF_LayerDef world{};
    world.data = &stored;
    world.rowbytes = sizeof stored;
    world.width = world.height = 1;
    set(&world, 0, 0, &pixel);
    return stored;
}

// Into integers by packing and by the writers of each layout.
TEST(Conversions, OutOfFloatTruncatesAndSaturates)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float in;
        int out8, out16;
    };
    // Values truncate rather than round. 0.5 scales to 127.5 and 16384, stored as 127 and 16384;
    // 0.1 scales to 25.5 and 3276.8, stored as 25 and 3276. Anything above 1, including infinity,
    // saturates to the maximum; negatives, negative infinity and NaN give 0.
    const Case cases[] = {
        {0.5f, 127, 16384},  {0.25f, 63, 8192},        {0.1f, 25, 3276}, {0.999f, 254, 32735},
        {1.0f, 255, 32768},  {1.0000001f, 255, 32768}, {-1e-7f, 0, 0},   {1.5f, 255, 32768},
        {-3.0f, 0, 0},       {inf, 255, 32768},        {-inf, 0, 0},     {std::nanf(""), 0, 0},
        {1e30f, 255, 32768}, {-1e30f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        const PF_PixelFloat p = Grey(c.in);
        PF_Pixel p8;
        PF_PixelBGRA8 b8;
        PF_Pixel16 p16;
        PackARGB8(&p, &p8);
        PackBGRA8(&p, &b8);
        PackARGB16(&p, &p16);
        EXPECT_EQ(p8.red, c.out8);
        EXPECT_EQ(b8.red, c.out8);
        EXPECT_EQ(p16.red, c.out16);
        const PF_Pixel w8 = Written<PF_Pixel>(SetPixel8, p);
        const PF_PixelBGRA8 wb8 = Written<PF_PixelBGRA8>(SetPixel8BGRA, p);
        const PF_Pixel16 w16 = Written<PF_Pixel16>(SetPixel16, p);
        // The writer stores all four channels of the grey pixel, so each must hold the same packed
        // value.
        for (int channel :
             {w8.alpha, w8.red, w8.green, w8.blue, wb8.alpha, wb8.red, wb8.green, wb8.blue})
            EXPECT_EQ(channel, c.out8);
        for (int channel : {w16.alpha, w16.red, w16.green, w16.blue})
            EXPECT_EQ(channel, c.out16);
    }
}

TEST(Conversions, ChannelOrderOfEachLayout)
{
    const PF_PixelFloat p{0.25f, 0.5f, 0.75f, 1.0f}; // alpha, red, green, blue
    PF_PixelBGRAFloat bf;
    PackBGRAFloat(&p, &bf);
    EXPECT_EQ(bf.blue, 1.0f);
    EXPECT_EQ(bf.green, 0.75f);
    EXPECT_EQ(bf.red, 0.5f);
    EXPECT_EQ(bf.alpha, 0.25f);
    PF_PixelFloat back;
    UnpackBGRAFloat(&bf, &back);
    EXPECT_EQ(std::memcmp(&back, &p, sizeof p), 0);

    // The BGRA layout's memory order: the first byte is blue and the last is alpha.
    const unsigned char bytes[4] = {10, 20, 30, 40};
    PF_PixelBGRA8 b8;
    std::memcpy(&b8, bytes, 4);
    UnpackBGRA8(&b8, &back);
    EXPECT_EQ(back.blue, 10 * kInv255);
    EXPECT_EQ(back.green, 20 * kInv255);
    EXPECT_EQ(back.red, 30 * kInv255);
    EXPECT_EQ(back.alpha, 40 * kInv255);
}

} // namespace

#include "RenderInternals.h"
#include "TestEffect.h"

namespace {

// Called directly, as a host would for a frame of width 0: no pixel is processed.
TEST(RowRoutines, OutputOfWidthZeroProcessesNothing)
{
    // Clears the effect's call record so the zero checked below counts only these calls.
    testbed::ResetRecorder();
    PF_InData in_data{};
    PF_LayerDef input{}, output{};
    // Only the input has a width. The output is zeroed, so its width of 0 is what the routines
    // see.
    input.width = 4;
    RenderData rd{};
    rd.inData = &in_data;
    rd.input = &input;
    rd.output = &output;
    PF_PixelFloat f{};
    PF_Pixel16 p16{};
    PF_Pixel p8{};
    // Each depth's routine must return success without reaching the effect's pixel processing.
    EXPECT_EQ(ProcessFloat(&rd, 0, 0, &f, &f), PF_Err_NONE);
    EXPECT_EQ(Process16(&rd, 0, 3, &p16, &p16), PF_Err_NONE);
    EXPECT_EQ(Process8(&rd, 0, 7, &p8, &p8), PF_Err_NONE);
    EXPECT_EQ(testbed::Recorded().process_calls, 0);
}

} // namespace
