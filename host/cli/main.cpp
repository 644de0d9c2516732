// vmhost: loads an effect module into the simulated host, shows what it
// registers, or renders an image through it as After Effects or Premiere Pro.
#include "Actions.h"
#include "CliError.h"

#include <iostream>
#include <new>

int main(int argc, char** argv)
{
    using namespace vmcli;
    try {
        const Options options = ParseArguments(std::vector<std::string>(argv + 1, argv + argc));
        switch (options.action) {
        case Action::Help:
            std::cout << kUsage;
            break;
        case Action::Info:
            ShowInfo(options, std::cout);
            break;
        case Action::Render:
            RenderImage(options);
            break;
        }
        std::cout.flush();
        if (!std::cout) throw CliError("cannot write to standard output");
        return 0;
    } catch (const CliError& e) {
        std::cerr << "vmhost: " << Escaped(e.what()) << "\n";
        return e.ExitCode();
    } catch (const std::bad_alloc&) {
        std::cerr << "vmhost: out of memory\n";
    } catch (const std::exception& e) {
        std::cerr << "vmhost: " << Escaped(e.what()) << "\n";
    }
    return kExitFailure;
}
