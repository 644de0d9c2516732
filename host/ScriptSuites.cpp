// The scripting side of the utility suite and the AEGP memory suite.
#include "Host.h"

namespace vmhost {

void InstallScriptSuites(Host& /*host*/) {}

} // namespace vmhost
