/*
 * Opens an input file once, rejects directories and records a size only for regular files, which
 * makes such files the only seekable ones. Read errors are held in error_ rather than thrown, so
 * the caller checks them. Seek and ReadRest throw a CliError that names the file.
 */
#include "InputStream.h"

#include "CliError.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace vmcli {
namespace {

// strerror turns the saved errno into the message; callers pass errno at once, before another call
// can change it.
[[noreturn]] void Fail(const std::string& name, int error)
{
    throw CliError("cannot read " + name + ": " + std::strerror(error));
}

} // namespace

InputStream::InputStream(const std::string& path)
    : name_(path), file_(std::fopen(path.c_str(), "rb"), std::fclose)
{
    if (!file_) Fail(name_, errno);
    struct stat info {};
    if (fstat(fileno(file_.get()), &info) != 0) Fail(name_, errno);
    if (S_ISDIR(info.st_mode)) throw CliError("cannot read " + name_ + ": it is a directory");
    // Pipes and devices leave size_ empty, so Seekable() is false for them.
    if (S_ISREG(info.st_mode)) size_ = uint64_t(info.st_size);
}

size_t InputStream::Read(void* data, size_t n)
{
    const size_t got = std::fread(data, 1, n, file_.get());
    // A short read at the end of the file leaves error_ alone. The error is never cleared, so a
    // later ReadRest still reports it. A zero errno is reported as EIO.
    if (got < n && std::ferror(file_.get())) error_ = errno ? errno : EIO;
    return got;
}

void InputStream::Seek(uint64_t position)
{
    if (fseeko(file_.get(), off_t(position), SEEK_SET) != 0) Fail(name_, errno);
}

std::string InputStream::ReadRest()
{
    std::string data;
    char block[65536];
    // The loop ends when Read returns 0, at the end of the data or on an error, which is then
    // checked below.
    while (size_t got = Read(block, sizeof block))
        data.append(block, got);
    if (error_) Fail(name_, error_);
    return data;
}

} // namespace vmcli
