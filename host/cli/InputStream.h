// An input image file, opened once and read from the front: a regular file,
// or a pipe or device that can be read only once (-i /dev/stdin, -i <(...)).
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace vmcli {

class InputStream {
  public:
    // Throws a CliError when the path cannot be read or is a directory.
    explicit InputStream(const std::string& path);

    const std::string& Name() const { return name_; }
    // The file's size, when it is a regular file.
    std::optional<uint64_t> Size() const { return size_; }
    bool Seekable() const { return size_.has_value(); }

    // Up to n bytes; fewer at the end of the data or on a read error, after
    // which Error() is the error number.
    size_t Read(void* data, size_t n);
    int Error() const { return error_; }
    // Regular files only.
    void Seek(uint64_t position);
    // Everything from here to the end; throws a CliError on a read error.
    std::string ReadRest();

  private:
    std::string name_;
    std::unique_ptr<FILE, int (*)(FILE*)> file_;
    std::optional<uint64_t> size_;
    int error_ = 0;
};

} // namespace vmcli
