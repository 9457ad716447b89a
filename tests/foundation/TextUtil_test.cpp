// The shared text helpers: strict integers and ASCII casing.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "foundation/TextUtil.h"

namespace text = davazi::sdk::text;

TEST(TextUtil, ParseIntegerTakesOnlyAWholeNumberWithOneSign) {
    struct Case {
        const char* in;
        std::optional<std::int32_t> out;
    };
    const Case cases[] = {
        {"42", 42},           {"+42", 42},          {"-42", -42},       {"0", 0},
        {"2147483647", 2147483647}, {"-2147483648", INT32_MIN},
        {"", std::nullopt},   {"+", std::nullopt},  {"-", std::nullopt}, {"+-5", std::nullopt},
        {"-+5", std::nullopt}, {"++5", std::nullopt}, {" 5", std::nullopt}, {"5 ", std::nullopt},
        {"5x", std::nullopt}, {"2147483648", std::nullopt}, {"1.5", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(text::parseInteger<std::int32_t>(c.in), c.out) << '"' << c.in << '"';
    EXPECT_EQ(text::parseInteger<std::uint32_t>("-1"), std::nullopt);
    EXPECT_EQ(text::parseInteger<std::int64_t>("+9223372036854775807"), INT64_MAX);
}

TEST(TextUtil, CasingTouchesOnlyAsciiLetters) {
    EXPECT_EQ(text::toLowerAscii(std::string("AbC-Ä1")), "abc-Ä1");
    EXPECT_EQ(text::toUpperAscii(std::string("aBc-ä1")), "ABC-ä1");
}
