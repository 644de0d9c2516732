// Suites of the contrast effect's parameter-UI hook: PF Param Utils and the
// AEGP effect and stream suites.
#include "Host.h"

namespace vmhost {

void InstallParamUiSuites(Host& /*host*/) {}

} // namespace vmhost
