// vmhost's input and output as streams and files: an input read once from a
// pipe, an output name of any legal length, a write that fails, and a run
// ended by a signal. None leaves a temporary file behind, and only a run
// that succeeds replaces an existing output.
#include "ImageBytes.h"
#include "ToolHarness.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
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

class FailedWrite : public ::testing::TestWithParam<std::string> {};

// A file size limit makes the write fail: the message names the output as
// the user gave it, not the temporary file.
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
    // Without the signal, the write itself reports the limit.
    const sighandler_t previous = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const pid_t pid =
        StartVmhost({"render", ToolModule(kTestbed), "-o", output, "--depth", "32"}, scratch);
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);
    const ToolResult run = FinishVmhost(pid, scratch);

    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err, "vmhost: cannot write " + output + ": File too large\n");
    EXPECT_EQ(ReadText(output), kOld);
    EXPECT_EQ(scratch.Entries(), before);
}

INSTANTIATE_TEST_SUITE_P(Formats, FailedWrite, ::testing::Values("png", "exr"));

} // namespace
} // namespace vmtest
