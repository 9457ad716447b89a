/*
 * Writes a house ad as "key:value" parts joined by ',' and reads them back through a copy, so a
 * bad id leaves the object as it was.
 */
#include "commerce/MyOpenAdsOb.h"

#include "foundation/TextUtil.h"

namespace davazi::sdk {

std::string MyOpenAdsOb::ToString() const {
    std::string s = "id:" + std::to_string(idOb) + ",link:" + linkAds;
    if (!gameId.empty()) s += ",gid:" + gameId;
    return s;
}

bool MyOpenAdsOb::fromString(const std::string& data) {
    // "id:7,link:" has exactly 10 characters and is refused.
    if (data.size() <= 10) return false;
    // The copy carries over the texture and any key the text lacks.
    MyOpenAdsOb read = *this;
    for (std::string_view part : text::split(data, ',')) {
        if (text::startsWith(part, "id:")) {
            const auto v = text::parseInteger<std::int32_t>(part.substr(3));
            if (!v) return false;
            read.idOb = *v;
        } else if (text::startsWith(part, "link:")) {
            read.linkAds = std::string(part.substr(5));
        } else if (text::startsWith(part, "gid:")) {
            read.gameId = std::string(part.substr(4));
        }
    }
    *this = std::move(read);
    return true;
}

}  // namespace davazi::sdk
