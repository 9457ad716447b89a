#pragma once
// The commands of the maker's own open-ad plugin: ads named by a path.
#include <string>

namespace davazi::sdk {

class MyAdsOpenIF {
public:
    virtual ~MyAdsOpenIF() = default;
    virtual void load(const std::string& path, bool isCache) = 0;
    virtual bool show(const std::string& path, int flagBtNo, int isFull) = 0;
    virtual void loadAndShow(const std::string& path, bool isCache, int flagBtNo, int isFull) = 0;
};

}  // namespace davazi::sdk
