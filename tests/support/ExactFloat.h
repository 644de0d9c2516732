// Single-precision results are compared bit for bit: the same value computed
// in another order may differ in its last bit, and that is a fault.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

namespace vmtest {

// Equal bits; any NaN matches any NaN.
inline ::testing::AssertionResult SameFloat(float actual, float expected)
{
    if (std::isnan(actual) && std::isnan(expected)) return ::testing::AssertionSuccess();
    if (std::bit_cast<uint32_t>(actual) == std::bit_cast<uint32_t>(expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hexfloat << actual << " is not " << expected;
}

} // namespace vmtest
