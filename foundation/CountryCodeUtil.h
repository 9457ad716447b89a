#pragma once
// Conversions between language codes, country codes and culture tags.
#include <array>
#include <string>

struct CountryCodeUtil {
    // `code` lower-cased, with the language codes that name no country mapped to one
    // ("vi" -> "vn", "zh-hans" -> "cn", ...).
    static std::string convertToCountryCode(const std::string& code);
    // The language of the first culture tag (in the table's order) that contains the
    // upper-cased `countryCode`; "default" for an empty code or when none does.
    static std::string getLanguageCodeFromCountryCode(const std::string& countryCode);

    // The culture tags, in the order they are searched (repeats included).
    static const std::array<const char*, 160> kCultureTags;
};
