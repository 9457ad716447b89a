#pragma once
// Small text helpers shared by the parsers of stored and remote texts.
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace davazi::sdk::text {

// Splits at `sep`, keeping empty pieces unless `dropEmpty` (the views point into `s`).
inline std::vector<std::string_view> split(std::string_view s, char sep, bool dropEmpty = false) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t pos = s.find(sep, start);
        const std::string_view piece =
            s.substr(start, pos == std::string_view::npos ? std::string_view::npos : pos - start);
        if (!dropEmpty || !piece.empty()) parts.push_back(piece);
        if (pos == std::string_view::npos) return parts;
        start = pos + 1;
    }
}

// The same as owned strings.
inline std::vector<std::string> splitCopy(std::string_view s, char sep, bool dropEmpty = false) {
    std::vector<std::string> out;
    for (auto piece : split(s, sep, dropEmpty)) out.emplace_back(piece);
    return out;
}

// A whole decimal integer of type T: an optional sign then digits, nothing else
// (no spaces), within T's range.
template <typename T>
std::optional<T> parseInteger(std::string_view s) {
    static_assert(std::is_integral_v<T>);
    const char* first = s.data();
    const char* last = first + s.size();
    if (first != last && *first == '+') ++first;
    // One sign at most: "+-5" is not a number.
    if (first == last || (first != s.data() && *first == '-')) return std::nullopt;
    T value{};
    auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || ptr != last) return std::nullopt;
    return value;
}

// ASCII-only casing: every other byte stays as it is.
inline char toLowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
inline char toUpperAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
inline std::string toLowerAscii(std::string s) {
    for (char& c : s) c = toLowerAscii(c);
    return s;
}
inline std::string toUpperAscii(std::string s) {
    for (char& c : s) c = toUpperAscii(c);
    return s;
}

inline bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// `s` with every `from` replaced by `to` (scanning on after each replacement).
inline std::string replaceAll(std::string s, std::string_view from, std::string_view to) {
    if (from.empty()) return s;
    std::size_t pos = 0;
    while ((pos = s.find(from, pos)) != std::string::npos) {
        s.replace(pos, from.size(), to);
        pos += to.size();
    }
    return s;
}

// Length of a UTF-8 text as the engine's strings count it: UTF-16 code units,
// so a character outside the basic plane (a 4-byte sequence) counts 2 and any
// other character 1.
inline std::size_t utf16Length(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) n += (c >= 0xF0) ? 2 : 1;  // continuation bytes add nothing
    return n;
}

}  // namespace davazi::sdk::text
