// The pixel accessors and the four pointers the row routines publish.
#include "../shell/ShellFixture.h"
#include "PixelAccessors.h"
#include "RenderInternals.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

using namespace vmhost;
using namespace vmtest;

namespace {

AccessorSet Published()
{
    return {gSamplePixel.load(), gGetPixel.load(), gSetPixel.load(), gGetPixelARGB.load()};
}

void Unpublish()
{
    gSamplePixel = nullptr;
    gGetPixel = gSetPixel = gGetPixelARGB = nullptr;
}

void ExpectSet(const AccessorSet& actual, const AccessorSet& expected)
{
    EXPECT_EQ(actual.sample, expected.sample);
    EXPECT_EQ(actual.get, expected.get);
    EXPECT_EQ(actual.set, expected.set);
    EXPECT_EQ(actual.getARGB, expected.getARGB);
}

// Taken while the test program starts, before any test renders anything.
const AccessorSet kAtLoad = Published();

const AccessorSet kFloatSet = {SampleInputFloat, GetPixelFloat, SetPixelFloat, GetPixelFloat};
const AccessorSet k16Set = {SampleInput16, GetPixel16, SetPixel16, GetPixel16};
const AccessorSet k8Set = {SampleInput8, GetPixel8, SetPixel8, GetPixel8};
const AccessorSet kFloatBgraSet = {SampleInputFloatBGRA, GetPixelFloatBGRA, SetPixelFloatBGRA,
                                   GetPixelFloat};
const AccessorSet k8BgraSet = {SampleInput8BGRA, GetPixel8BGRA, SetPixel8BGRA, GetPixel8};

TEST(PixelAccessors, BeforeAnyRenderTheFloatArgbSetIsPublished)
{
    ExpectSet(kAtLoad, kFloatSet);
}

struct LayoutCase {
    const char* name;
    App app;
    A_u_long format;
    AccessorSet expected;
};

const LayoutCase kLayouts[] = {
    {"ARGB float", App::AfterEffects, PF_PixelFormat_ARGB128, kFloatSet},
    {"ARGB 16", App::AfterEffects, PF_PixelFormat_ARGB64, k16Set},
    {"ARGB 8", App::AfterEffects, PF_PixelFormat_ARGB32, k8Set},
    {"BGRA float", App::Premiere, PrPixelFormat_BGRA_4444_32f, kFloatBgraSet},
    {"BGRA 8", App::Premiere, PrPixelFormat_BGRA_4444_8u, k8BgraSet},
};

TEST_F(ShellTest, ARenderPublishesTheSetOfItsLayout)
{
    for (const LayoutCase& c : kLayouts) {
        SCOPED_TRACE(c.name);
        Host& host = MakeHost(c.app);
        Instance& instance = SetUpInstance(host);
        World input(c.format, 3, 2), output(c.format, 3, 2);
        Unpublish();
        EXPECT_EQ(host.RenderFrame(instance, input, output), PF_Err_NONE);
        ExpectSet(Published(), c.expected);
    }
}

template <class T> bool OneOf(T value, std::initializer_list<T> allowed)
{
    return std::find(allowed.begin(), allowed.end(), value) != allowed.end();
}

// Frames of every layout rendered at once store different sets from many
// threads; each pointer still ends up holding a value some routine stored.
TEST_F(ShellTest, ConcurrentRendersOfEveryLayoutLeaveEachPointerAStoredValue)
{
    Host after_effects(*module_, App::AfterEffects), premiere(*module_, App::Premiere);
    Instance& ae_instance = SetUpInstance(after_effects);
    Instance& pr_instance = SetUpInstance(premiere);
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (const LayoutCase& c : kLayouts)
        for (int frame = 0; frame < 4; ++frame)
            threads.emplace_back([&, c] {
                const bool ae = c.app == App::AfterEffects;
                World input(c.format, 16, 8), output(c.format, 16, 8);
                if ((ae ? after_effects : premiere)
                        .RenderFrame(ae ? ae_instance : pr_instance, input, output))
                    ++failures;
            });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(failures, 0);

    const AccessorSet now = Published();
    EXPECT_TRUE(OneOf(now.sample, {SampleInputFloat, SampleInput16, SampleInput8,
                                   SampleInputFloatBGRA, SampleInput8BGRA}));
    EXPECT_TRUE(
        OneOf(now.get, {GetPixelFloat, GetPixel16, GetPixel8, GetPixelFloatBGRA, GetPixel8BGRA}));
    EXPECT_TRUE(
        OneOf(now.set, {SetPixelFloat, SetPixel16, SetPixel8, SetPixelFloatBGRA, SetPixel8BGRA}));
    EXPECT_TRUE(OneOf(now.getARGB, {GetPixelFloat, GetPixel16, GetPixel8}));
}

// The host never hands a row routine an empty row, so these are called directly.
TEST(PixelAccessors, RoutinesWithNoPixelToProcessStillPublish)
{
    for (const LayoutCase& c : kLayouts) {
        SCOPED_TRACE(c.name);
        World input(c.format, 0, 2), output(c.format, 0, 2);
        PF_InData in_data{};
        RenderData rd{};
        rd.inData = &in_data;
        rd.input = input.Def();
        rd.output = output.Def();
        Unpublish();
        void* in = input.Def()->data;
        void* out = output.Def()->data;
        switch (c.format) {
        case PF_PixelFormat_ARGB128:
            ProcessFloat(&rd, 0, 0, static_cast<PF_PixelFloat*>(in),
                         static_cast<PF_PixelFloat*>(out));
            break;
        case PF_PixelFormat_ARGB64:
            Process16(&rd, 0, 0, static_cast<PF_Pixel16*>(in), static_cast<PF_Pixel16*>(out));
            break;
        case PF_PixelFormat_ARGB32:
            Process8(&rd, 0, 0, static_cast<PF_Pixel*>(in), static_cast<PF_Pixel*>(out));
            break;
        case PrPixelFormat_BGRA_4444_32f:
            ProcessRowsBGRAFloat(&in_data, 0, 2, input.Def(), &rd, output.Def());
            break;
        default:
            ProcessRowsBGRA8(&in_data, 0, 2, input.Def(), &rd, output.Def());
            break;
        }
        ExpectSet(Published(), c.expected);
    }
}

TEST(PixelAccessors, Bgra8ReadsBlueFromTheFirstByteAndWritesTheSameBytesBack)
{
    World world(PrPixelFormat_BGRA_4444_8u, 2, 2);
    const uint8_t bytes[4] = {10, 20, 30, 40};
    std::memcpy(world.PixelAddress(1, 1), bytes, 4);

    PF_PixelFloat pixel{};
    GetPixel8BGRA(world.Def(), 1, 1, &pixel);
    const float inv255 = 1.0f / 255.0f;
    EXPECT_EQ(pixel.alpha, 40.0f * inv255);
    EXPECT_EQ(pixel.red, 30.0f * inv255);
    EXPECT_EQ(pixel.green, 20.0f * inv255);
    EXPECT_EQ(pixel.blue, 10.0f * inv255);

    SetPixel8BGRA(world.Def(), 0, 1, &pixel);
    EXPECT_EQ(std::memcmp(world.PixelAddress(0, 1), bytes, 4), 0);
}

TEST(PixelAccessors, BgraFloatReadsBlueFromTheFirstFloatAndWritesTheSameBitsBack)
{
    World world(PrPixelFormat_BGRA_4444_32f, 2, 2);
    const float floats[4] = {0.1f, -2.0f, std::numeric_limits<float>::infinity(), 0.75f};
    std::memcpy(world.PixelAddress(1, 0), floats, sizeof floats);

    PF_PixelFloat pixel{};
    GetPixelFloatBGRA(world.Def(), 1, 0, &pixel);
    EXPECT_EQ(pixel.alpha, floats[3]);
    EXPECT_EQ(pixel.red, floats[2]);
    EXPECT_EQ(pixel.green, floats[1]);
    EXPECT_EQ(pixel.blue, floats[0]);

    SetPixelFloatBGRA(world.Def(), 0, 1, &pixel);
    EXPECT_EQ(std::memcmp(world.PixelAddress(0, 1), floats, sizeof floats), 0);
}

struct AccessorCase {
    const char* name;
    A_u_long format;
    PixelAccessor get, set;
    double host[4];      // alpha, red, green, blue as the world holds them
    PF_PixelFloat pixel; // the same as a working pixel
};

constexpr float kInv255 = 1.0f / 255.0f;
const AccessorCase kAccessors[] = {
    {"ARGB float",
     PF_PixelFormat_ARGB128,
     GetPixelFloat,
     SetPixelFloat,
     {1.5, -0.25, 0.1f, 3e9},
     {1.5f, -0.25f, 0.1f, 3e9f}},
    {"ARGB 16",
     PF_PixelFormat_ARGB64,
     GetPixel16,
     SetPixel16,
     {32768, 16384, 1, 0},
     {1.0f, 0.5f, 0x1p-15f, 0.0f}},
    {"ARGB 8",
     PF_PixelFormat_ARGB32,
     GetPixel8,
     SetPixel8,
     {255, 3, 128, 0},
     {1.0f, 3 * kInv255, 128 * kInv255, 0.0f}},
    {"BGRA float",
     PrPixelFormat_BGRA_4444_32f,
     GetPixelFloatBGRA,
     SetPixelFloatBGRA,
     {0.75, 0.5, 0.25, -1},
     {0.75f, 0.5f, 0.25f, -1.0f}},
    {"BGRA 8",
     PrPixelFormat_BGRA_4444_8u,
     GetPixel8BGRA,
     SetPixel8BGRA,
     {40, 30, 20, 10},
     {40 * kInv255, 30 * kInv255, 20 * kInv255, 10 * kInv255}},
};

// Each reader and writer finds pixel (x, y) in padded worlds and in worlds
// stored bottom-up (negative rowbytes), and a writer touches nothing else.
TEST(PixelAccessors, ReadersAndWritersAddressThePixelAndConvertBothWays)
{
    for (const AccessorCase& c : kAccessors) {
        for (const WorldOptions options : {WorldOptions{16, false}, WorldOptions{32, true}}) {
            SCOPED_TRACE(std::string(c.name) + (options.bottom_up ? " bottom-up" : " top-down"));
            World source(c.format, 3, 4, options);
            source.SetChannels(2, 1, c.host);
            PF_PixelFloat read{};
            c.get(source.Def(), 2, 1, &read);
            EXPECT_EQ(read.alpha, c.pixel.alpha);
            EXPECT_EQ(read.red, c.pixel.red);
            EXPECT_EQ(read.green, c.pixel.green);
            EXPECT_EQ(read.blue, c.pixel.blue);

            World written(c.format, 3, 4, options), expected(c.format, 3, 4, options);
            PF_PixelFloat pixel = c.pixel;
            c.set(written.Def(), 1, 3, &pixel);
            expected.SetChannels(1, 3, c.host);
            EXPECT_TRUE(written.SamePixels(expected));
            EXPECT_TRUE(written.GuardsIntact());
        }
    }
}

TEST(PixelAccessors, IntegerWritersTruncate)
{
    PF_PixelFloat half = {0.5f, 0.5f, 0.5f, 0.5f};
    World world8(PF_PixelFormat_ARGB32, 1, 1), world16(PF_PixelFormat_ARGB64, 1, 1);
    SetPixel8(world8.Def(), 0, 0, &half);
    SetPixel16(world16.Def(), 0, 0, &half);
    double argb8[4], argb16[4];
    world8.GetChannels(0, 0, argb8);
    world16.GetChannels(0, 0, argb16);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(argb8[i], 127);
        EXPECT_EQ(argb16[i], 16384);
    }
}

} // namespace
