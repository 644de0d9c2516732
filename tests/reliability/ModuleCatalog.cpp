#include "ModuleCatalog.h"

#include <filesystem>

namespace vmtest {

using namespace vmhost;

namespace {

std::vector<CatalogModule> AllModules()
{
    return {
        {"vmTestbed", true,
         [](Instance& i, int v) {
             i.SetPopup(1, v % 2 ? 2 : 4); // Constant or Scale
             i.SetFloat(2, 0.25 + 0.125 * v);
         },
         {}},
    };
}

} // namespace

std::vector<CatalogModule> Catalog()
{
    std::vector<CatalogModule> built;
    for (auto& m : AllModules())
        if (std::filesystem::exists(ModulePath(m.name))) built.push_back(std::move(m));
    return built;
}

SweepModule ForSweep(const CatalogModule& module)
{
    auto settings = module.settings;
    return {module.name, [settings](Instance& i) { settings(i, 0); }, module.ui_commands,
            module.tolerated};
}

} // namespace vmtest
