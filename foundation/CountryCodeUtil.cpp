/*
 * Turns language codes into country codes through a small map, and country codes into languages by
 * searching a table of culture tags. Both directions normalise the case first, since every
 * comparison is exact. They are not inverses: "ps" and "fa" both become "af".
 */
#include "foundation/CountryCodeUtil.h"

#include <string_view>
#include <utility>

#include "foundation/TextUtil.h"
#include "platform/Log.h"

// The order decides the answer when tags share a country: "CH" meets "de-CH" before "fr-CH" and
// "it-CH", so it gives "de". The declared size must equal the number of entries, as surplus
// elements would be null pointers that the search turns into string views.
const std::array<const char*, 160> CountryCodeUtil::kCultureTags = {
    "af-ZA",  "ar-AE", "ar-BH", "ar-DZ", "ar-EG", "ar-IQ", "ar-JO", "ar-KW", "ar-LB", "ar-LY",
    "ar-MA",  "ar-OM", "ar-QA", "ar-SA", "ar-SY", "ar-TN", "ar-YE", "az-AZ", "az-AZ", "be-BY",
    "bg-BG",  "bs-BA", "ca-ES", "cs-CZ", "cy-GB", "da-DK", "de-AT", "de-CH", "de-DE", "de-LI",
    "de-LU",  "dv-MV", "el-GR", "en-AU", "en-BZ", "en-CA", "en-CB", "en-GB", "en-IE", "en-JM",
    "en-NZ",  "en-PH", "en-TT", "en-US", "en-ZA", "en-ZW", "es-AR", "es-BO", "es-CL", "es-CO",
    "es-CR",  "es-DO", "es-EC", "es-ES", "es-ES", "es-GT", "es-HN", "es-MX", "es-NI", "es-PA",
    "es-PE",  "es-PR", "es-PY", "es-SV", "es-UY", "es-VE", "et-EE", "eu-ES", "fa-IR", "fi-FI",
    "fo-FO",  "fr-BE", "fr-CA", "fr-CH", "fr-FR", "fr-LU", "fr-MC", "gl-ES", "gu-IN", "he-IL",
    "hi-IN",  "hr-BA", "hr-HR", "hu-HU", "hy-AM", "id-ID", "is-IS", "it-CH", "it-IT", "ja-JP",
    "ka-GE",  "kk-KZ", "kn-IN", "ko-KR", "kok-IN", "ky-KG", "lt-LT", "lv-LV", "mi-NZ", "mk-MK",
    "mn-MN",  "mr-IN", "ms-BN", "ms-MY", "mt-MT", "nb-NO", "nl-BE", "nl-NL", "nn-NO", "ns-ZA",
    "pa-IN",  "pl-PL", "ps-AR", "pt-BR", "pt-PT", "qu-BO", "qu-EC", "qu-PE", "ro-RO", "ru-RU",
    "sa-IN",  "se-FI", "se-FI", "se-FI", "se-NO", "se-NO", "se-NO", "se-SE", "se-SE", "se-SE",
    "sk-SK",  "sl-SI", "sq-AL", "sr-BA", "sr-BA", "sr-SP", "sr-SP", "sv-FI", "sv-SE", "sw-KE",
    "syr-SY", "ta-IN", "te-IN", "th-TH", "tl-PH", "tn-ZA", "tr-TR", "tt-RU", "uk-UA", "ur-PK",
    "uz-UZ",  "uz-UZ", "vi-VN", "xh-ZA", "zh-CN", "zh-HK", "zh-MO", "zh-SG", "zh-TW", "zu-ZA",
};

std::string CountryCodeUtil::convertToCountryCode(const std::string& code) {
    const std::string c = davazi::sdk::text::toLowerAscii(code);
    static constexpr std::pair<std::string_view, std::string_view> kMap[] = {
        {"vi", "vn"}, {"sq", "al"}, {"ca", "ad"}, {"hy", "am"}, {"ar", "ae"},
        {"ps", "af"}, {"fa", "af"}, {"zh-hans", "cn"},
    };
    for (const auto& [from, to] : kMap)
        if (c == from) return std::string(to);
    // A code outside the map comes back merely lower-cased: "EN" gives "en".
    return c;
}

std::string CountryCodeUtil::getLanguageCodeFromCountryCode(const std::string& countryCode) {
    // An empty string is found in every tag, so without this test the first entry would answer
    // "af".
    if (countryCode.empty()) return "default";
    const std::string upper = davazi::sdk::text::toUpperAscii(countryCode);
    for (const char* tag : kCultureTags) {
        const std::string_view t(tag);
        // The language part is in lower case, so upper-case letters can match only after the
        // hyphen: "CA" skips "ca-ES" and stops at "en-CA".
        if (t.find(upper) == std::string_view::npos) continue;
        const std::string re(t.substr(0, t.find('-')));
        platform::Debug::Log("mysdk: getLanguageCodeFromCountryCode countryCode=" + countryCode + ", re=" + re);
        return re;
    }
    return "default";
}
