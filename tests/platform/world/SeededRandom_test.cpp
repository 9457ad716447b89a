/*
 * Checks that a seeded generator repeats its sequence for the same seed and that its draws stay in
 * range, with the upper bound left out.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/world/SeededRandom.h"

namespace {

using platform::SeededRandom;

TEST(SeededRandom, OneSeedOneSequenceAndDrawsStayInTheirRange) {
    // The third seed is only one higher, so even neighbouring seeds must part within 32 draws.
    SeededRandom a(1736935200000), b(1736935200000), c(1736935200001);
    std::vector<int> sa, sb, sc;
    for (int i = 0; i < 32; ++i) {
        sa.push_back(a.Next(100));
        sb.push_back(b.Next(100));
        sc.push_back(c.Next(100));
    }
    EXPECT_EQ(sa, sb);
    EXPECT_NE(sa, sc);

    SeededRandom r(7);
    bool low = false, high = false;
    for (int i = 0; i < 2000; ++i) {
        const int v = r.Next(4, 6);
        ASSERT_TRUE(v == 4 || v == 5);
        low |= v == 4;
        high |= v == 5;
        const int n = r.Next(3);
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 3);
        ASSERT_GE(r.Next(), 0);
        const double d = r.NextDouble();
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
    }
    // The range checks alone would pass a constant 4, so both values must turn up.
    EXPECT_TRUE(low && high);
    EXPECT_EQ(r.Next(5, 6), 5);
    EXPECT_EQ(r.Next(5, 5), 5);  // an empty range gives its start
    EXPECT_EQ(r.Next(0), 0);
    EXPECT_EQ(r.Next(-3), 0);
}

}  // namespace
