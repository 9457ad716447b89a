/*
 * Checks 32-bit arithmetic that stops at the type's limits instead of wrapping, for adding a
 * 64-bit amount, incrementing, and narrowing from 64 bits.
 */
#include "foundation/SaturatingInt.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

using davazi::sdk::saturatingAdd;
using davazi::sdk::saturatingIncrement;
using davazi::sdk::saturatingNarrow;

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();

TEST(SaturatingInt, SumsStopAtThe32BitLimits) {
    struct Case {
        std::int32_t base;
        std::int64_t add;
        std::int32_t expected;
    };
    // Covers both limits, one step inside them and extreme 64-bit amounts. In the last row -1 +
    // 2147483648 is exactly 2147483647, so clamping the amount before adding would wrongly give
    // 2147483646.
    const Case cases[] = {
        {5, -3, 2},           {kMax - 1, 1, kMax}, {kMax, 1, kMax},        {kMax, -1, kMax - 1},
        {kMin, -1, kMin},     {kMin, 1, kMin + 1}, {0, kMax64, kMax},      {0, kMin64, kMin},
        {kMin, kMax64, kMax}, {kMax, kMin64, kMin}, {-1, std::int64_t(kMax) + 1, kMax},
    };
    for (const Case& c : cases) EXPECT_EQ(saturatingAdd(c.base, c.add), c.expected) << c.base << " + " << c.add;
    EXPECT_EQ(saturatingIncrement(41), 42);
    EXPECT_EQ(saturatingIncrement(kMax), kMax);
    EXPECT_EQ(saturatingNarrow(std::int64_t(kMax) * 1090), kMax);
    EXPECT_EQ(saturatingNarrow(kMin64), kMin);
    EXPECT_EQ(saturatingNarrow(-7), -7);
}

}  // namespace
