#include "ModuleCatalog.h"

#include <filesystem>

namespace vmtest {

using namespace vmhost;

namespace {

// The contrast effect ignores what the host answers to its record updates.
std::set<std::string> RecordUpdatesIgnored()
{
    std::set<std::string> tolerated;
    for (int index = 3; index <= 14; ++index)
        for (const char* how : {" (error)", " (NULL)"})
            tolerated.insert("parameter UI: PF_UpdateParamUI " + std::to_string(index) + how);
    return tolerated;
}

std::vector<CatalogModule> AllModules()
{
    return {
        {"vmTestbed", true,
         [](Instance& i, int v) {
             i.SetPopup(1, v % 2 ? 2 : 4); // Constant or Scale
             i.SetFloat(2, 0.25 + 0.125 * v);
         },
         {}},
        {"vmLumaformPro", true,
         [](Instance& i, int v) {
             i.SetPopup(1, v % 5 + 1);      // input channel
             i.SetPopup(2, v % 4 + 1);      // colour model
             i.SetPopup(15, v / 4 % 2 + 1); // curve
             for (PF_ParamIndex gain = 3; gain <= 14; ++gain)
                 if (gain != 8) i.SetFloat(gain, (v * 7 + gain * 13) % 160 - 80.0);
             i.SetAngle(8, PF_Fixed(v * 47 % 360) << 16); // hue shift
             i.SetFloat(16, 0.25 * (v % 5));              // boost
             i.SetFloat(17, 100.0 - 10.0 * (v % 3));      // mix
         },
         RecordUpdatesIgnored()},
        {"vmTintara", false,
         [](Instance& i, int v) {
             i.SetPopup(1, v % 2 ? 1 : 2); // 2-Strip or 3-Strip
             i.SetFloat(2, 0.3 + 0.05 * v); // Low Red
             i.SetFloat(8, 40 + 5 * v);     // Mix
         },
         {}},
        {"vmGrayvane", false,
         [](Instance& i, int v) {
             i.SetPopup(1, v % 2 ? 1 : 2); // Von Kries or Scale RGB
             i.SetColor(2, {255, A_u_char(200 - 10 * v), 150, A_u_char(100 + 10 * v)});
             i.SetFloat(3, 40 + 5 * v); // Mix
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
