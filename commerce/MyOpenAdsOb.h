#pragma once
// One house ad, with its compact text form "id:..,link:..[,gid:..]".
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Image.h"

namespace davazi::sdk {

struct MyOpenAdsOb {
    std::int32_t idOb = 0;
    std::string linkAds;
    std::string gameId;  // an address when it begins with "http", else a store id
    std::shared_ptr<platform::Texture2D> texture;  // not part of the text form

    std::string ToString() const;
    // False (fields untouched) for a text of 10 characters or fewer or an id that
    // is not a number.
    bool fromString(const std::string& data);
};

}  // namespace davazi::sdk
