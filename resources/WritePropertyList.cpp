// Writes an effect module's plug-in property list, in the host's binary
// layout, from what the module itself reports when the simulated host loads
// it: the Windows build puts the file into the module as its 'PIPL' resource,
// so the list and the code cannot tell the host different things.
#include "Host.h"
#include "PropertyList.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s MODULE OUTPUT\n", argv[0]);
        return 2;
    }
    try {
        auto module = vmhost::LoadModule(argv[1]);
        vmhost::Host host(*module, vmhost::App::AfterEffects);
        const auto bytes =
            vmhost::EncodePropertyList(vmhost::EffectProperties(vmhost::PropertiesReported(host)));
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out.flush()) throw std::runtime_error(std::string("cannot write ") + argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[1], e.what());
        std::remove(argv[2]);
        return 1;
    }
    return 0;
}
