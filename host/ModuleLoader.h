// How the host gets at a module's two entry points: from a file on disk, or
// from functions linked into the running program (tests of the shell).
#pragma once

#include "AE_Effect.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vmhost {

class Module {
  public:
    virtual ~Module() = default;
    virtual PF_EffectMainFunc EffectMain() const = 0;
    virtual PF_PluginDataEntryFunc PluginDataEntry() const = 0;
    virtual std::string Path() const = 0;
    // The module's plug-in property list resource ('PIPL', 16000, US English)
    // as stored; empty where the module carries none (every non-Windows module).
    virtual std::vector<uint8_t> PropertyListResource() const { return {}; }
};

// Loads a module file; throws std::runtime_error when it cannot be loaded or
// lacks an entry point.
std::unique_ptr<Module> LoadModule(const std::string& path);

// A module whose entry points are linked into this program.
std::unique_ptr<Module> LinkedModule(PF_EffectMainFunc effect_main,
                                     PF_PluginDataEntryFunc plugin_data_entry);

} // namespace vmhost
