/*
 * Lists the modules the reliability tests drive. Each entry says whether the module handles the
 * parameter-UI commands, gives a function that sets its parameters for a numbered variant, and
 * names the host-call failures it may survive. Catalog keeps only the modules whose file exists.
 * ForSweep fixes the settings at variant 0 for the fault sweep.
 */
#include "ModuleCatalog.h"

#include "ContrastParams.h"
#include "FilmProcessParams.h"
#include "TestEffect.h"
#include "WhiteBalanceParams.h"

#include <filesystem>

namespace vmtest {

using namespace vmhost;

namespace {

// The contrast effect ignores what the host answers to its record updates.
std::set<std::string> RecordUpdatesIgnored()
{
    // For each model parameter index, both failure forms of PF_UpdateParamUI in the parameter UI
    // stage are tolerated, spelled in the "stage: call (how)" form the sweep builds.
    std::set<std::string> tolerated;
    for (int index = contrast::kFirstModelParam; index <= contrast::kLastModelParam; ++index)
        for (const char* how : {" (error)", " (NULL)"})
            tolerated.insert("parameter UI: PF_UpdateParamUI " + std::to_string(index) + how);
    return tolerated;
}

std::vector<CatalogModule> AllModules()
{
    return {
        {kTestbed,
         true,
         [](Instance& i, int v) {
             using namespace testbed;
             // Popups are set one-based, hence the + 1. Odd and even variants pick different
             // modes.
             i.SetPopup(kModeParam, (v % 2 ? kConstant : kScale) + 1);
             i.SetFloat(kValueParam, 0.25 + 0.125 * v);
         },
         {}},
        {"vmLumaformPro", true,
         [](Instance& i, int v) {
             using namespace contrast;
             i.SetPopup(kInputChannelParam, v % 5 + 1);
             i.SetPopup(kColorModeParam, v % 4 + 1);
             // The input channel cycles through 5 choices and the colour mode through 4. The curve
             // mode switches every 4 variants, so neighbouring variants differ in several popups
             // at once.
             i.SetPopup(kCurveModeParam, v / 4 % 2 + 1);
             for (PF_ParamIndex gain = kFirstModelParam; gain <= kLastModelParam; ++gain)
                 if (gain != kHueShiftParam) i.SetFloat(gain, (v * 7 + gain * 13) % 160 - 80.0);
             // Degrees in 16.16 fixed point: variant 1 gives 47 << 16, variant 8 gives 16 << 16.
             i.SetAngle(kHueShiftParam, PF_Fixed(v * 47 % 360) << 16);
             i.SetFloat(kBoostParam, 0.25 * (v % 5));
             i.SetFloat(kMixParam, 100.0 - 10.0 * (v % 3));
         },
         RecordUpdatesIgnored()},
        {"vmTintara",
         false,
         [](Instance& i, int v) {
             using namespace film_process;
             i.SetPopup(kModeParam, (v % 2 ? TwoStrip : ThreeStrip) + 1);
             i.SetFloat(kLowRedParam, 0.3 + 0.05 * v);
             i.SetFloat(kMixParam, 40 + 5 * v);
         },
         {}},
        {"vmGrayvane",
         false,
         [](Instance& i, int v) {
             using namespace white_balance;
             i.SetPopup(kMethodParam, (v % 2 ? VonKries : ScaleRgb) + 1);
             i.SetColor(kGrayParam, {255, A_u_char(200 - 10 * v), 150, A_u_char(100 + 10 * v)});
             i.SetFloat(kMixParam, 40 + 5 * v);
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
    // The function is copied into the lambda, so the result does not refer to module once module
    // is gone.
    auto settings = module.settings;
    return {module.name, [settings](Instance& i) { settings(i, 0); }, module.ui_commands,
            module.tolerated};
}

} // namespace vmtest
