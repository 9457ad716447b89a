/*
 * Checks that JSON text nested too deeply is refused, and that text within the limit parses as it
 * would with the nlohmann parser used directly. Each case goes through the nesting check alone,
 * and the refused ones also through the throwing and the discarding parser.
 */
#include "platform/Json.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds depth openers followed by as many closers: nested(2) is "[[]]".
std::string nested(int depth, char open = '[', char close = ']') {
    return std::string(std::size_t(depth), open) + std::string(std::size_t(depth), close);
}

TEST(JsonTest, NestingDeeperThanTheLimitIsRefusedBeforeParsing) {
    struct Case {
        std::string text;
        bool tooDeep;
    };
    // An object around the array adds a level of its own, so limit - 1 inside it just passes and
    // limit inside it does not. In the case that starts with a string, that string is one escaped
    // backslash; its last quote really closes it, and the brackets after it count.
    const std::vector<Case> cases{
        {nested(platform::kMaxJsonDepth), false},
        {nested(platform::kMaxJsonDepth + 1), true},
        {"{\"a\":" + nested(platform::kMaxJsonDepth - 1) + "}", false},
        {"{\"a\":" + nested(platform::kMaxJsonDepth) + "}", true},
        // Brackets inside strings, escaped quotes included, are text.
        {"[\"" + std::string(500, '[') + "\\\"" + std::string(500, '{') + "\"]", false},
        {"\"\\\\\"" + nested(platform::kMaxJsonDepth + 1), true},
        // Closing brackets do not buy depth back below zero.
        {std::string(300, ']') + nested(platform::kMaxJsonDepth + 1), true},
        {nested(100000, '{', '}'), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 80));
        EXPECT_EQ(platform::jsonNestingError(c.text).has_value(), c.tooDeep);
        if (c.tooDeep) {
            // Caught by hand instead of with EXPECT_THROW, because the message has to be the one
            // about nesting and not some other syntax error.
            try {
                (void)platform::parseJson(c.text);
                ADD_FAILURE() << "no error";
            } catch (const nlohmann::json::parse_error& e) {
                EXPECT_NE(std::string(e.what()).find("nested deeper than 128 levels"), std::string::npos) << e.what();
            }
            EXPECT_TRUE(platform::parseJsonOrDiscarded<nlohmann::ordered_json>(c.text).is_discarded());
        }
    }
}

TEST(JsonTest, ParsesAsThePlainParserDoes) {
    const std::string text = R"({"b":[1,{"c":"x]"}],"a":null})";
    EXPECT_EQ(platform::parseJson(text), nlohmann::json::parse(text));
    // ordered_json keeps "b" before "a" as written, so the dump gives back the very same text.
    // Plain json sorts its keys.
    EXPECT_EQ(platform::parseJson<nlohmann::ordered_json>(text).dump(), text);
    EXPECT_THROW((void)platform::parseJson("{"), nlohmann::json::parse_error);
    EXPECT_TRUE(platform::parseJsonOrDiscarded("{").is_discarded());
}

}  // namespace
