// The sub-pixel sampling suites.
#include "Host.h"

namespace vmhost {

void InstallSamplingSuites(Host& /*host*/) {}

} // namespace vmhost
