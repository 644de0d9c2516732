// Each pixel format's route through the render commands, with a Process that
// changes nothing or reveals what it was handed.
#include "RenderFixture.h"

using namespace vmhost;
using namespace vmtest;

namespace {

// On every route, a render that changes nothing must copy the input exactly and call Process once
// per pixel (37 times 29 is 1073). It must also hand Process the route's expected pixel format and
// bit depth.
TEST_F(RenderTest, EveryRoutePassesPixelsThroughUnchanged)
{
    for (const RenderRoute& route : kRenderRoutes) {
        SCOPED_TRACE(route.name);
        testbed::ResetRecorder();
        Start(route.app);
        // Only the input has 12 bytes of row padding, so the two strides differ and each row must
        // be located by its own world's stride.
        World input(route.format, 37, 29, {.row_padding = 12});
        World output(route.format, 37, 29);
        FillPattern(input);
        EXPECT_EQ(TheHost().RenderFrame(*instance_, input, output, route.path), PF_Err_NONE);
        EXPECT_TRUE(output.SamePixels(input));
        EXPECT_EQ(testbed::Recorded().process_calls, 37 * 29);
        EXPECT_EQ(testbed::Recorded().last_pixel_format, route.rendered_as);
        EXPECT_EQ(testbed::Recorded().last_bit_depth, route.bit_depth);
        EXPECT_TRUE(input.GuardsIntact() && output.GuardsIntact());
        ExpectCleanAfterRender();
    }
}

TEST_F(RenderTest, ProcessSeesEachColumnAndRowAndABlockFilledForThisRender)
{
    for (const RenderRoute& route : kRenderRoutes) {
        // Integer routes scale and saturate stored values (see the saturation test), so only
        // 32-bit routes can hold an x of up to 299 as a channel value.
        if (route.bit_depth != 32) continue;
        SCOPED_TRACE(route.name);
        Start(route.app);
        SetMode(testbed::kPosition);
        // The input is bottom-up and the output top-down. Channels 1 and 2 must equal each output
        // pixel's own x and y, and channel 3 must be 1.0, whatever order the input's rows are
        // stored in.
        World input(route.format, 300, 7, {.bottom_up = true});
        World output(route.format, 300, 7);
        ASSERT_EQ(TheHost().RenderFrame(*instance_, input, output, route.path), PF_Err_NONE);
        for (A_long y = 0; y < 7; ++y)
            for (A_long x = 0; x < 300; ++x) {
                double argb[4];
                output.GetChannels(x, y, argb);
                ASSERT_EQ(argb[1], x);
                ASSERT_EQ(argb[2], y);
                ASSERT_EQ(argb[3], 1.0);
            }
        // Renders work on a block of their own: the instance's stays as set up.
        const auto* stored = static_cast<const testbed::TestParams*>(*instance_->sequence_data);
        EXPECT_EQ(stored->assigned, 0);
    }
}

// Rendering a world onto itself with scale 0.5 must give the same pixels as rendering into a
// separate output.
TEST_F(RenderTest, RowsShareMemoryWhenInputIsOutput)
{
    for (const RenderRoute& route : kRenderRoutes) {
        SCOPED_TRACE(route.name);
        Start(route.app);
        SetMode(testbed::kScale, 0.5);
        World separate_in(route.format, 16, 9), separate_out(route.format, 16, 9);
        World in_place(route.format, 16, 9);
        FillPattern(separate_in);
        FillPattern(in_place);
        ASSERT_EQ(TheHost().RenderFrame(*instance_, separate_in, separate_out, route.path), 0);
        ASSERT_EQ(TheHost().RenderFrame(*instance_, in_place, in_place, route.path), 0);
        EXPECT_TRUE(in_place.SamePixels(separate_out));
    }
}

TEST_F(RenderTest, IntegerStoresSaturateOutOfRangeAndNaN)
{
    // 8-bit maps 1.0 to 255 and 16-bit maps it to 32768, clamping above. So 2.0 gives the maximum,
    // -1.0 and NaN give 0, and 0.5 gives 127 (from 127.5) and 16384.
    const struct {
        double value;
        int out8, out16;
    } cases[] = {{2.0, 255, 32768}, {-1.0, 0, 0}, {std::nan(""), 0, 0}, {0.5, 127, 16384}};
    for (const RenderRoute& route : kRenderRoutes) {
        if (route.bit_depth == 32) continue;
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << route.name << " " << c.value);
            Start(route.app);
            SetMode(testbed::kConstant, c.value);
            World input(route.format, 3, 2), output(route.format, 3, 2);
            ASSERT_EQ(TheHost().RenderFrame(*instance_, input, output, route.path), 0);
            double argb[4];
            // Pixel (2, 1) is the last pixel of the 3 by 2 output, and only channel 0 is compared.
            output.GetChannels(2, 1, argb);
            EXPECT_EQ(argb[0], route.bit_depth == 8 ? c.out8 : c.out16);
        }
    }
}

TEST_F(RenderTest, EmptyOutputProcessesNothing)
{
    for (const RenderRoute& route : kRenderRoutes) {
        SCOPED_TRACE(route.name);
        testbed::ResetRecorder();
        Start(route.app);
        // Zero width with 4 rows must succeed without a single Process call.
        World input(route.format, 0, 4), output(route.format, 0, 4);
        EXPECT_EQ(TheHost().RenderFrame(*instance_, input, output, route.path), PF_Err_NONE);
        EXPECT_EQ(testbed::Recorded().process_calls, 0);
        ExpectCleanAfterRender();
    }
}

TEST_F(RenderTest, RefusedFormatsRenderNothingAndHoldNoSuite)
{
    // After Effects refuses the Premiere formats with PF_Err_BAD_CALLBACK_PARAM, and Premiere
    // refuses 8-bit and 16-bit ARGB with PF_Err_UNRECOGNIZED_PARAM_TYPE. The 0x77-filled output
    // must match an untouched copy afterwards, and no suite may stay held.
    const struct {
        App app;
        A_u_long format;
        PF_Err expected;
    } cases[] = {
        {App::AfterEffects, PrPixelFormat_BGRA_4444_8u, PF_Err_BAD_CALLBACK_PARAM},
        {App::AfterEffects, PrPixelFormat_BGRA_4444_32f, PF_Err_BAD_CALLBACK_PARAM},
        {App::Premiere, PF_PixelFormat_ARGB32, PF_Err_UNRECOGNIZED_PARAM_TYPE},
        {App::Premiere, PF_PixelFormat_ARGB64, PF_Err_UNRECOGNIZED_PARAM_TYPE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        testbed::ResetRecorder();
        Start(c.app);
        SetMode(testbed::kConstant);
        World input(c.format, 5, 5), output(c.format, 5, 5);
        output.Fill(0x77);
        EXPECT_EQ(TheHost().RenderFrame(*instance_, input, output, RenderPath::Plain), c.expected);
        EXPECT_EQ(testbed::Recorded().process_calls, 0);
        // A second world with the same fill provides the reference bytes to compare against.
        World untouched(c.format, 5, 5);
        untouched.Fill(0x77);
        EXPECT_TRUE(output.SamePixels(untouched));
        ExpectCleanAfterRender();
    }
}

// The Premiere Pro frame loops read the input in the output's layout: worlds of
// two formats would be read past the end of the smaller one.
TEST_F(RenderTest, PremiereWorldsOfTwoFormatsAreRefused)
{
    const struct {
        A_u_long input, output;
    } cases[] = {
        {PrPixelFormat_BGRA_4444_8u, PrPixelFormat_BGRA_4444_32f},
        {PrPixelFormat_BGRA_4444_32f, PrPixelFormat_BGRA_4444_8u},
        {PrPixelFormat_BGRA_4444_8u, PrPixelFormat_BGRA_4444_32f_Linear},
        {PrPixelFormat_BGRA_4444_32f_Linear, PrPixelFormat_BGRA_4444_32f},
    };
    // Float and float-linear worlds count as two formats as well and are refused like 8-bit and
    // float. The refusal must leave the output equal to its fill and the guards intact.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.input << " into " << c.output);
        testbed::ResetRecorder();
        Start(App::Premiere);
        SetMode(testbed::kConstant);
        World input(c.input, 40, 6), output(c.output, 40, 6);
        FillPattern(input);
        output.Fill(0x77);
        EXPECT_EQ(TheHost().RenderFrame(*instance_, input, output), PF_Err_UNRECOGNIZED_PARAM_TYPE);
        EXPECT_EQ(testbed::Recorded().process_calls, 0);
        World untouched(c.output, 40, 6);
        untouched.Fill(0x77);
        EXPECT_TRUE(output.SamePixels(untouched));
        EXPECT_TRUE(input.GuardsIntact() && output.GuardsIntact());
        ExpectCleanAfterRender();
    }
}

} // namespace
