// The one kind of failure the tool reports: a single line for stderr and the
// exit status that goes with it.
#pragma once

#include <stdexcept>
#include <string>

namespace vmcli {

constexpr int kExitFailure = 1; // the run failed: module, parameters, images, commands
constexpr int kExitUsage = 2;   // the command line itself is wrong

class CliError : public std::runtime_error {
  public:
    explicit CliError(const std::string& message, int exit_code = kExitFailure)
        : std::runtime_error(message), exit_code_(exit_code)
    {
    }
    int ExitCode() const { return exit_code_; }

  private:
    int exit_code_;
};

inline CliError UsageError(const std::string& message)
{
    return CliError(message, kExitUsage);
}

// The text with its control characters written as escapes (\n, \t, \x1b,
// \x7f), so that a message holding outside text (what the user typed, a path,
// the loader's or the module's own message) stays one line. main applies it
// once to every message; nothing else escapes or flattens.
std::string Escaped(const std::string& text);

} // namespace vmcli
