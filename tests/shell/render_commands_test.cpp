// The render commands' checkouts, check-ins, error precedence and failures.
#include "RenderFixture.h"

#include <algorithm>
#include <cstring>
#include <thread>

using namespace vmhost;
using namespace vmtest;

namespace {

// Fixture for the render command tests. It starts an After Effects host whose effect writes the
// constant 0.25 and creates a 4 by 3 float input and output. The host log is cleared so each test
// sees only its own calls.
class RenderCommandTest : public RenderTest {
  protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        Start(App::AfterEffects);
        SetMode(testbed::kConstant, 0.25);
        input = std::make_unique<World>(PF_PixelFormat_ARGB128, 4, 3);
        output = std::make_unique<World>(PF_PixelFormat_ARGB128, 4, 3);
        TheHost().Calls().ClearLog();
    }
    // Reads the bottom-right pixel (3, 2) of the 4 by 3 output. A first channel equal to 0.25
    // means the constant render reached the output.
    bool OutputWritten()
    {
        double argb[4];
        output->GetChannels(3, 2, argb);
        return argb[0] == 0.25;
    }
    std::unique_ptr<World> input, output;
};

TEST_F(RenderCommandTest, NoParameterBlockMeansNoRenderAndNoHostCall)
{
    void* no_block = nullptr;
    // A null sequence handle and a handle pointing at a null block both count as having no
    // parameter block.
    for (PF_Handle data : {PF_Handle(nullptr), PF_Handle(&no_block)}) {
        for (RenderPath path : {RenderPath::Plain, RenderPath::Smart}) {
            // The instance's real handle is saved here and restored at the end of each pass, so
            // later passes and tests render with it.
            PF_Handle kept = instance_->sequence_data;
            instance_->sequence_data = data;
            TheHost().Calls().ClearLog();
            EXPECT_EQ(TheHost().RenderFrame(*instance_, *input, *output, path),
                      PF_Err_INTERNAL_STRUCT_DAMAGED);
            const auto calls = TheHost().Calls().Entries();
            // A smart render's pre-render checks out the layer; nothing after it.
            EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                                    [](const std::string& c) { return c != "checkout_layer 0"; }),
                      0);
            instance_->sequence_data = kept;
        }
    }
    EXPECT_FALSE(OutputWritten());
}

TEST_F(RenderCommandTest, MissingWorldsAreRefusedBeforeAnyCheckout)
{
    // A null output world is refused outright on the plain path.
    EXPECT_EQ(TheHost().PlainRender(*instance_, *input, nullptr), PF_Err_INTERNAL_STRUCT_DAMAGED);

    // Every parameter pointer is null, so the layer parameter at index 0 is missing for the
    // PF_Cmd_RENDER call.
    PF_ParamDef* no_layer[4] = {};
    PF_OutData out{};
    EXPECT_EQ(TheHost().Send(PF_Cmd_RENDER, instance_, out, no_layer, output->Def()),
              PF_Err_INTERNAL_STRUCT_DAMAGED);

    for (const char* checkout : {"checkout_layer_pixels", "checkout_output"}) {
        SCOPED_TRACE(checkout);
        // On the smart path, a checkout that succeeds but returns no world counts as an internal
        // error. A checkout that fails passes its own code, 41, back unchanged.
        TheHost().Calls().Fail(checkout, {.null_result = true});
        EXPECT_EQ(TheHost().SmartRender(*instance_, *input, *output),
                  PF_Err_INTERNAL_STRUCT_DAMAGED);
        TheHost().Calls().Fail(checkout, {.code = 41});
        EXPECT_EQ(TheHost().SmartRender(*instance_, *input, *output), 41);
        TheHost().Calls().ClearFaults();
    }
    // checkout_param 1 never appears in the log, which shows that no parameter was checked out
    // once a world was missing.
    EXPECT_FALSE(LoggedExactly(TheHost(), "checkout_param 1"));
    EXPECT_FALSE(OutputWritten());
    ExpectCleanAfterRender();
}

TEST_F(RenderCommandTest, FailedParameterCheckoutRendersNothing)
{
    for (RenderPath path : {RenderPath::Plain, RenderPath::Smart}) {
        testbed::ResetRecorder();
        TheHost().Calls().ClearLog();
        // When the second parameter's checkout fails with 23, the render must return 23 and skip
        // the effect's parameter assignment. It must check the first parameter back in and never
        // reach the third.
        TheHost().Calls().Fail("checkout_param 2", {.code = 23});
        EXPECT_EQ(TheHost().RenderFrame(*instance_, *input, *output, path), 23);
        EXPECT_EQ(testbed::Recorded().params_assign_calls, 0);
        EXPECT_TRUE(LoggedExactly(TheHost(), "checkin_param 1"));
        // The failed checkout handed nothing out, so it is not checked in.
        EXPECT_FALSE(LoggedExactly(TheHost(), "checkin_param 2"));
        EXPECT_FALSE(LoggedExactly(TheHost(), "checkout_param 3"));
        EXPECT_FALSE(OutputWritten());
        ExpectCleanAfterRender();
        TheHost().Calls().ClearFaults();
    }
}

TEST_F(RenderCommandTest, MissingIterateSuiteFailsBothRenderPaths)
{
    // Without the float iterate suite neither path can walk pixels, and both report
    // PF_Err_BAD_CALLBACK_PARAM.
    TheHost().SetSuiteMissing(kPFIterateFloatSuite, kPFIterateFloatSuiteVersion1);
    for (RenderPath path : {RenderPath::Plain, RenderPath::Smart}) {
        EXPECT_EQ(TheHost().RenderFrame(*instance_, *input, *output, path),
                  PF_Err_BAD_CALLBACK_PARAM);
        EXPECT_FALSE(OutputWritten());
        ExpectCleanAfterRender();
    }
}

// Anything thrown below a render that is not a suite's code is an internal
// error: never a frame reported as rendered.
TEST_F(RenderCommandTest, OtherExceptionsFailBothRenderPaths)
{
    // Setting the constant to testbed::kThrowingValue drives the render into the throwing case
    // described above.
    SetMode(testbed::kConstant, testbed::kThrowingValue);
    for (RenderPath path : {RenderPath::Plain, RenderPath::Smart}) {
        EXPECT_EQ(TheHost().RenderFrame(*instance_, *input, *output, path),
                  PF_Err_INTERNAL_STRUCT_DAMAGED);
        EXPECT_FALSE(OutputWritten());
        ExpectCleanAfterRender();
    }
}

TEST_F(RenderCommandTest, RenderErrorWinsOverCheckinErrorsAndTheLowestCheckinWinsOverLater)
{
    // Each case fails several calls at once. Iterate fails with 517 and check-in with 9, and the
    // render's 517 wins. Check-ins 2 and 3 fail, and check-in 2's 21 wins over check-in 3's 22,
    // even though 3 is armed first.
    const struct {
        const char* what;
        std::vector<std::pair<std::string, PF_Err>> faults;
        PF_Err expected;
    } cases[] = {
        {"iterate and check-in fail", {{"iterate_origin", 517}, {"checkin_param", 9}}, 517},
        {"check-ins 2 and 3 fail", {{"checkin_param 3", 22}, {"checkin_param 2", 21}}, 21},
    };
    for (const auto& c : cases) {
        for (RenderPath path : {RenderPath::Plain, RenderPath::Smart}) {
            SCOPED_TRACE(c.what);
            for (const auto& [name, code] : c.faults)
                TheHost().Calls().Fail(name, {.code = code});
            EXPECT_EQ(TheHost().RenderFrame(*instance_, *input, *output, path), c.expected);
            ExpectCleanAfterRender();
            // Faults are cleared after each path, so the next run starts with none armed.
            TheHost().Calls().ClearFaults();
        }
    }
}

TEST_F(RenderCommandTest, PixelFormatQueriesThatFailAreErrors)
{
    // A failing format query returns its own code. A query that reports success yet writes no
    // format gives PF_Err_BAD_CALLBACK_PARAM.
    TheHost().Calls().Fail("PF_GetPixelFormat", {.code = 31});
    EXPECT_EQ(TheHost().RenderFrame(*instance_, *input, *output), 31);
    TheHost().Calls().Fail("PF_GetPixelFormat", {.null_result = true}); // writes nothing
    EXPECT_EQ(TheHost().RenderFrame(*instance_, *input, *output), PF_Err_BAD_CALLBACK_PARAM);
    TheHost().Calls().ClearFaults();
    // The world suite follows the same rule: acquired as null gives PF_Err_BAD_CALLBACK_PARAM, and
    // a failed acquire passes 32 through.
    TheHost().Calls().Fail("AcquireSuite PF World Suite 2", {.null_result = true});
    EXPECT_EQ(TheHost().RenderFrame(*instance_, *input, *output), PF_Err_BAD_CALLBACK_PARAM);
    TheHost().Calls().Fail("AcquireSuite PF World Suite 2", {.code = 32});
    EXPECT_EQ(TheHost().RenderFrame(*instance_, *input, *output), 32);
    EXPECT_FALSE(OutputWritten());
    ExpectCleanAfterRender();
}

TEST_F(RenderCommandTest, PremierePixelFormatQueries)
{
    Start(App::Premiere);
    SetMode(testbed::kConstant, 0.25);
    // These are Premiere worlds in 8-bit and 32-bit float blue-green-red-alpha. The lambda below
    // reads pixel (3, 2) and compares its first channel.
    World bgra_in(PrPixelFormat_BGRA_4444_8u, 4, 3), bgra_out(PrPixelFormat_BGRA_4444_8u, 4, 3);
    World float_in(PrPixelFormat_BGRA_4444_32f, 4, 3), float_out(PrPixelFormat_BGRA_4444_32f, 4, 3);
    const double untouched[4] = {0, 0, 0, 0};
    auto written = [](World& w, double expected) {
        double argb[4];
        w.GetChannels(3, 2, argb);
        return argb[0] == expected;
    };

    TheHost().Calls().Fail("GetPixelFormat", {.code = 35});
    EXPECT_EQ(TheHost().RenderFrame(*instance_, float_in, float_out), 35);
    // untouched[0] is zero, so a zero here shows that the failed query stopped the render before
    // the output was written.
    EXPECT_TRUE(written(float_out, untouched[0]));

    // A query that succeeds without writing leaves 8-bit blue-green-red-alpha.
    TheHost().Calls().Fail("GetPixelFormat", {.null_result = true});
    EXPECT_EQ(TheHost().RenderFrame(*instance_, bgra_in, bgra_out), PF_Err_NONE);
    // 0.25 of 255 is 63.75, and it is stored as 63, the same truncation that maps 0.5 to 127 in
    // the saturation test.
    EXPECT_TRUE(written(bgra_out, 63));

    TheHost().Calls().ClearFaults();
    TheHost().Calls().Fail("AcquireSuite PF Pixel Format Suite 1", {.null_result = true});
    EXPECT_EQ(TheHost().RenderFrame(*instance_, float_in, float_out), PF_Err_BAD_CALLBACK_PARAM);
    TheHost().Calls().ClearFaults();
    // With the pixel format suite missing, any nonzero code is accepted.
    TheHost().SetSuiteMissing(kPFPixelFormatSuite, kPFPixelFormatSuiteVersion1);
    EXPECT_NE(TheHost().RenderFrame(*instance_, float_in, float_out), PF_Err_NONE);
    EXPECT_TRUE(written(float_out, untouched[0]));
    ExpectCleanAfterRender();
}

TEST_F(RenderCommandTest, PreRenderMergesTheCheckoutIntoTheOutputRectangles)
{
    World big_input(PF_PixelFormat_ARGB128, 100, 50);
    const PF_LRect request = {10, 10, 200, 30};
    // Rectangles are left, top, right, bottom. Clipped to the 100 by 50 layer, the request becomes
    // {10, 10, 100, 30}, and result_rect becomes its union with the given rectangle: {-5, 20, 20,
    // 40} gives {-5, 10, 100, 40}. max_result_rect takes the union with the whole layer {0, 0,
    // 100, 50}, so {90, 0, 120, 10} gives {0, 0, 120, 50}. An empty given rectangle is replaced by
    // the other side of the union.
    const struct {
        PF_LRect result, max_result, expected_result, expected_max;
    } cases[] = {
        {{0, 0, 0, 0}, {0, 0, 0, 0}, {10, 10, 100, 30}, {0, 0, 100, 50}},
        {{-5, 20, 20, 40}, {90, 0, 120, 10}, {-5, 10, 100, 40}, {0, 0, 120, 50}},
    };
    for (const auto& c : cases) {
        PF_PreRenderOutput out{};
        out.result_rect = c.result;
        out.max_result_rect = c.max_result;
        ASSERT_EQ(TheHost().SmartPreRender(*instance_, big_input, request, &out), PF_Err_NONE);
        EXPECT_EQ(std::memcmp(&out.result_rect, &c.expected_result, sizeof(PF_LRect)), 0);
        EXPECT_EQ(std::memcmp(&out.max_result_rect, &c.expected_max, sizeof(PF_LRect)), 0);
    }
    // An empty checkout leaves a non-empty rectangle as it was.
    PF_PreRenderOutput out{};
    out.result_rect = {1, 2, 3, 4};
    // This request lies wholly outside the 100 by 50 layer, so the checkout is empty.
    ASSERT_EQ(TheHost().SmartPreRender(*instance_, big_input, {500, 500, 600, 600}, &out), 0);
    EXPECT_EQ(out.result_rect.right, 3);

    TheHost().Calls().Fail("checkout_layer", {.code = 44});
    out.result_rect = {1, 2, 3, 4};
    // A failed layer checkout returns 44 and leaves result_rect exactly as the caller set it.
    EXPECT_EQ(TheHost().SmartPreRender(*instance_, big_input, request, &out), 44);
    EXPECT_EQ(out.result_rect.left, 1);
    EXPECT_EQ(out.result_rect.bottom, 4);
}

// Frames of one instance at different settings, rendered at once on several
// threads, come out as each does alone: no render sees another's parameters.
TEST_F(RenderCommandTest, ConcurrentRendersOfOneInstanceKeepTheirOwnSettings)
{
    constexpr int kFrames = 12;
    for (const RenderRoute& route : kRenderRoutes) {
        SCOPED_TRACE(route.name);
        Start(route.app);
        for (A_long t = 0; t < kFrames; ++t) {
            PF_ParamDef mode = instance_->Value(testbed::kModeParam);
            // Odd frames take the scale mode and even frames the constant, and each frame's value
            // is 0.05 times (t + 1). Every frame's settings therefore differ from those of its
            // neighbours.
            mode.u.pd.value = 1 + (t % 2 ? testbed::kScale : testbed::kConstant);
            instance_->SetValueAt(testbed::kModeParam, t, mode);
            PF_ParamDef value = instance_->Value(testbed::kValueParam);
            value.u.fs_d.value = 0.05 * (t + 1);
            instance_->SetValueAt(testbed::kValueParam, t, value);
        }
        World input(route.format, 64, 48);
        FillPattern(input);
        std::vector<std::unique_ptr<World>> alone, together;
        // Reference frames are first rendered one at a time, and the threaded pass must then match
        // each one pixel for pixel.
        for (A_long t = 0; t < kFrames; ++t) {
            alone.push_back(std::make_unique<World>(route.format, 64, 48));
            together.push_back(std::make_unique<World>(route.format, 64, 48));
            ASSERT_EQ(TheHost().RenderFrame(*instance_, input, *alone.back(), route.path, t), 0);
        }
        std::vector<std::thread> threads;
        // The counter is atomic because several threads may increment it at once.
        std::atomic<int> failures{0};
        for (A_long t = 0; t < kFrames; ++t)
            threads.emplace_back([&, t] {
                if (TheHost().RenderFrame(*instance_, input, *together[t], route.path, t))
                    ++failures;
            });
        for (auto& th : threads)
            th.join();
        EXPECT_EQ(failures, 0);
        for (A_long t = 0; t < kFrames; ++t)
            EXPECT_TRUE(together[t]->SamePixels(*alone[t])) << t;
        ExpectCleanAfterRender();
    }
}

TEST_F(RenderCommandTest, AboutText)
{
    std::string text;
    EXPECT_EQ(TheHost().About(&text), PF_Err_NONE);
    // The about text joins the name and version with a comma and puts a carriage return before the
    // description.
    EXPECT_EQ(text, "vm-Testbed, v2.0\rDrives the effect shell in tests");

    TheHost().SetSuiteMissing(kPFANSISuite, kPFANSISuiteVersion1);
    PF_OutData out{};
    std::strcpy(out.return_msg, "kept");
    // Without the ANSI suite the about command fails, and return_msg keeps its earlier text.
    EXPECT_EQ(TheHost().Send(PF_Cmd_ABOUT, nullptr, out), PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_STREQ(out.return_msg, "kept");

    Start(App::Premiere);
    TheHost().Calls().ClearLog();
    std::strcpy(out.return_msg, "kept");
    // Under Premiere the about command succeeds yet writes nothing and makes no host call.
    EXPECT_EQ(TheHost().Send(PF_Cmd_ABOUT, nullptr, out), PF_Err_NONE);
    EXPECT_STREQ(out.return_msg, "kept");
    EXPECT_TRUE(TheHost().Calls().Entries().empty());
}

} // namespace
