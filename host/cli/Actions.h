// What vmhost does: show a module's registration and parameters, or render
// one frame through it. Both write to the given streams and throw CliError.
#pragma once

#include "Arguments.h"

#include <ostream>

namespace vmcli {

void ShowInfo(const Options& options, std::ostream& out);
void RenderImage(const Options& options);

} // namespace vmcli
