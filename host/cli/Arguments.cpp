/*
 * Turns the command-line words after the program name into an Options value, throwing UsageError
 * at the first word out of place. ParseArguments reads the command word, then walks the rest with
 * an ArgumentList cursor. Words starting with '-' go to ParseRenderOption, which may consume the
 * next word as the option's value; the first other word becomes the module. After the walk,
 * CheckRender applies the render command's rules that span several options.
 */
#include "Arguments.h"

#include "CliError.h"

#include <charconv>

namespace vmcli {

const char kUsage[] =
    "usage: vmhost info MODULE\n"
    "       vmhost render MODULE [-i INPUT] -o OUTPUT [--host ae|premiere]\n"
    "                     [--depth 8|16|32] [--set NAME=VALUE]... [--smart|--plain]\n"
    "                     [--threads N] [--half]\n"
    "\n"
    "MODULE is a module file, or the name of a module built into the modules folder.\n"
    "INPUT is a PNG or OpenEXR image; without -i the built-in test chart is used.\n"
    "OUTPUT is a .png or .exr file (--half writes OpenEXR half floats).\n"
    "NAME is a parameter's name as the effect declares it; VALUE is a popup's choice\n"
    "or its 1-based number, a number, an angle in degrees, or #RRGGBB / #AARRGGBB.\n";

namespace {

constexpr int kMaxThreads = 256;

int ParseInt(const std::string& option, const std::string& text)
{
    // from_chars takes no '+', no spaces and no trailing characters, and reports values outside
    // int. So "8" parses, while "8x", " 8" and "99999999999" throw; empty text throws too.
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        throw UsageError(option + " takes a whole number, not \"" + text + "\"");
    return value;
}

class ArgumentList {
  public:
    // Holds a reference, so the argument vector must outlive the list. next_ is the index of the
    // next unread word.
    explicit ArgumentList(const std::vector<std::string>& args) : args_(args) {}
    bool Done() const { return next_ >= args_.size(); }
    // Has no bounds check: callers test Done first, as ValueOf and the loop in ParseArguments do.
    const std::string& Next() { return args_[next_++]; }
    const std::string& ValueOf(const std::string& option)
    {
        // The following word is taken as the value whatever it looks like, so "-o --half" makes
        // the output file "--half".
        if (Done()) throw UsageError(option + " needs a value");
        return Next();
    }

  private:
    const std::vector<std::string>& args_;
    size_t next_ = 0;
};

void ParseRenderOption(const std::string& arg, ArgumentList& list, Options& options,
                       bool& path_given)
{
    // When -i, -o, --host, --depth or --threads is repeated, the last one wins. --set accumulates
    // its pairs in order.
    if (arg == "-i" || arg == "--input") {
        options.input = list.ValueOf(arg);
    } else if (arg == "-o" || arg == "--output") {
        options.output = list.ValueOf(arg);
    } else if (arg == "--host") {
        const std::string& host = list.ValueOf(arg);
        if (host == "ae")
            options.app = vmhost::App::AfterEffects;
        else if (host == "premiere")
            options.app = vmhost::App::Premiere;
        else
            throw UsageError("--host takes ae or premiere, not \"" + host + "\"");
    } else if (arg == "--depth") {
        options.depth = ParseInt(arg, list.ValueOf(arg));
        if (options.depth != 8 && options.depth != 16 && options.depth != 32)
            throw UsageError("--depth takes 8, 16 or 32");
    } else if (arg == "--set") {
        const std::string& setting = list.ValueOf(arg);
        // Splits at the first '=', so "Size=a=b" gives name "Size" and value "a=b". An empty value
        // after '=' is kept; an empty name is refused.
        const size_t equals = setting.find('=');
        if (equals == std::string::npos || equals == 0)
            throw UsageError("--set takes NAME=VALUE, not \"" + setting + "\"");
        options.settings.push_back({setting.substr(0, equals), setting.substr(equals + 1)});
    } else if (arg == "--smart" || arg == "--plain") {
        const auto path = arg == "--smart" ? vmhost::RenderPath::Smart : vmhost::RenderPath::Plain;
        // path_given records an explicit choice, since options.path alone cannot tell a default
        // from a chosen value. Repeating the same flag is accepted; mixing the two throws.
        if (path_given && path != options.path)
            throw UsageError("choose one of --smart and --plain");
        options.path = path;
        path_given = true;
    } else if (arg == "--threads") {
        options.threads = ParseInt(arg, list.ValueOf(arg));
        if (options.threads < 1 || options.threads > kMaxThreads)
            throw UsageError("--threads takes 1 to " + std::to_string(kMaxThreads));
    } else if (arg == "--half") {
        options.exr_half = true;
    } else {
        throw UsageError("unknown option " + arg + " (vmhost --help lists them)");
    }
}

void CheckRender(const Options& options, bool path_given)
{
    // These checks need every option seen, so they run after the whole walk. -o is always
    // required; under Premiere, 16-bit depth and an explicit --smart are refused.
    if (options.output.empty()) throw UsageError("render needs an output file: -o OUTPUT");
    if (options.app != vmhost::App::Premiere) return;
    if (options.depth == 16)
        throw UsageError("Premiere Pro has no 16-bit path: use --depth 8 or 32");
    if (path_given && options.path == vmhost::RenderPath::Smart)
        throw UsageError("Premiere Pro renders without smart render: leave out --smart");
}

} // namespace

Options ParseArguments(const std::vector<std::string>& args)
{
    Options options;
    if (args.empty())
        throw UsageError("say what to do: vmhost info MODULE or vmhost render MODULE");
    const std::string& action = args[0];
    // Help as the command returns the options as constructed, without looking at later words.
    if (action == "-h" || action == "--help" || action == "help") return options;
    if (action == "info")
        options.action = Action::Info;
    else if (action == "render")
        options.action = Action::Render;
    else
        throw UsageError("unknown command \"" + action + "\": use info or render");

    ArgumentList list(args);
    // Skips the command word already read above.
    list.Next();
    bool path_given = false;
    while (!list.Done()) {
        const std::string& arg = list.Next();
        // Help anywhere later stops parsing at once. Words after it, even invalid ones, are never
        // checked, and CheckRender is skipped.
        if (arg == "-h" || arg == "--help") {
            options.action = Action::Help;
            return options;
        }
        // Any word starting with '-', including a lone "-", counts as an option, and info accepts
        // none.
        if (!arg.empty() && arg[0] == '-') {
            if (options.action == Action::Info) throw UsageError("info takes no option " + arg);
            ParseRenderOption(arg, list, options, path_given);
        } else if (options.module.empty()) {
            options.module = arg;
        } else {
            throw UsageError("unexpected argument \"" + arg + "\"");
        }
    }
    // Both commands need a module; this is checked before the render rules.
    if (options.module.empty()) throw UsageError(action + " needs a MODULE");
    if (options.action == Action::Render) CheckRender(options, path_given);
    return options;
}

} // namespace vmcli
