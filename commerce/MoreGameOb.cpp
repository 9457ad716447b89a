#include "commerce/MoreGameOb.h"

#include <charconv>
#include <vector>

namespace davazi::sdk {

namespace {

std::vector<std::string> splitAt(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = s.find(sep, start);
        if (end == std::string::npos) {
            parts.push_back(s.substr(start));
            return parts;
        }
        parts.push_back(s.substr(start, end - start));
        start = end + 1;
    }
}

bool parseInt32(const std::string& text, std::int32_t& out) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && ptr == last && first != last;
}

bool startsWith(const std::string& s, const char* prefix, std::string& rest) {
    const std::string p(prefix);
    if (s.compare(0, p.size(), p) != 0) return false;
    rest = s.substr(p.size());
    return true;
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
    const auto parts = splitAt(data, ',');
    if (parts.size() < 5) return false;
    MoreGameOb read = *this;
    std::string v;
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
