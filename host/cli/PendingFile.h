// The output, written under a temporary name in the target's folder and
// renamed over the target by Commit(); until then the target is untouched.
// A pending file that is never committed is removed, also when the run is
// ended by SIGINT, SIGTERM or SIGHUP.
#pragma once

#include <cstdio>
#include <string>

namespace vmcli {

class PendingFile {
  public:
    // Throws a CliError naming the target when the file cannot be made.
    explicit PendingFile(std::string target);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    const std::string& Target() const { return target_; }
    FILE* Stream() { return stream_; }
    // Closes the file and renames it over the target.
    void Commit();

  private:
    void Discard();
    std::string target_;
    int folder_ = -1;  // the target's folder, where the temporary file lives
    std::string name_; // the temporary file's name in that folder
    FILE* stream_ = nullptr;
};

} // namespace vmcli
