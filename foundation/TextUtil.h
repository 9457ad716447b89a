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

// Walks `s` as UTF-8 and calls `fn(char32_t)` with each character. Bytes that do
// not form a well-formed sequence (a stray continuation byte, an overlong form,
// a surrogate, a value above U+10FFFF, a sequence cut short) give U+FFFD, once
// for each maximal ill-formed part, as the engine's text decoder does.
template <typename Fn>
void forEachCodePoint(std::string_view s, Fn&& fn) {
    constexpr char32_t kReplacement = 0xFFFD;
    const std::size_t n = s.size();
    std::size_t i = 0;
    while (i < n) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        if (b0 < 0x80) {
            fn(char32_t(b0));
            ++i;
            continue;
        }
        int len = 0;
        char32_t cp = 0;
        unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            len = 2;
            cp = b0 & 0x1F;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            len = 3;
            cp = b0 & 0x0F;
            if (b0 == 0xE0) lo = 0xA0;  // no overlong forms
            if (b0 == 0xED) hi = 0x9F;  // no surrogates
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            len = 4;
            cp = b0 & 0x07;
            if (b0 == 0xF0) lo = 0x90;
            if (b0 == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
        } else {
            fn(kReplacement);
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        for (int k = 1; k < len; ++k, ++j) {
            if (j >= n) break;
            const auto b = static_cast<unsigned char>(s[j]);
            const unsigned char min = k == 1 ? lo : 0x80;
            const unsigned char max = k == 1 ? hi : 0xBF;
            if (b < min || b > max) break;
            cp = (cp << 6) | (b & 0x3F);
        }
        if (j - i == static_cast<std::size_t>(len)) {
            fn(cp);
        } else {
            fn(kReplacement);
        }
        i = j;
    }
}

// Length of a UTF-8 text as the engine's strings count it: UTF-16 code units, so
// a character outside the basic plane counts 2, any other character 1, and each
// ill-formed part 1 (it reads as U+FFFD).
inline std::size_t utf16Length(std::string_view s) {
    std::size_t count = 0;
    forEachCodePoint(s, [&count](char32_t cp) { count += cp >= 0x10000 ? 2 : 1; });
    return count;
}

// `s` as well-formed UTF-8: every ill-formed part replaced by U+FFFD.
inline std::string toValidUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    forEachCodePoint(s, [&out](char32_t cp) {
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    });
    return out;
}

}  // namespace davazi::sdk::text
