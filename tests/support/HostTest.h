// Shared helpers for tests that drive a module through the simulated host.
#pragma once

#include "Host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vmtest {

// Nothing the module was handed is still held: no handle but the ones the
// host keeps for it by design, no suite, no parameter checkout, no reference.
inline void ExpectNothingOutstanding(vmhost::Host& host, long handles_kept = 0)
{
    EXPECT_EQ(host.Memory().Live(), handles_kept);
    EXPECT_EQ(host.Memory().BadOperations(), 0);
    EXPECT_EQ(host.SuitesOutstanding(), 0);
    EXPECT_EQ(host.Outstanding(vmhost::AegpObject::EffectRef), 0);
    EXPECT_EQ(host.Outstanding(vmhost::AegpObject::StreamRef), 0);
    EXPECT_EQ(host.Outstanding(vmhost::AegpObject::MemHandle), 0);
}

inline void ExpectNoCheckouts(const vmhost::Instance& instance)
{
    EXPECT_EQ(instance.OutstandingCheckouts(), 0);
    EXPECT_EQ(instance.BadCheckins(), 0);
}

// Whether the host logged a call whose entry is exactly this one
// ("checkout_param 1" is not "checkout_param 12").
inline bool LoggedExactly(vmhost::Host& host, const std::string& entry)
{
    return host.Calls().Count(entry) > 0;
}

// Whether the host logged a call whose entry starts with this text: a call by
// its name, whatever its arguments.
inline bool LoggedStartingWith(vmhost::Host& host, const std::string& prefix)
{
    const std::vector<std::string> entries = host.Calls().Entries();
    return std::any_of(entries.begin(), entries.end(),
                       [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
}

// The int a call throws, as the suite cache throws a missing suite; 0 when
// nothing is thrown.
template <class F> PF_Err ThrownCode(F&& call)
{
    try {
        call();
    } catch (int err) {
        return err;
    }
    return PF_Err_NONE;
}

// The tests' own effect, built beside the tests rather than among the plug-ins.
inline constexpr char kTestbed[] = "vmTestbed";

// Path of a module the build makes (set by CMake).
inline std::string ModulePath(const std::string& name)
{
    if (name == kTestbed) return VM_TESTBED_MODULE;
    return std::string(VM_MODULE_DIR) + "/" + name + VM_MODULE_SUFFIX;
}

} // namespace vmtest
