// The shared text helpers: strict integers and ASCII casing.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "foundation/TextUtil.h"

namespace text = davazi::sdk::text;

// Each table row pairs a text with the value it must yield, and nullopt marks a refusal. The whole
// text has to be consumed, so a space on either side, a trailing letter or a decimal point refuses
// it instead of yielding the leading digits.
TEST(TextUtil, ParseIntegerTakesOnlyAWholeNumberWithOneSign) {
    struct Case {
        const char* in;
        std::optional<std::int32_t> out;
    };
    // Both ends of the 32-bit range are accepted, and 2147483648, one past the top, is refused
    // rather than wrapped or clamped.
    const Case cases[] = {
        {"42", 42},           {"+42", 42},          {"-42", -42},       {"0", 0},
        {"2147483647", 2147483647}, {"-2147483648", INT32_MIN},
        {"", std::nullopt},   {"+", std::nullopt},  {"-", std::nullopt}, {"+-5", std::nullopt},
        {"-+5", std::nullopt}, {"++5", std::nullopt}, {" 5", std::nullopt}, {"5 ", std::nullopt},
        {"5x", std::nullopt}, {"2147483648", std::nullopt}, {"1.5", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(text::parseInteger<std::int32_t>(c.in), c.out) << '"' << c.in << '"';
    // An unsigned target refuses the minus sign's value; -1 must not wrap to 4294967295.
    EXPECT_EQ(text::parseInteger<std::uint32_t>("-1"), std::nullopt);
    EXPECT_EQ(text::parseInteger<std::int64_t>("+9223372036854775807"), INT64_MAX);
}

TEST(TextUtil, CasingTouchesOnlyAsciiLetters) {
    // Ä takes two bytes in UTF-8, both above 0x7F, so a bytewise ASCII conversion has to pass them
    // through unchanged.
    EXPECT_EQ(text::toLowerAscii(std::string("AbC-Ä1")), "abc-Ä1");
    EXPECT_EQ(text::toUpperAscii(std::string("aBc-ä1")), "ABC-ä1");
}

TEST(TextUtil, Utf16LengthAndRepairOfUtf8Texts) {
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case {
        const char* name;
        std::string in;
        std::size_t units;
        std::string valid;
    };
    // Lengths count UTF-16 units: the four-byte character needs a surrogate pair, hence 2. A
    // sequence cut short collapses into one replacement character, while bytes that can never form
    // a valid sequence are replaced one by one, so the surrogate's three bytes give 3. The literal
    // "a\xFF" "b" is split because b would otherwise be read as another hex digit.
    const Case cases[] = {
        {"ascii", "Warning!", 8, "Warning!"},
        {"vietnamese", "C\xE1\xBA\xA3nh b\xC3\xA1o", 8, "C\xE1\xBA\xA3nh b\xC3\xA1o"},  // "Cảnh báo": 11 bytes
        {"russian", "\xD0\x9E\xD0\xBA", 2, "\xD0\x9E\xD0\xBA"},
        {"outside the basic plane", "\xF0\x9F\x98\x80", 2, "\xF0\x9F\x98\x80"},
        {"stray byte", "a\xFF" "b", 3, "a" + fffd + "b"},
        {"cut short at the end", "ab\xE1\xBA", 3, "ab" + fffd},
        {"cut short before ascii", "\xE1\xBA" "c", 2, fffd + "c"},
        {"overlong form", "\xC0\xAF", 2, fffd + fffd},
        {"surrogate", "\xED\xA0\x80", 3, fffd + fffd + fffd},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 4, fffd + fffd + fffd + fffd},
        {"empty", "", 0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text::utf16Length(c.in), c.units) << c.name;
        EXPECT_EQ(text::toValidUtf8(c.in), c.valid) << c.name;
        // U+FFFD is a single UTF-16 unit, so the length counted on broken text must equal the
        // length after repair.
        EXPECT_EQ(text::utf16Length(text::toValidUtf8(c.in)), c.units) << c.name;
    }
}
