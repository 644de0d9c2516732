// Which pixels a render reads and writes: narrower inputs, shifted origins,
// extent hints, rows stored bottom-up, and frames the 16-bit records cannot hold.
#include "RenderFixture.h"

#include <cstring>

using namespace vmhost;
using namespace vmtest;

namespace {

// Pixels are compared to this exactly, so the value must survive storage in every format used,
// including 8-bit.
constexpr double kMarker = 77; // what unwritten output pixels hold

// Writes kMarker into all four channels of every pixel, so Marked can pick out any pixel a render
// left alone.
void Mark(World& world)
{
    const double argb[4] = {kMarker, kMarker, kMarker, kMarker};
    for (A_long y = 0; y < world.Height(); ++y)
        for (A_long x = 0; x < world.Width(); ++x)
            world.SetChannels(x, y, argb);
}

bool Marked(const World& world, A_long x, A_long y)
{
    double argb[4];
    world.GetChannels(x, y, argb);
    return argb[0] == kMarker && argb[1] == kMarker && argb[2] == kMarker && argb[3] == kMarker;
}

// Compares the raw bytes of one pixel, sized from a's layout, so both worlds must share that
// layout.
bool SamePixel(const World& a, A_long ax, A_long ay, const World& b, A_long bx, A_long by)
{
    return std::memcmp(a.PixelAddress(ax, ay), b.PixelAddress(bx, by),
                       BytesPerPixel(a.PixelLayout())) == 0;
}

TEST_F(RenderTest, RowsStopAtTheEndOfANarrowerOrShiftedInput)
{
    // The fields are the input size, the output size and the output origin h, v. Output (x, y)
    // comes from input (x + h, y + v), so a row yields in_w - h pixels, capped at out_w. For {10,
    // 6, 10, 5, 2, 1} that gives min(10, 8) = 8 copied columns and 2 marked ones.
    const struct {
        A_long in_w, in_h, out_w, out_h, h, v;
    } cases[] = {
        {5, 4, 8, 4, 0, 0},   // narrower input
        {10, 6, 10, 5, 2, 1}, // origin moves the first input pixel into the row
        {10, 4, 6, 4, 3, 0},  // wider input, shifted: the output width still fits
        {4, 4, 4, 4, 4, 0},   // nothing of the input row is left
    };
    for (A_u_long format : {PF_PixelFormat_ARGB32, PF_PixelFormat_ARGB64, PF_PixelFormat_ARGB128}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << format << " in " << c.in_w << " out " << c.out_w << " h " << c.h);
            Start(App::AfterEffects);
            TheHost().SetOutputOrigin(c.h, c.v);
            World input(format, c.in_w, c.in_h), output(format, c.out_w, c.out_h);
            FillPattern(input);
            Mark(output);
            const PF_Err err = TheHost().RenderFrame(*instance_, input, output);
            // When h reaches the input width, the row has no input pixel left, as in the last case
            // where h equals 4.
            if (c.h >= c.in_w) {
                // The host hands out no pointer past the input: it refuses the area.
                EXPECT_NE(err, PF_Err_NONE);
                continue;
            }
            ASSERT_EQ(err, PF_Err_NONE);
            const A_long processed = std::min(c.out_w, c.in_w - c.h);
            for (A_long y = 0; y < c.out_h; ++y)
                for (A_long x = 0; x < c.out_w; ++x) {
                    if (x < processed)
                        ASSERT_TRUE(SamePixel(output, x, y, input, x + c.h, y + c.v))
                            << x << "," << y;
                    else
                        ASSERT_TRUE(Marked(output, x, y)) << x << "," << y;
                }
            // Intact guard bytes around both buffers show that no row was read or written past its
            // end.
            EXPECT_TRUE(input.GuardsIntact() && output.GuardsIntact());
            ExpectCleanAfterRender();
        }
    }
}

TEST_F(RenderTest, FramesTheSixteenBitRecordsCannotHoldAreRefused)
{
    const struct {
        A_long height, origin_x, origin_y;
    } cases[] = {{40000, 0, 0}, {4, 40000, 0}, {4, 0, -40000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        testbed::ResetRecorder();
        Start(App::AfterEffects);
        TheHost().SetOutputOrigin(c.origin_x, c.origin_y);
        World input(PF_PixelFormat_ARGB32, 1, c.height), output(PF_PixelFormat_ARGB32, 1, c.height);
        EXPECT_EQ(TheHost().RenderFrame(*instance_, input, output), PF_Err_INTERNAL_STRUCT_DAMAGED);
        EXPECT_EQ(testbed::Recorded().process_calls, 0);
        ExpectCleanAfterRender();
    }
}

TEST_F(RenderTest, PremiereRowsFollowTheExtentHintWithinBothWorlds)
{
    const struct {
        PF_LRect hint;
        A_long in_w, in_h, out_w, out_h;
        // rows is the hint's height, bottom minus top, counted from row 0 rather than from top and
        // clamped between zero and the smaller world height. {0, 3, 6, 5} gives 2 rows, and a
        // height of 100 against a 3-row input gives 3. The overflowing case must still yield all 4
        // rows, and columns is the narrower world's width.
        A_long rows, columns;
    } cases[] = {
        {{0, 0, 6, 4}, 6, 4, 6, 4, 4, 6},
        {{0, 3, 6, 5}, 6, 4, 6, 4, 2, 6},   // a hint not at the top still starts at row 0
        {{0, 4, 6, 4}, 6, 4, 6, 4, 0, 6},   // zero height
        {{0, 4, 6, 1}, 6, 4, 6, 4, 0, 6},   // negative height
        {{0, 0, 6, 100}, 6, 3, 6, 4, 3, 6}, // taller than the input
        {{0, -2147483647, 6, 2147483647}, 6, 4, 6, 4, 4, 6}, // height overflows 32 bits
        {{0, 0, 6, 4}, 4, 4, 6, 4, 4, 4},                    // narrower input
    };
    for (A_u_long format : {PrPixelFormat_BGRA_4444_8u, PrPixelFormat_BGRA_4444_32f}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << format << " hint " << c.hint.top << ".." << c.hint.bottom);
            Start(App::Premiere);
            // A bottom-up input and a padded output make the render find each row through that
            // world's own stride and direction.
            World input(format, c.in_w, c.in_h, {.bottom_up = true});
            World output(format, c.out_w, c.out_h, {.row_padding = 8});
            output.Def()->extent_hint = c.hint;
            FillPattern(input);
            Mark(output);
            ASSERT_EQ(TheHost().RenderFrame(*instance_, input, output), PF_Err_NONE);
            for (A_long y = 0; y < c.out_h; ++y)
                for (A_long x = 0; x < c.out_w; ++x) {
                    if (y < c.rows && x < c.columns)
                        ASSERT_TRUE(SamePixel(output, x, y, input, x, y)) << x << "," << y;
                    else
                        ASSERT_TRUE(Marked(output, x, y)) << x << "," << y;
                }
            EXPECT_TRUE(input.GuardsIntact() && output.GuardsIntact());
        }
    }
}

TEST_F(RenderTest, BottomUpWorldsAreWalkedUpwards)
{
    for (const RenderRoute& route : kRenderRoutes) {
        SCOPED_TRACE(route.name);
        Start(route.app);
        // Both worlds are stored bottom-up and the input is also padded, so an exact copy shows
        // that rows were walked upwards with each world's own stride.
        World input(route.format, 11, 6, {.row_padding = 4, .bottom_up = true});
        World output(route.format, 11, 6, {.bottom_up = true});
        FillPattern(input);
        ASSERT_EQ(TheHost().RenderFrame(*instance_, input, output, route.path), PF_Err_NONE);
        EXPECT_TRUE(output.SamePixels(input));
        EXPECT_TRUE(output.GuardsIntact());
    }
}

} // namespace
