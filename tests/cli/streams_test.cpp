// vmhost's input and output as streams and files: an input read once from a
// pipe, an output name of any legal length or without a folder, an output
// that is a link or not a file at all, a write that fails, and a run ended
// by a signal or told to ignore one. None leaves a temporary file behind,
// and only a run that succeeds replaces an existing output.
#include "ImageBytes.h"
#include "ToolHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vmtest {
namespace {

const std::string kOld = "the output before the run";

// The writing end of a fifo, once vmhost has opened the reading end; -1 if
// vmhost ended first.
int OpenWhenRead(const std::string& fifo, pid_t pid)
{
    for (;;) {
        const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            return fd;
        }
        if (errno != ENXIO) return -1;
        siginfo_t info{};
        if (waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid)
            return -1;
        usleep(1000);
    }
}

bool WriteAll(int fd, const std::string& data)
{
    for (size_t done = 0; done < data.size();) {
        const ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

struct PipeCase {
    const char* name;
    std::string bytes;
};

void PrintTo(const PipeCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<PipeCase> PipeCases()
{
    std::vector<uint16_t> samples;
    for (int i = 0; i < 64 * 48 * 4; ++i)
        samples.push_back(uint16_t(i * 7 % 256));
    std::vector<ExrChannel> channels;
    for (const char* name : {"B", "G", "R"}) {
        std::vector<uint32_t> values;
        for (int i = 0; i < 64 * 48; ++i)
            values.push_back(FloatBits(float(i % 97) / 50.0f));
        channels.push_back({name, 2, values});
    }
    return {{"Png", PngBytes({64, 48, 8, 6, false, samples, {}, {}})},
            {"Exr", ExrBytes(64, 48, channels)}};
}

class PipeInput : public ::testing::TestWithParam<PipeCase> {};

// The same render from a fifo as from a file.
TEST_P(PipeInput, IsReadOnce)
{
    ScratchDir scratch;
    const std::string file = scratch.File("in");
    const std::string fifo = scratch.File("fifo");
    WriteText(file, GetParam().bytes);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::vector<std::string> render = {"render", ToolModule(kTestbed), "--depth", "32", "-o"};

    std::vector<std::string> from_file = render;
    from_file.insert(from_file.end(), {scratch.File("file.exr"), "-i", file});
    ASSERT_EQ(RunVmhost(from_file, scratch).exit_code, 0);

    std::vector<std::string> from_fifo = render;
    from_fifo.insert(from_fifo.end(), {scratch.File("fifo.exr"), "-i", fifo});
    const pid_t pid = StartVmhost(from_fifo, scratch);
    const int fd = OpenWhenRead(fifo, pid);
    EXPECT_GE(fd, 0);
    if (fd >= 0) {
        EXPECT_TRUE(WriteAll(fd, GetParam().bytes));
        close(fd);
    }
    const ToolResult run = FinishVmhost(pid, scratch);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(ReadText(scratch.File("fifo.exr")), ReadText(scratch.File("file.exr")));
}

INSTANTIATE_TEST_SUITE_P(Formats, PipeInput, ::testing::ValuesIn(PipeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

class Interrupted : public ::testing::TestWithParam<int> {};

// vmhost blocks reading a fifo that the test holds open, with its temporary
// output file made; the signal ends it as the signal does, and the temporary
// file goes with it.
TEST_P(Interrupted, RemovesItsTemporaryFile)
{
    ScratchDir scratch;
    const std::string fifo = scratch.File("fifo");
    const std::string output = scratch.File("out.png");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    WriteText(output, kOld);
    const std::vector<std::string> before = scratch.Entries();

    const pid_t pid =
        StartVmhost({"render", ToolModule(kTestbed), "-i", fifo, "-o", output}, scratch);
    const int fd = OpenWhenRead(fifo, pid);
    EXPECT_GE(fd, 0);
    // The run's own files: its temporary output and the harness's .stdout and .stderr.
    EXPECT_EQ(scratch.Entries().size(), before.size() + 3);
    kill(pid, GetParam());
    const ToolResult run = FinishVmhost(pid, scratch);
    if (fd >= 0) close(fd);

    EXPECT_EQ(run.exit_code, 128 + GetParam()) << run.err;
    EXPECT_EQ(ReadText(output), kOld);
    EXPECT_EQ(scratch.Entries(), before);
}

INSTANTIATE_TEST_SUITE_P(Signals, Interrupted, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// Started with SIGHUP ignored, as nohup starts a command, vmhost keeps it
// ignored: a hangup while it waits for its input does not end the run.
TEST(IgnoredSignal, StaysIgnored)
{
    ScratchDir scratch;
    const std::string fifo = scratch.File("fifo");
    const std::string output = scratch.File("out.png");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    RunSetup nohup;
    nohup.ignored_signals = {SIGHUP};
    const pid_t pid =
        StartVmhost({"render", ToolModule(kTestbed), "-i", fifo, "-o", output}, scratch, nohup);
    const int fd = OpenWhenRead(fifo, pid);
    EXPECT_GE(fd, 0);
    kill(pid, SIGHUP);
    if (fd >= 0) {
        // Should the hangup have ended the run, the write fails rather than
        // ending the test.
        const sighandler_t previous = signal(SIGPIPE, SIG_IGN);
        EXPECT_TRUE(WriteAll(fd, PipeCases()[0].bytes));
        signal(SIGPIPE, previous);
        close(fd);
    }
    const ToolResult run = FinishVmhost(pid, scratch);

    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(DecodePng(output).width, 64);
    EXPECT_EQ(scratch.Entries(), (std::vector<std::string>{"fifo", "out.png"}));
}

// The temporary file's name does not grow with the output's.
TEST(OutputNames, TheLongestLegalNameIsWritten)
{
    ScratchDir scratch;
    const std::string name = std::string(251, 'o') + ".png";
    const ToolResult run =
        RunVmhost({"render", ToolModule(kTestbed), "-o", scratch.File(name)}, scratch);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(scratch.Entries(), std::vector<std::string>{name});
}

// Every file, folder and link under the folder, by its path there, sorted.
std::vector<std::string> Tree(const std::string& folder)
{
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        paths.push_back(entry.path().lexically_relative(folder).string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

struct PlaceCase {
    const char* name;
    std::string output; // as typed, from the scratch folder; $DIR/ is the folder
    std::vector<std::pair<std::string, std::string>> links; // each link and the path it holds
    std::string lands_in;                                   // the file that gets the image
    bool exists; // whether that file is there before the run
};

void PrintTo(const PlaceCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<PlaceCase> PlaceCases()
{
    return {
        {"NameWithoutFolder", "out.png", {}, "out.png", false},
        {"Link", "$DIR/out.png", {{"out.png", "$DIR/sub/target.png"}}, "sub/target.png", true},
        // Read from the link's folder, not from the working folder.
        {"RelativeLink",
         "links/out.png",
         {{"links/out.png", "../sub/target.png"}},
         "sub/target.png",
         true},
        {"ChainOfLinks",
         "out.png",
         {{"out.png", "links/next.png"}, {"links/next.png", "../sub/target.png"}},
         "sub/target.png",
         true},
        {"DanglingLink", "out.png", {{"out.png", "sub/new.png"}}, "sub/new.png", false},
    };
}

class OutputPlace : public ::testing::TestWithParam<PlaceCase> {};

// Run from the scratch folder, vmhost writes the image into the file the
// output leads to, through any links, which stay as they were.
TEST_P(OutputPlace, TheImageLandsWhereTheOutputLeads)
{
    ScratchDir scratch;
    const PlaceCase& place = GetParam();
    const std::string dir = scratch.File("");
    auto expand = [&](std::string path) {
        return path.rfind("$DIR/", 0) == 0 ? dir + path.substr(5) : path;
    };
    std::filesystem::create_directory(scratch.File("sub"));
    std::filesystem::create_directory(scratch.File("links"));
    for (const auto& [link, path] : place.links)
        std::filesystem::create_symlink(expand(path), scratch.File(link));
    if (place.exists) WriteText(scratch.File(place.lands_in), kOld);
    std::vector<std::string> expected = Tree(dir);
    if (!place.exists) expected.push_back(place.lands_in);
    std::sort(expected.begin(), expected.end());

    RunSetup from_scratch;
    from_scratch.working_dir = dir;
    const ToolResult run = RunVmhost({"render", ToolModule(kTestbed), "-o", expand(place.output)},
                                     scratch, from_scratch);

    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(DecodePng(scratch.File(place.lands_in)).width, 512);
    for (const auto& [link, path] : place.links) {
        EXPECT_TRUE(std::filesystem::is_symlink(scratch.File(link))) << link;
        EXPECT_EQ(std::filesystem::read_symlink(scratch.File(link)).string(), expand(path));
    }
    EXPECT_EQ(Tree(dir), expected);
}

INSTANTIATE_TEST_SUITE_P(Places, OutputPlace, ::testing::ValuesIn(PlaceCases()),
                         [](const auto& info) { return std::string(info.param.name); });

struct NotAFileCase {
    const char* name;
    const char* what; // as the refusal says it
    std::function<void(const std::string& output)> make;
};

void PrintTo(const NotAFileCase& c, std::ostream* os)
{
    *os << c.name;
}

// A null device of the test's own where the test may make devices, so that no
// fault can replace the system's; elsewhere a link to the system's, which a
// user who may not make devices may not, as a rule, replace either.
void NullDevice(const std::string& path)
{
    if (mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        std::filesystem::create_symlink("/dev/null", path);
}

std::vector<NotAFileCase> NotAFileCases()
{
    auto fifo = [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); };
    return {
        {"Fifo", "a FIFO", fifo},
        {"Directory", "a directory",
         [](const std::string& path) { std::filesystem::create_directory(path); }},
        {"Device", "a device", NullDevice},
        {"LinkToFifo", "a FIFO",
         [fifo](const std::string& path) {
             fifo(path + ".fifo");
             std::filesystem::create_symlink(path + ".fifo", path);
         }},
    };
}

// The type of the file at path, a link not followed.
std::filesystem::file_type TypeOf(const std::string& path)
{
    return std::filesystem::symlink_status(path).type();
}

class NotAFile : public ::testing::TestWithParam<NotAFileCase> {};

// An output that exists and is not a regular file is refused before the
// input is read or the module loaded (both missing here), and left alone.
TEST_P(NotAFile, IsRefusedAndLeftAsItIs)
{
    ScratchDir scratch;
    const std::string output = scratch.File("out.png");
    GetParam().make(output);
    const std::filesystem::file_type type = TypeOf(output);
    const std::vector<std::string> before = scratch.Entries();

    const ToolResult run = RunVmhost(
        {"render", "/no/such/module.so", "-i", "/no/such/input.png", "-o", output}, scratch);

    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err, "vmhost: cannot write " + output + ": it is " + GetParam().what + "\n");
    EXPECT_EQ(TypeOf(output), type);
    EXPECT_EQ(scratch.Entries(), before);
}

INSTANTIATE_TEST_SUITE_P(Kinds, NotAFile, ::testing::ValuesIn(NotAFileCases()),
                         [](const auto& info) { return std::string(info.param.name); });

class FailedWrite : public ::testing::TestWithParam<std::string> {};

// A file size limit makes the write fail, rather than end the run by SIGXFSZ:
// the message names the output as the user gave it, not the temporary file.
TEST_P(FailedWrite, NamesTheOutput)
{
    ScratchDir scratch;
    const std::string output = scratch.File("out." + GetParam());
    WriteText(output, kOld);
    const std::vector<std::string> before = scratch.Entries();

    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit saved = limit;
    limit.rlim_cur = 512;
    // SIGXFSZ as a shell leaves it: a write past the limit would end the run.
    RunSetup setup;
    setup.default_signals = {SIGXFSZ};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const pid_t pid = StartVmhost({"render", ToolModule(kTestbed), "-o", output, "--depth", "32"},
                                  scratch, setup);
    setrlimit(RLIMIT_FSIZE, &saved);
    const ToolResult run = FinishVmhost(pid, scratch);

    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err, "vmhost: cannot write " + output + ": File too large\n");
    EXPECT_EQ(ReadText(output), kOld);
    EXPECT_EQ(scratch.Entries(), before);
}

INSTANTIATE_TEST_SUITE_P(Formats, FailedWrite, ::testing::Values("png", "exr"));

} // namespace
} // namespace vmtest
