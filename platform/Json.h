#pragma once
// Reading JSON that comes from outside (remote documents, stored texts, replies,
// files). The parser itself keeps no stack per level, but the values it builds
// are walked recursively when they are copied, compared or written out, so a
// document nested deep enough ends the process there. Every read of outside
// input goes through these helpers, which refuse nesting deeper than
// kMaxJsonDepth with a parse error before anything is built.
//
//   auto doc = platform::parseJson(text);                         // throws on bad text
//   auto doc = platform::parseJson<nlohmann::ordered_json>(text);
//   auto doc = platform::parseJsonOrDiscarded(text);              // discarded on bad text
#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Arrays and objects inside one another, the outermost counted as 1.
inline constexpr int kMaxJsonDepth = 128;

// The error text when `text` nests arrays and objects deeper than `maxDepth`
// (brackets inside strings do not count); none otherwise. Linear, no allocation.
std::optional<std::string> jsonNestingError(std::string_view text, int maxDepth = kMaxJsonDepth);

// Parses `text` as J::parse does; text nested too deeply throws J::parse_error
// (id 101) saying so.
template <typename J = nlohmann::json>
J parseJson(std::string_view text, int maxDepth = kMaxJsonDepth) {
    if (auto why = jsonNestingError(text, maxDepth))
        throw typename J::parse_error(J::parse_error::create(101, 0, *why, nullptr));
    return J::parse(text);
}

// As parseJson, but bad or too deep text gives a discarded value (J::is_discarded).
template <typename J = nlohmann::json>
J parseJsonOrDiscarded(std::string_view text, int maxDepth = kMaxJsonDepth) {
    if (jsonNestingError(text, maxDepth)) return J(J::value_t::discarded);
    return J::parse(text, nullptr, false);
}

}  // namespace platform
