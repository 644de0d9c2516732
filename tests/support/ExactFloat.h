// Single-precision results are compared bit for bit: the same value computed
// in another order may differ in its last bit, and that is a fault.
#pragma once

#include "AE_Effect.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace vmtest {

// The float's bits as an integer that grows with the value, both zeros at 0,
// so that the distance between two is their distance in units in the last place.
inline int64_t OrderedBits(float f)
{
    const auto i = std::bit_cast<int32_t>(f);
    const int64_t magnitude = i & 0x7FFFFFFF;
    return i < 0 ? -magnitude : magnitude;
}

// Equal bits (any NaN matches any NaN) or, with ulps, that many units in the
// last place apart at most.
inline ::testing::AssertionResult SameFloat(float actual, float expected, int64_t ulps = 0)
{
    if (std::isnan(expected) && std::isnan(actual)) return ::testing::AssertionSuccess();
    if (!std::isnan(expected) && !std::isnan(actual)) {
        const int64_t distance = std::llabs(OrderedBits(actual) - OrderedBits(expected));
        const bool same_bits = std::bit_cast<uint32_t>(actual) == std::bit_cast<uint32_t>(expected);
        if (ulps == 0 ? same_bits : distance <= ulps) return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << std::hexfloat << actual << " (" << std::defaultfloat << actual << ") where "
           << std::hexfloat << expected << " (" << std::defaultfloat << expected
           << ") was expected within " << ulps << " ulp";
}

// Exactly the same bits, a NaN's sign and payload included: for values that
// must pass as they were, where SameFloat would let one NaN stand for another.
inline ::testing::AssertionResult SameBits(float actual, float expected)
{
    const auto actual_bits = std::bit_cast<uint32_t>(actual);
    const auto expected_bits = std::bit_cast<uint32_t>(expected);
    if (actual_bits == expected_bits) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << std::hex << "bits 0x" << actual_bits << " (" << std::hexfloat << actual
           << ") where 0x" << expected_bits << " (" << expected << ") was expected";
}

inline ::testing::AssertionResult SameBits(const PF_PixelFloat& actual,
                                           const PF_PixelFloat& expected)
{
    const float got[] = {actual.alpha, actual.red, actual.green, actual.blue};
    const float wanted[] = {expected.alpha, expected.red, expected.green, expected.blue};
    const char* names[] = {"alpha", "red", "green", "blue"};
    for (int c = 0; c < 4; ++c)
        if (::testing::AssertionResult same = SameBits(got[c], wanted[c]); !same)
            return same << " in " << names[c];
    return ::testing::AssertionSuccess();
}

// Every channel the same, as SameFloat has it.
inline void ExpectPixel(const PF_PixelFloat& actual, const PF_PixelFloat& expected,
                        int64_t ulps = 0)
{
    EXPECT_TRUE(SameFloat(actual.alpha, expected.alpha, ulps)) << "alpha";
    EXPECT_TRUE(SameFloat(actual.red, expected.red, ulps)) << "red";
    EXPECT_TRUE(SameFloat(actual.green, expected.green, ulps)) << "green";
    EXPECT_TRUE(SameFloat(actual.blue, expected.blue, ulps)) << "blue";
}

} // namespace vmtest
