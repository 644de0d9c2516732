// The modules the reliability tests drive, with parameter settings for their frames.
#pragma once

#include "Lifecycle.h"

namespace vmtest {

struct CatalogModule {
    std::string name;
    bool ui_commands;
    // Parameter values of the variant-th setting (0, 1, 2, ...); variants differ.
    std::function<void(vmhost::Instance&, int variant)> settings;
    std::set<std::string> tolerated; // as SweepModule::tolerated
};

std::vector<CatalogModule> Catalog();              // the modules that are built
SweepModule ForSweep(const CatalogModule& module); // variant 0

} // namespace vmtest
