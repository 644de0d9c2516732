#include "PendingFile.h"

#include "CliError.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <unistd.h>

namespace vmcli {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The one pending file the signal handler removes: a folder and a name of a
// fixed length, set only while no signal can arrive.
int g_folder = -1;
char g_name[32];
volatile std::sig_atomic_t g_armed = 0;

extern "C" void OnSignal(int signal)
{
    if (g_armed) unlinkat(g_folder, g_name, 0);
    // Then end as the signal would have ended the run.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// The signals held back for a scope, so that the handler never sees the
// pending file half made or half removed.
class SignalsHeld {
  public:
    SignalsHeld()
    {
        sigset_t set;
        sigemptyset(&set);
        for (int s : kSignals)
            sigaddset(&set, s);
        pthread_sigmask(SIG_BLOCK, &set, &previous_);
    }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

  private:
    sigset_t previous_;
};

void InstallHandlers()
{
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (int s : kSignals) {
        // A signal ignored by whoever started the run stays ignored.
        struct sigaction old {};
        sigaction(s, nullptr, &old);
        if (old.sa_handler != SIG_IGN) sigaction(s, &action, nullptr);
    }
}

[[noreturn]] void Fail(const std::string& target, int error)
{
    throw CliError("cannot write " + target + ": " + std::strerror(error));
}

} // namespace

PendingFile::PendingFile(std::string target) : target_(std::move(target))
{
    std::string folder = std::filesystem::path(target_).parent_path().string();
    if (folder.empty()) folder = ".";
    folder_ = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0) Fail(target_, errno);
    InstallHandlers();
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[sizeof g_name];
        std::snprintf(name, sizeof name, ".vmhost-%08x.tmp", unsigned(random()));
        const SignalsHeld held;
        // O_EXCL: never take over a file that someone else has just made.
        const int fd = openat(folder_, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            const int error = errno;
            close(folder_);
            Fail(target_, error);
        }
        stream_ = fdopen(fd, "wb");
        if (!stream_) {
            const int error = errno;
            close(fd);
            unlinkat(folder_, name, 0);
            close(folder_);
            Fail(target_, error);
        }
        name_ = name;
        std::memcpy(g_name, name, sizeof g_name);
        g_folder = folder_;
        g_armed = 1;
        return;
    }
    close(folder_);
    Fail(target_, EEXIST);
}

PendingFile::~PendingFile()
{
    if (stream_) std::fclose(stream_);
    if (!name_.empty()) Discard();
    close(folder_);
}

void PendingFile::Discard()
{
    const SignalsHeld held;
    unlinkat(folder_, name_.c_str(), 0);
    g_armed = 0;
    name_.clear();
}

void PendingFile::Commit()
{
    FILE* stream = stream_;
    stream_ = nullptr;
    if (std::fclose(stream) != 0) Fail(target_, errno);
    const SignalsHeld held;
    if (renameat(folder_, name_.c_str(), AT_FDCWD, target_.c_str()) != 0) Fail(target_, errno);
    g_armed = 0;
    name_.clear();
}

} // namespace vmcli
