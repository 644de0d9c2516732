// Every module built here, loaded from its file as the host loads it: its
// property list, and its frames at each depth in both hosts and on both render
// paths. On Windows the property list is the module's resource; elsewhere the
// file the build wrote from the module.
#include "HostTest.h"
#include "PropertyList.h"

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

using namespace vmhost;
using namespace vmtest;

namespace {

// Splits the comma-separated VM_MODULES string into one test parameter per module. An empty string
// gives no parameters. An empty piece between two commas is kept as an empty name.
std::vector<std::string> ModuleNames()
{
    std::vector<std::string> names;
    std::istringstream list(VM_MODULES);
    for (std::string name; std::getline(list, name, ',');)
        names.push_back(name);
    return names;
}

// What each module's list must hold.
struct ListedEffect {
    const char* module;
    const char* name;
    const char* match_name;
    const char* category;
    uint32_t version;
};
// The testbed row is keyed by kTestbed rather than a literal, so it matches whatever name that
// constant holds.
constexpr ListedEffect kListed[] = {
    {"vmLumaformPro", "vm-Lumaform", "VMRK LumaformPro", "vellmora", 0x300000},
    {"vmTintara", "vm-Tintara", "VMRK Tintara", "vellmora", 0x180000},
    {"vmGrayvane", "vm-Grayvane", "VMRK Grayvane", "vellmora", 0x180000},
    {kTestbed, "vm-Testbed", "VMRK Testbed", "vellmora tests", 0x100000},
};

// Searches kListed linearly by module name. It fills the five per-module fields from the matching
// row and sets the rest to values shared by every module.
EffectPropertyList ExpectedList(const std::string& module)
{
    for (const ListedEffect& e : kListed) {
        if (module != e.module) continue;
        EffectPropertyList l;
        l.kind = FourCC("eFKT");
        l.name = e.name;
        l.category = e.category;
        l.entry_point = "EffectMain";
        l.pipl_version = {2, 0};
        l.api_version = {13, 27};
        l.version = e.version;
        l.info_flags = 0;
        l.global_flags = 0x2000440;
        l.global_flags2 = 0x18001440;
        l.match_name = e.match_name;
        l.reserved_info = 8;
        return l;
    }
    // A module that is built but has no row fails the test here without stopping it. The empty
    // list returned then also makes the caller's comparison fail.
    ADD_FAILURE() << "no expected property list for " << module;
    return {};
}

// On Windows the bytes come from the loaded module's own resource. Elsewhere they are read from a
// file, and a file that cannot be opened yields an empty vector.
std::vector<uint8_t> ListedBytes(const Module& module, const std::string& name)
{
#if defined(_WIN32)
    (void)name;
    return module.PropertyListResource();
#else
    // Outside Windows a module must carry no resource, so the file is the only list.
    EXPECT_TRUE(module.PropertyListResource().empty());
    // The testbed's file path is given whole by VM_TESTBED_PIPL. Every other module's path is
    // VM_PIPL_DIR/<name>.pipl.
    const std::string listed = name == kTestbed ? std::string(VM_TESTBED_PIPL)
                                                : std::string(VM_PIPL_DIR) + "/" + name + ".pipl";
    std::ifstream file(listed, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
#endif
}

class ModuleTest : public ::testing::TestWithParam<std::string> {
  protected:
    // The member initialiser loads the module afresh for each test and parameter, so no state
    // carries over between tests.
    std::unique_ptr<Module> module_ = LoadModule(ModulePath(GetParam()));
};

TEST_P(ModuleTest, PropertyListMatchesRegistrationAndGlobalSetup)
{
    Host host(*module_);
    const EffectPropertyList listed =
        ReadEffectProperties(DecodePropertyList(ListedBytes(*module_, GetParam())));
    // The listed bytes must agree both with the fixed expectation and with what the module reports
    // to the host. Registration must happen exactly once.
    EXPECT_EQ(listed, ExpectedList(GetParam()));
    EXPECT_EQ(listed, PropertiesReported(host));
    EXPECT_EQ(host.Registered().calls, 1);
    ExpectNothingOutstanding(host);
}

#if defined(_WIN32)
TEST_P(ModuleTest, HostFindsTheResourceInAgreement)
{
    Host host(*module_);
    // An empty vector of messages means the host's own check of the resource found nothing to
    // report.
    EXPECT_EQ(CheckPropertyList(host), std::vector<std::string>{});
}
#endif

// A host with the module set up as it is before the first frame.
struct Session {
    Host host;
    Instance* instance = nullptr;
    Session(const Module& module, App app) : host(module, app)
    {
        EXPECT_EQ(host.GlobalSetup(), PF_Err_NONE);
        instance = &host.NewInstance();
        PF_OutData out{};
        EXPECT_EQ(host.ParamsSetup(*instance, &out), PF_Err_NONE);
        EXPECT_EQ(out.num_params, A_long(instance->Definitions().size()));
        EXPECT_EQ(host.SequenceSetup(*instance), PF_Err_NONE);
    }
    // TearDown is a plain method, not a destructor, so callers must call it explicitly. It undoes
    // sequence and global setup in reverse order, then checks that no layer checkouts and no host
    // resources remain.
    void TearDown()
    {
        EXPECT_EQ(host.SequenceSetdown(*instance), PF_Err_NONE);
        EXPECT_EQ(host.GlobalSetdown(), PF_Err_NONE);
        ExpectNoCheckouts(*instance);
        ExpectNothingOutstanding(host);
    }
};

// Every world rendered here is 7 by 5 pixels, and SameChannels compares exactly that area.
constexpr A_long kWidth = 7, kHeight = 5;

// Compares each pixel's channel values as doubles instead of raw memory, so worlds with different
// formats, padding or row order can be compared. Because memcmp compares bits, a NaN equals only
// the same NaN bits, and -0 differs from +0.
bool SameChannels(const World& a, const World& b)
{
    for (A_long y = 0; y < kHeight; ++y)
        for (A_long x = 0; x < kWidth; ++x) {
            double ca[4], cb[4];
            a.GetChannels(x, y, ca);
            b.GetChannels(x, y, cb);
            if (std::memcmp(ca, cb, sizeof ca) != 0) return false;
        }
    return true;
}

// Renders one frame twice, into outputs that start different, and checks the
// two agree: the module wrote every pixel, and nothing outside the world.
void Render(Session& s, A_u_long format, RenderPath path, World& output)
{
    // The input has 12 bytes of row padding. The second output has 4 bytes of padding and is
    // stored bottom-up, so layout differences must not change the result.
    World input(format, kWidth, kHeight, {.row_padding = 12});
    FillInput(input);
    World other(format, kWidth, kHeight, {.row_padding = 4, .bottom_up = true});
    // One output starts all 0x00 and the other all 0xFF. Any pixel the module fails to write
    // therefore differs between the two.
    output.Fill(0x00);
    other.Fill(0xFF);
    // ASSERT in a void function returns at once, so a failed first render skips the second render
    // and every later check.
    ASSERT_EQ(s.host.RenderFrame(*s.instance, input, output, path), PF_Err_NONE);
    ASSERT_EQ(s.host.RenderFrame(*s.instance, input, other, path), PF_Err_NONE);
    EXPECT_TRUE(SameChannels(output, other));
    EXPECT_TRUE(input.GuardsIntact());
    EXPECT_TRUE(output.GuardsIntact());
    EXPECT_TRUE(other.GuardsIntact());
    ExpectNoCheckouts(*s.instance);
}

TEST_P(ModuleTest, FramesAgreeAcrossHostsAndRenderPaths)
{
    Session ae(*module_, App::AfterEffects);
    for (A_u_long format : {PF_PixelFormat_ARGB32, PF_PixelFormat_ARGB64, PF_PixelFormat_ARGB128}) {
        SCOPED_TRACE(format);
        World smart(format, kWidth, kHeight), plain(format, kWidth, kHeight);
        Render(ae, format, RenderPath::Smart, smart);
        Render(ae, format, RenderPath::Plain, plain);
        // For each of the three depths, the smart and plain render paths must give identical
        // pixels.
        EXPECT_TRUE(smart.SamePixels(plain));
    }

    Session pr(*module_, App::Premiere);
    // Pairs each Premiere format with the After Effects format of the same depth; the 16-bit depth
    // has no pair here. Premiere renders only on the plain path.
    const std::array<std::array<A_u_long, 2>, 2> same_depth = {{
        {PF_PixelFormat_ARGB32, PrPixelFormat_BGRA_4444_8u},
        {PF_PixelFormat_ARGB128, PrPixelFormat_BGRA_4444_32f},
    }};
    for (const auto& [ae_format, pr_format] : same_depth) {
        SCOPED_TRACE(pr_format);
        World in_ae(ae_format, kWidth, kHeight), in_pr(pr_format, kWidth, kHeight);
        Render(ae, ae_format, RenderPath::Smart, in_ae);
        Render(pr, pr_format, RenderPath::Plain, in_pr);
        // The two layouts store their channels in different orders in memory, so they are compared
        // by channel value.
        EXPECT_TRUE(SameChannels(in_ae, in_pr));
    }
    // Both sessions are torn down only after all their frames have rendered.
    ae.TearDown();
    pr.TearDown();
}

// Each instantiation is named after its module.
INSTANTIATE_TEST_SUITE_P(Modules, ModuleTest, ::testing::ValuesIn(ModuleNames()),
                         [](const auto& info) { return info.param; });

} // namespace
