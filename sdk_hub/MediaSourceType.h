#pragma once
// The install source class, from the attribution service's conversion data.
#include <cstdint>
#include <string>
#include <string_view>

namespace davazi::sdk {

enum class MediaSourceType : std::int32_t {
    googleadwords_int = 0,
    mintegral_int = 1,
    applovin_int = 2,
    Facebook_Ads = 3,
    unityads_int = 4,
    af_cross_promotion = 5,
    ironsource_int = 6,
    bytedanceglobal_int = 7,
    restricted = 8,
    Apple_Search_Ads = 9,
    UnKnown = 10,
};

// The class's name ("googleadwords_int" ... "UnKnown"); the number's text for any other value.
std::string toString(MediaSourceType type);

// The class of a media source name: the first known suffix it ends with
// (case-sensitive); "restricted" counts as googleadwords_int; UnKnown otherwise.
MediaSourceType mediaSourceTypeOf(std::string_view mediaSource);

}  // namespace davazi::sdk
