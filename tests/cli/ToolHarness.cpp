/*
 * Launches the vmhost executable as a child process with its stdout and stderr sent to files in a
 * per-test scratch folder, then waits for it and reads those files back. It can also render the
 * same frame in-process through the host library, and compare an image the tool wrote with that
 * frame pixel by pixel. StartVmhost and FinishVmhost must get the same ScratchDir, since the
 * second reads and deletes the ".stdout" and ".stderr" files the first creates; RunVmhost calls
 * the two in turn.
 */
#include "ToolHarness.h"

#include "Chart.h"
#include "HostPixels.h"
#include "HostTest.h"
#include "ImageBytes.h"
#include "ImageFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace vmtest {

ScratchDir::ScratchDir()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The folder name joins the running test's name and the process id, e.g. "vmhost-Tiles-412",
    // so parallel test processes get separate folders.
    std::string name =
        std::string("vmhost-") + (info ? info->name() : "test") + "-" + std::to_string(getpid());
    // Parameterized test names contain '/', which would otherwise make a nested path that
    // create_directories builds but the name no longer matches one entry.
    for (char& c : name)
        if (c == '/') c = '_';
    path_ = std::filesystem::temp_directory_path() / name;
    // Clears leftovers from an earlier process that had the same name and pid, so Entries starts
    // empty.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

ScratchDir::~ScratchDir()
{
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> ScratchDir::Entries() const
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
        names.push_back(entry.path().filename().string());
    // Sorted so a test can compare against a fixed list whatever order the directory yields.
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadText(const std::string& file)
{
    // Binary mode returns the bytes unchanged; a file that cannot be opened gives an empty string.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const std::string& file, const std::string& text)
{
    std::ofstream(file, std::ios::binary) << text;
}

namespace {

// The disposition a spawned child starts with: posix_spawn can set signals to
// their default but not to ignored, and a child inherits SIG_IGN, so the
// signals are ignored here for the spawn and restored afterwards.
class SignalsIgnored {
  public:
    explicit SignalsIgnored(const std::vector<int>& signals)
    {
        for (int s : signals) {
            struct sigaction previous {};
            // The prior disposition is saved before it is replaced, so the destructor restores
            // exactly what was there.
            sigaction(s, nullptr, &previous);
            signal(s, SIG_IGN);
            saved_.push_back({s, previous});
        }
    }
    ~SignalsIgnored()
    {
        for (const auto& [s, previous] : saved_)
            sigaction(s, &previous, nullptr);
    }
    SignalsIgnored(const SignalsIgnored&) = delete;
    SignalsIgnored& operator=(const SignalsIgnored&) = delete;

  private:
    std::vector<std::pair<int, struct sigaction>> saved_;
};

} // namespace

pid_t StartVmhost(const std::vector<std::string>& args, const ScratchDir& scratch,
                  const RunSetup& setup)
{
    const std::string out_file = scratch.File(".stdout");
    const std::string err_file = scratch.File(".stderr");
    // argv points into the strings of all, so all must stay alive until posix_spawn returns.
    std::vector<std::string> all = {VMHOST_EXE};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's descriptors 1 and 2 go to truncated files, so output from an earlier run does
    // not remain.
    posix_spawn_file_actions_addopen(&actions, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    if (!setup.working_dir.empty())
        posix_spawn_file_actions_addchdir_np(&actions, setup.working_dir.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int s : setup.default_signals)
        sigaddset(&defaults, s);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // Without this flag the default set is not applied; a signal listed both as ignored and as
    // default ends up at its default in the child.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    {
        // The ignored dispositions last only for this block, so the test process has its own
        // handlers back before returning.
        const SignalsIgnored ignored(setup.ignored_signals);
        // On failure pid becomes -1, and FinishVmhost then skips waitpid and leaves exit_code at
        // -1.
        if (posix_spawn(&pid, VMHOST_EXE, &actions, &attributes, argv.data(), environ) != 0)
            pid = -1;
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

ToolResult FinishVmhost(pid_t pid, const ScratchDir& scratch)
{
    ToolResult result;
    if (pid > 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A signal death is reported as a shell does: killed by SIGTERM (15) gives 143.
        result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    const std::string out_file = scratch.File(".stdout");
    const std::string err_file = scratch.File(".stderr");
    result.out = ReadText(out_file);
    result.err = ReadText(err_file);
    // Removing the capture files leaves only what the tool wrote for Entries to list.
    std::filesystem::remove(out_file);
    std::filesystem::remove(err_file);
    return result;
}

ToolResult RunVmhost(const std::vector<std::string>& args, const ScratchDir& scratch,
                     const RunSetup& setup)
{
    return FinishVmhost(StartVmhost(args, scratch, setup), scratch);
}

std::vector<std::string> BuiltModules()
{
    std::vector<std::string> modules;
    std::stringstream list(VMHOST_TEST_MODULES);
    // Empty pieces from a doubled or trailing comma are skipped.
    for (std::string name; std::getline(list, name, ',');)
        if (!name.empty()) modules.push_back(name);
    return modules;
}

std::string ToolModule(const std::string& name)
{
    return name == kTestbed ? ModulePath(name) : name;
}

std::unique_ptr<vmhost::World> RenderWithLibrary(const std::string& module, vmhost::App app,
                                                 int depth, vmhost::RenderPath path,
                                                 const std::string& input, const ParamSetter& set)
{
    // The host calls run in lifecycle order; EXPECT rather than ASSERT lets a failing step be
    // reported while a frame is still returned.
    auto loaded = vmhost::LoadModule(ModulePath(module));
    vmhost::Host host(*loaded, app);
    EXPECT_EQ(host.RegisterModule(), PF_Err_NONE);
    EXPECT_EQ(host.GlobalSetup(), PF_Err_NONE);
    vmhost::Instance& instance = host.NewInstance();
    EXPECT_EQ(host.ParamsSetup(instance), PF_Err_NONE);
    EXPECT_EQ(host.SequenceSetup(instance), PF_Err_NONE);
    // The setter runs after sequence setup and before the render.
    if (set) set(host, instance);
    const A_u_long format = vmcli::PixelFormatFor(app, depth);
    const auto source = input.empty() ? vmcli::ChartWorld(format) : vmcli::ReadImage(input, format);
    // The result has the source's size and pixel format.
    auto result = std::make_unique<vmhost::World>(format, source->Width(), source->Height());
    EXPECT_EQ(host.RenderFrame(instance, *source, *result, path), PF_Err_NONE);
    EXPECT_EQ(host.SequenceSetdown(instance), PF_Err_NONE);
    EXPECT_EQ(host.GlobalSetdown(), PF_Err_NONE);
    return result;
}

void ExpectFileHolds(const std::string& file, const vmhost::World& world, int depth)
{
    // Only a name longer than ".exr" and ending with it is read as OpenEXR; every other name is
    // decoded as PNG.
    const bool exr = file.size() > 4 && file.substr(file.size() - 4) == ".exr";
    const Decoded image = exr ? DecodeExr(file) : DecodePng(file);
    ASSERT_EQ(image.width, world.Width());
    ASSERT_EQ(image.height, world.Height());
    const vmcli::SampleType type = exr                     ? vmcli::SampleType::F32
                                   : image.bit_depth == 16 ? vmcli::SampleType::U16
                                                           : vmcli::SampleType::U8;
    long mismatches = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            double argb[4];
            world.GetChannels(x, y, argb);
            const double* p = &image.samples[(size_t(y) * image.width + x) * image.channels];
            // Without an alpha channel the full-scale sample is used, making the pixel opaque.
            const double alpha = image.channels == 4 ? p[3] : vmcli::MaxSample(type);
            // The file's RGBA is reordered to the world's ARGB.
            const double rgba[4] = {alpha, p[0], p[1], p[2]}; // as argb
            for (int c = 0; c < 4; ++c) {
                const auto from_file = float(vmcli::ToHostChannel(float(rgba[c]), type, depth));
                const auto expected = float(argb[c]);
                // Comparing float bits treats 0 and -0 as different; all mismatches are counted,
                // but only the first five are reported.
                if (std::memcmp(&from_file, &expected, sizeof(float)) != 0 && mismatches++ < 5)
                    ADD_FAILURE() << file << " (" << x << ", " << y << ") channel " << c
                                  << " (argb): " << from_file << ", expected " << expected;
            }
        }
    EXPECT_EQ(mismatches, 0) << file;
}

} // namespace vmtest
