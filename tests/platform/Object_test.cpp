/*
 * Checks the text that toText gives for variant values, first against a fixed table and then by
 * reading random floats and doubles back from their text.
 */
#include "platform/Object.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

using platform::ObjectValue;
using platform::toText;

namespace {

TEST(ObjectText, EachKindHasItsTextForm) {
    // 0.1f must give 0.1, so a float may not be widened to double first, which would bring out
    // 0.10000000149011612.
    const std::pair<ObjectValue, const char*> cases[] = {
        {std::monostate{}, ""},
        {true, "True"},
        {false, "False"},
        {std::int32_t{-5}, "-5"},
        {std::numeric_limits<std::int32_t>::min(), "-2147483648"},
        {std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
        {0.1f, "0.1"},
        {1.0f, "1"},
        {-0.0f, "-0"},
        {1e20f, "1E+20"},
        {16777216.0f, "16777216"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
        {0.1, "0.1"},
        {1.0 / 3.0, "0.3333333333333333"},
        {std::string("a b"), "a b"},
        {std::string(), ""},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(toText(value), text) << "variant index " << value.index();
}

// The float and double forms are the shortest that read back to the same bits.
template <typename F, typename Bits>
void expectRoundTrips(std::mt19937_64& rng, int count) {
    for (int i = 0; i < count; ++i) {
        // Random bits also reach subnormals and extreme exponents, which picking from a range of
        // values would rarely hit. About 1 float in 256 comes out as NaN or infinite and is
        // skipped.
        const Bits bits = Bits(rng());
        F v;
        std::memcpy(&v, &bits, sizeof v);
        if (!std::isfinite(v)) continue;
        const std::string text = toText(ObjectValue{v});
        F back{};
        auto r = std::from_chars(text.data(), text.data() + text.size(), back);
        ASSERT_EQ(r.ec, std::errc()) << text;
        // Compares bits, since == would take -0 for 0.
        ASSERT_EQ(std::memcmp(&back, &v, sizeof v), 0) << text;
    }
}

TEST(ObjectText, FloatsAndDoublesReadBackExactly) {
    // The fixed seed gives the same values in each run, so a failure can be repeated.
    std::mt19937_64 rng(7);
    expectRoundTrips<float, std::uint32_t>(rng, 20000);
    expectRoundTrips<double, std::uint64_t>(rng, 20000);
}

}  // namespace
