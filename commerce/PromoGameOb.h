#pragma once
// One promoted game of the maker's.
#include <string>
#include <vector>

namespace davazi::sdk {

struct PromoGameOb {
    std::string name;
    std::string pkg;    // package id; identifies the game
    std::string appid;  // id at the attribution service
    std::string icons;  // one image address, or several joined by ','
    std::string link;   // opened on click when longer than 10 characters
    std::string des;
    std::vector<std::string> listImgs;  // icons split at ','
};

}  // namespace davazi::sdk
