// Runs the vmhost binary and renders the same frames through the host library,
// for the end-to-end tests of the tool.
#pragma once

#include "Host.h"
#include "HostTest.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace vmtest {

struct ToolResult {
    int exit_code = -1;
    std::string out;
    std::string err;
};

// A folder of the test's own, removed with everything in it at the end.
class ScratchDir {
  public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    std::vector<std::string> Entries() const; // file names, sorted

  private:
    std::filesystem::path path_;
};

// How a run starts, beyond its arguments; by default as the test runs.
struct RunSetup {
    std::string working_dir = {};          // empty: the test's own
    std::vector<int> ignored_signals = {}; // ignored from the start, as nohup leaves SIGHUP
    std::vector<int> default_signals = {}; // at their default action, whatever the test's
};

ToolResult RunVmhost(const std::vector<std::string>& args, const ScratchDir& scratch,
                     const RunSetup& setup = {});

// The same in two steps, for a test that acts while the tool runs.
pid_t StartVmhost(const std::vector<std::string>& args, const ScratchDir& scratch,
                  const RunSetup& setup = {});
ToolResult FinishVmhost(pid_t pid, const ScratchDir& scratch);

// The modules the build makes (the effects and the test effect).
std::vector<std::string> BuiltModules();

// How vmhost is told of a module the build makes: a plug-in by its bare name,
// as it lies in the modules folder; the test effect, which does not, by its file.
std::string ToolModule(const std::string& name);

// Sets parameters on a fresh instance before the frame, as vmhost's --set should.
using ParamSetter = std::function<void(vmhost::Host&, vmhost::Instance&)>;

// One frame of the input file (the built-in chart when empty) through the
// module, driven through the host library.
std::unique_ptr<vmhost::World> RenderWithLibrary(const std::string& module, vmhost::App app,
                                                 int depth, vmhost::RenderPath path,
                                                 const std::string& input = "",
                                                 const ParamSetter& set = {});

// Every channel of the image file (decoded by libpng or OpenEXR), brought to
// the host's scale at the depth, equals the world's channel (floats bit for
// bit); alpha is opaque where the file has none.
void ExpectFileHolds(const std::string& file, const vmhost::World& world, int depth);

// The 16-bit mapping the README promises, written out here rather than taken
// from the tool: a PNG sample p (0..65535) and a host level h (0..32768) map
// by rounding to nearest, halves up.
inline long HostLevelOf16BitSample(long p)
{
    return (2 * p * 32768 + 65535) / (2 * 65535);
}

inline long SampleOf16BitHostLevel(long h)
{
    return (2 * h * 65535 + 32768) / (2 * 32768);
}

std::string ReadText(const std::string& file);
void WriteText(const std::string& file, const std::string& text);

} // namespace vmtest
