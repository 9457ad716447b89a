#pragma once
// The myTarget adapter: the network is not in this build, so it answers as an
// absent network (AbsentNetworkAdapter). Network id 8, name "mytarget".
#include <cstdint>
#include <string>

#include "ads/adapters/AbsentNetworkAdapter.h"

namespace davazi::sdk {

class AdsMyTarget : public AbsentNetworkAdapter {
public:
    std::int64_t timeShowBanner = 0;
    float _membnDxCenter = 0;
    bool __isInit = false;

    std::string getname() override { return "mytarget"; }

    // Default placements from the configuration's myTarget floor lists (the
    // running system never calls them; a failure is logged and keeps the dictionary).
    void initBanner();
    void initFull();
    void initGift();
};

}  // namespace davazi::sdk
