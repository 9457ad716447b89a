#pragma once
// One promoted game of the maker's.
#include <memory>
#include <string>
#include <vector>

#include "platform/Image.h"

namespace davazi::sdk {

struct PromoGameOb {
    std::string name;
    std::string pkg;    // package id; identifies the game
    std::string appid;  // id at the attribution service
    std::string icons;  // one image address, or several joined by ',' (the frames of an animated icon)
    std::string link;   // opened on click when longer than 10 characters
    std::string des;
    std::vector<std::string> listImgs;  // icons split at ',', empty parts included
    std::vector<std::shared_ptr<platform::Sprite>> ListTT;  // loaded frames, filled by the widgets

    void setImg(const std::string& dli);
    // Frame address `idx`; empty when out of range.
    std::string getImg(int idx) const;
    const std::string& getImgs() const { return icons; }
};

}  // namespace davazi::sdk
