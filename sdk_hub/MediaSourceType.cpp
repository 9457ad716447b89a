/*
 * Turns the source name from the attribution data into an enum value by how the name ends, and an
 * enum value back into text. The two directions are not inverses: "Facebook Ads" is matched with a
 * space but written as "Facebook_Ads", and a name ending in "restricted" comes back as
 * "googleadwords_int".
 */
#include "sdk_hub/MediaSourceType.h"

#include <string>
#include <utility>

namespace davazi::sdk {

std::string toString(MediaSourceType type) {
    // Without a default case, a number outside the enumeration, such as one cast from a saved
    // setting, falls out of the switch and is written in decimal: 42 gives "42".
    switch (type) {
        case MediaSourceType::googleadwords_int: return "googleadwords_int";
        case MediaSourceType::mintegral_int: return "mintegral_int";
        case MediaSourceType::applovin_int: return "applovin_int";
        case MediaSourceType::Facebook_Ads: return "Facebook_Ads";
        case MediaSourceType::unityads_int: return "unityads_int";
        case MediaSourceType::af_cross_promotion: return "af_cross_promotion";
        case MediaSourceType::ironsource_int: return "ironsource_int";
        case MediaSourceType::bytedanceglobal_int: return "bytedanceglobal_int";
        case MediaSourceType::restricted: return "restricted";
        case MediaSourceType::Apple_Search_Ads: return "Apple_Search_Ads";
        case MediaSourceType::UnKnown: return "UnKnown";
    }
    return std::to_string(static_cast<std::int32_t>(type));
}

MediaSourceType mediaSourceTypeOf(std::string_view mediaSource) {
    static constexpr std::pair<std::string_view, MediaSourceType> kSuffixes[] = {
        {"googleadwords_int", MediaSourceType::googleadwords_int},
        {"mintegral_int", MediaSourceType::mintegral_int},
        {"applovin_int", MediaSourceType::applovin_int},
        {"Facebook Ads", MediaSourceType::Facebook_Ads},
        {"unityads_int", MediaSourceType::unityads_int},
        {"af_cross_promotion", MediaSourceType::af_cross_promotion},
        {"ironsource_int", MediaSourceType::ironsource_int},
        {"bytedanceglobal_int", MediaSourceType::bytedanceglobal_int},
        // Restricted sources are counted with the search network's installs.
        {"restricted", MediaSourceType::googleadwords_int},
        {"Apple Search Ads", MediaSourceType::Apple_Search_Ads},
    };
    // No suffix here is the ending of another, so at most one row can match; a new row that breaks
    // this makes the order matter. "my_applovin_int" matches, while "applovin_int_2" and an empty
    // name do not.
    for (const auto& [suffix, type] : kSuffixes)
        if (mediaSource.ends_with(suffix)) return type;
    return MediaSourceType::UnKnown;
}

}  // namespace davazi::sdk
