#include "PendingFile.h"

#include "CliError.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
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

[[noreturn]] void FailIn(int folder, const std::string& target, int error)
{
    close(folder);
    Fail(target, error);
}

// The folder holding the path's last component, the path read from base.
int OpenFolderOf(int base, const std::string& path)
{
    std::string folder = std::filesystem::path(path).parent_path().string();
    if (folder.empty()) folder = ".";
    return openat(base, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// The path's last component; "." when it ends in a slash and so names a folder.
std::string LastName(const std::string& path)
{
    const std::string name = std::filesystem::path(path).filename().string();
    return name.empty() ? "." : name;
}

// The text of the link named name in the folder, or an errno.
int ReadLink(int folder, const std::string& name, std::string& text)
{
    text.assign(256, '\0');
    for (;;) {
        const ssize_t length = readlinkat(folder, name.c_str(), text.data(), text.size());
        if (length < 0) return errno;
        if (size_t(length) < text.size()) {
            text.resize(size_t(length));
            return 0;
        }
        text.resize(text.size() * 2);
    }
}

const char* KindOf(mode_t mode)
{
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

constexpr int kMaxLinks = 40; // as many as Linux follows in one path

// The file the output lands in, found as opening the target would find it:
// its folder, opened, and its name there. Links are followed here rather
// than by the kernel so that a dangling one still names the file to make,
// and the temporary file can be made beside that file.
int FindLanding(const std::string& target, std::string& name)
{
    int folder = OpenFolderOf(AT_FDCWD, target);
    if (folder < 0) Fail(target, errno);
    name = LastName(target);
    for (int links = 0;; ++links) {
        struct stat info {};
        if (fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT) return folder; // made by the rename
            FailIn(folder, target, errno);
        }
        if (S_ISREG(info.st_mode)) return folder;
        if (!S_ISLNK(info.st_mode)) {
            close(folder);
            throw CliError("cannot write " + target + ": it is " + KindOf(info.st_mode));
        }
        if (links == kMaxLinks) FailIn(folder, target, ELOOP);
        std::string link;
        if (const int error = ReadLink(folder, name, link)) FailIn(folder, target, error);
        // A relative link is read from the folder that holds it.
        const int next = OpenFolderOf(folder, link);
        if (next < 0) FailIn(folder, target, errno);
        close(folder);
        folder = next;
        name = LastName(link);
    }
}

} // namespace

PendingFile::PendingFile(std::string target) : target_(std::move(target))
{
    folder_ = FindLanding(target_, landing_);
    InstallHandlers();
    MakeTemporary();
    // Past the file size limit (ulimit -f) a write raises SIGXFSZ, which
    // would end the run without a word and leave the temporary file behind;
    // ignored, the write fails with EFBIG like any other failed write.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &file_size_action_);
}

void PendingFile::MakeTemporary()
{
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[sizeof g_name];
        std::snprintf(name, sizeof name, ".vmhost-%08x.tmp", unsigned(random()));
        const SignalsHeld held;
        // O_EXCL: never take over a file that someone else has just made.
        const int fd = openat(folder_, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            FailIn(folder_, target_, errno);
        }
        stream_ = fdopen(fd, "wb");
        if (!stream_) {
            const int error = errno;
            close(fd);
            unlinkat(folder_, name, 0);
            FailIn(folder_, target_, error);
        }
        name_ = name;
        std::memcpy(g_name, name, sizeof g_name);
        g_folder = folder_;
        g_armed = 1;
        return;
    }
    FailIn(folder_, target_, EEXIST);
}

PendingFile::~PendingFile()
{
    if (stream_) std::fclose(stream_);
    if (!name_.empty()) Discard();
    close(folder_);
    sigaction(SIGXFSZ, &file_size_action_, nullptr);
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
    if (renameat(folder_, name_.c_str(), folder_, landing_.c_str()) != 0) Fail(target_, errno);
    g_armed = 0;
    name_.clear();
}

} // namespace vmcli
