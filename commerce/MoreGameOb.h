#pragma once
// One game of the more-games list, with its compact text form
// "name:..,icon:..,gid:..,play:..,stic:..,ads:..[,link:..]".
#include <cstdint>
#include <string>

namespace davazi::sdk {

struct MoreGameOb {
    std::string gameName;
    std::string icon;
    std::string gameId;
    std::int32_t playOnClient = 0;  // 1: the playable ad is a text document
    std::int32_t isStatic = 0;      // 1: the playable ad is a static image
    std::string playAbleAds;
    std::string linkStore;  // empty when absent

    std::string ToString() const;
    // Reads the text form; false (fields untouched) when it has 10 characters or
    // fewer, fewer than 5 ','-separated parts, or an integer part that is not a number.
    bool fromString(const std::string& data);
};

}  // namespace davazi::sdk
