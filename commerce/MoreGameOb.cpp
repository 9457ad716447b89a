/*
 * Writes a game entry as comma-separated "key:value" text and reads it back. Reading works on a
 * copy that replaces the object once the whole text is accepted. Values are not escaped, so a ','
 * inside one ends it there.
 */
#include "commerce/MoreGameOb.h"

#include <string_view>

#include "foundation/TextUtil.h"

namespace davazi::sdk {

namespace {

// The rest of `part` after `prefix`, when it starts with it.
bool startsWith(std::string_view part, std::string_view prefix, std::string& rest) {
    if (!text::startsWith(part, prefix)) return false;
    rest = std::string(part.substr(prefix.size()));
    return true;
}

bool parseInt32(const std::string& value, std::int32_t& out) {
    const auto v = text::parseInteger<std::int32_t>(value);
    if (v) out = *v;
    return v.has_value();
}

}  // namespace

std::string MoreGameOb::ToString() const {
    std::string s = "name:" + gameName + ",icon:" + icon + ",gid:" + gameId + ",play:" + std::to_string(playOnClient) +
                    ",stic:" + std::to_string(isStatic) + ",ads:" + playAbleAds;
    if (!linkStore.empty()) s += ",link:" + linkStore;
    return s;
}

bool MoreGameOb::fromString(const std::string& data) {
    if (data.size() <= 10) return false;
    // ToString writes at least six parts, with the link as a seventh, so its output passes this
    // count.
    const auto parts = text::split(data, ',');
    if (parts.size() < 5) return false;
    // Starting from the present fields means that a key missing from the text keeps its old value,
    // such as an earlier linkStore.
    MoreGameOb read = *this;
    std::string v;
    // Parts may come in any order, unknown ones are ignored, and the last of a repeated key wins.
    for (const auto& part : parts) {
        if (startsWith(part, "name:", v)) {
            read.gameName = v;
        } else if (startsWith(part, "icon:", v)) {
            read.icon = v;
        } else if (startsWith(part, "gid:", v)) {
            read.gameId = v;
        } else if (startsWith(part, "play:", v)) {
            if (!parseInt32(v, read.playOnClient)) return false;
        } else if (startsWith(part, "stic:", v)) {
            if (!parseInt32(v, read.isStatic)) return false;
        } else if (startsWith(part, "ads:", v)) {
            read.playAbleAds = v;
        } else if (startsWith(part, "link:", v)) {
            read.linkStore = v;
        }
    }
    *this = std::move(read);
    return true;
}

}  // namespace davazi::sdk
