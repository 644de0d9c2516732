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

// Varied channel values over the whole world, the same on every call and for
// both layouts of a depth (8-bit ARGB and BGRA alike, every float layout):
// integers over the depth's whole range (0..255, 0..32768), floats over 0..1
// or, with a margin, that far below 0 and above 1.
inline void FillInput(vmhost::World& world, double float_margin = 0)
{
    const vmhost::Layout layout = world.PixelLayout();
    const bool floats = layout == vmhost::Layout::ARGBFloat || layout == vmhost::Layout::BGRAFloat;
    for (A_long y = 0; y < world.Height(); ++y)
        for (A_long x = 0; x < world.Width(); ++x) {
            double argb[4];
            for (int c = 0; c < 4; ++c) {
                const long step = x * 29 + y * 13 + c * 71;
                if (floats)
                    argb[c] = double(step % 257) / 256 * (1 + 2 * float_margin) - float_margin;
                else if (layout == vmhost::Layout::ARGB16)
                    argb[c] = double(step * 331 % 32769);
                else
                    argb[c] = double(step % 256);
            }
            world.SetChannels(x, y, argb);
        }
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
