// The pixel accessors and the four pointers the row routines publish.
#include "ExactFloat.h"
#include "PixelAccessors.h"
#include "RenderInternals.h"
#include "ShellFixture.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

using namespace vmhost;
using namespace vmtest;

namespace {

// Loads each of the four atomic pointers separately. While other threads are storing, the four
// values may therefore come from different sets.
AccessorSet Published()
{
    return {gSamplePixel.load(), gGetPixel.load(), gSetPixel.load(), gGetPixelARGB.load()};
}

// Nulls all four pointers, so the next check sees only what the following routine stores and
// cannot pass on values left from an earlier case.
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
// The shell's pointers are constant-initialised, which is complete before any
// dynamic initialisation, so this holds their first values whatever order the
// program's files are initialised in.
const AccessorSet kAtLoad = Published();

// In the ARGB sets, getARGB equals get. In the BGRA sets it is the ARGB reader of the same depth,
// not the BGRA reader.
constexpr AccessorSet kFloatSet = {SampleInputFloat, GetPixelFloat, SetPixelFloat, GetPixelFloat};
constexpr AccessorSet k16Set = {SampleInput16, GetPixel16, SetPixel16, GetPixel16};
constexpr AccessorSet k8Set = {SampleInput8, GetPixel8, SetPixel8, GetPixel8};
constexpr AccessorSet kFloatBgraSet = {SampleInputFloatBGRA, GetPixelFloatBGRA, SetPixelFloatBGRA,
                                       GetPixelFloat};
constexpr AccessorSet k8BgraSet = {SampleInput8BGRA, GetPixel8BGRA, SetPixel8BGRA, GetPixel8};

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

// After Effects cases cover ARGB at float, 16 and 8 bits. Premiere cases cover BGRA at float and 8
// bits only.
constexpr LayoutCase kLayouts[] = {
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
        // Each case gets its own host and instance, so one case's setup does not carry into the
        // next.
        Host& host = MakeHost(c.app);
        Instance& instance = SetUpInstance(host);
        World input(c.format, 3, 2), output(c.format, 3, 2);
        Unpublish();
        EXPECT_EQ(host.RenderFrame(instance, input, output), PF_Err_NONE);
        ExpectSet(Published(), c.expected);
    }
}

// Returns true if value compares equal to any entry in allowed, and false for an empty list.
template <class T> bool OneOf(T value, std::initializer_list<T> allowed)
{
    return std::find(allowed.begin(), allowed.end(), value) != allowed.end();
}

// Frames of every layout rendered at once store different sets from many
// threads; each pointer still ends up holding a value some routine stored.
TEST_F(ShellTest, ConcurrentRendersOfEveryLayoutLeaveEachPointerAStoredValue)
{
    // One host for each app; every thread renders through the instance that belongs to its case's
    // host.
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
                // Any non-zero error code counts as a failure. The counter is atomic because
                // several threads may increment it at once.
                if ((ae ? after_effects : premiere)
                        .RenderFrame(ae ? ae_instance : pr_instance, input, output))
                    ++failures;
            });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(failures, 0);

    // No single set is required, because the last store to each pointer may come from any thread.
    // getARGB is limited to ARGB readers because every set stores one of those.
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
    // Worlds zero pixels wide give the routines no pixel to touch, so the check shows that
    // publishing does not depend on processing a pixel.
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
        // The default branch is reached only by BGRA 8, the one format in kLayouts not named in a
        // case.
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

// A pixel as it lies in memory: four channels of type T, in the layout's order.
struct InMemory {
    // 16 bytes fit four float channels, the widest pixel; size records how many of them a case
    // uses.
    std::array<unsigned char, 16> bytes;
    size_t size;

    // bit_cast yields the native byte representation, so the expected bytes follow the machine's
    // byte order. size comes out as 4 for 8-bit, 8 for 16-bit and 16 for float channels.
    template <class T> static constexpr InMemory Channels(T c0, T c1, T c2, T c3)
    {
        const auto raw = std::bit_cast<std::array<unsigned char, 4 * sizeof(T)>>(
            std::array<T, 4>{c0, c1, c2, c3});
        InMemory stored{};
        for (size_t i = 0; i < raw.size(); ++i)
            stored.bytes[i] = raw[i];
        stored.size = raw.size();
        return stored;
    }
};

struct AccessorCase {
    const char* name;
    A_u_long format;
    PixelAccessor get, set;
    // For BGRA formats the four channels are given in memory order, blue first and alpha last.
    InMemory stored;     // the pixel in the world
    PF_PixelFloat pixel; // the same as a working pixel: alpha, red, green, blue
};

// Expected 8-bit values are written as the byte times this constant, for example 3 * kInv255 for a
// stored 3.
constexpr float kInv255 = 1.0f / 255.0f;
constexpr float kInf = std::numeric_limits<float>::infinity();
// Float cases include values above 1, negative values, 3e9 and an infinity, which must pass
// through unchanged. In the 16-bit case 32768 maps to 1.0, so one step is 0x1p-15.
constexpr AccessorCase kAccessors[] = {
    {"ARGB float",
     PF_PixelFormat_ARGB128,
     GetPixelFloat,
     SetPixelFloat,
     InMemory::Channels<float>(1.5f, -0.25f, 0.1f, 3e9f),
     {1.5f, -0.25f, 0.1f, 3e9f}},
    {"ARGB 16",
     PF_PixelFormat_ARGB64,
     GetPixel16,
     SetPixel16,
     InMemory::Channels<uint16_t>(32768, 16384, 1, 0),
     {1.0f, 0.5f, 0x1p-15f, 0.0f}},
    {"ARGB 8",
     PF_PixelFormat_ARGB32,
     GetPixel8,
     SetPixel8,
     InMemory::Channels<uint8_t>(255, 3, 128, 0),
     {1.0f, 3 * kInv255, 128 * kInv255, 0.0f}},
    // Blue first, alpha last.
    {"BGRA float",
     PrPixelFormat_BGRA_4444_32f,
     GetPixelFloatBGRA,
     SetPixelFloatBGRA,
     InMemory::Channels<float>(-1.0f, 0.25f, 0.5f, 0.75f),
     {0.75f, 0.5f, 0.25f, -1.0f}},
    {"BGRA float, infinite red",
     PrPixelFormat_BGRA_4444_32f,
     GetPixelFloatBGRA,
     SetPixelFloatBGRA,
     InMemory::Channels<float>(0.1f, -2.0f, kInf, 0.75f),
     {0.75f, kInf, -2.0f, 0.1f}},
    {"BGRA 8",
     PrPixelFormat_BGRA_4444_8u,
     GetPixel8BGRA,
     SetPixel8BGRA,
     InMemory::Channels<uint8_t>(10, 20, 30, 40),
     {40 * kInv255, 30 * kInv255, 20 * kInv255, 10 * kInv255}},
};

// Each reader and writer finds pixel (x, y) in padded worlds and in worlds
// stored bottom-up (negative rowbytes), converts each channel in its place,
// and a writer touches nothing else.
TEST(PixelAccessors, ReadersAndWritersAddressThePixelAndConvertBothWays)
{
    for (const AccessorCase& c : kAccessors) {
        // Checks a top-down world with 16 bytes of row padding and a bottom-up world with 32.
        for (const WorldOptions options : {WorldOptions{16, false}, WorldOptions{32, true}}) {
            SCOPED_TRACE(std::string(c.name) + (options.bottom_up ? " bottom-up" : " top-down"));
            World source(c.format, 3, 4, options);
            std::memcpy(source.PixelAddress(2, 1), c.stored.bytes.data(), c.stored.size);
            PF_PixelFloat read{};
            // The reader must find pixel (2, 1), the one whose bytes were written above.
            c.get(source.Def(), 2, 1, &read);
            ExpectPixel(read, c.pixel);

            // written and expected start identical. After the writer stores pixel (1, 3) and the
            // same bytes are copied into expected, any difference shows a byte touched outside
            // that pixel or a wrong conversion.
            World written(c.format, 3, 4, options), expected(c.format, 3, 4, options);
            PF_PixelFloat pixel = c.pixel;
            c.set(written.Def(), 1, 3, &pixel);
            std::memcpy(expected.PixelAddress(1, 3), c.stored.bytes.data(), c.stored.size);
            EXPECT_TRUE(written.SamePixels(expected));
            // GuardsIntact catches writes past the world's own memory, which SamePixels does not
            // see.
            EXPECT_TRUE(written.GuardsIntact());
        }
    }
}

} // namespace
