// The output, written under a temporary name beside the file it lands in and
// renamed over that file by Commit(); until then the file is untouched. An
// output that is a symbolic link, or a chain of them, is written through: the
// link stays and the file it leads to, made if missing, gets the image. An
// existing output that is not a regular file is refused. A pending file that
// is never committed is removed, also when the run is ended by SIGINT,
// SIGTERM or SIGHUP.
#pragma once

#include <csignal>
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
    // Closes the file and renames it over the file the target leads to.
    void Commit();

  private:
    void MakeTemporary();
    void Discard();
    std::string target_;  // as the user gave it, for messages
    int folder_ = -1;     // the folder of the file the output lands in
    std::string landing_; // that file's name in the folder
    std::string name_;    // the temporary file's name in the folder
    FILE* stream_ = nullptr;
    struct sigaction file_size_action_ {}; // SIGXFSZ's action before the file was made
};

} // namespace vmcli
