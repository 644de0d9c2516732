// The command line of vmhost.
#pragma once

#include "Host.h"

#include <optional>
#include <string>
#include <vector>

namespace vmcli {

enum class Action { Help, Info, Render };

struct Setting {
    std::string name;
    std::string value;
};

struct Options {
    Action action = Action::Help;
    std::string module;
    std::string input; // empty: the built-in test chart
    std::string output;
    vmhost::App app = vmhost::App::AfterEffects;
    int depth = 8;
    std::vector<Setting> settings; // in the order given
    vmhost::RenderPath path = vmhost::RenderPath::Smart;
    int threads = 0; // 0: the host's own number
    bool exr_half = false;
};

extern const char kUsage[];

// Throws a usage CliError for anything it cannot take.
Options ParseArguments(const std::vector<std::string>& args);

} // namespace vmcli
