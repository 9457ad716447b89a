#pragma once
// The Yandex adapter: the network is not in this build, so it answers as an
// absent network (AbsentNetworkAdapter). Network id 9, name "myYandex".
#include <cstdint>
#include <string>

#include "ads/adapters/AbsentNetworkAdapter.h"

namespace davazi::sdk {

class AdsMyYandex : public AbsentNetworkAdapter {
public:
    std::int64_t timeShowBanner = 0;
    float _membnDxCenter = 0;
    bool __isInit = false;

    std::string getname() override { return "myYandex"; }

    // Default placements from the configuration's Yandex floor lists (never
    // called by the running system; a failure is logged and keeps the dictionary).
    void initBanner();
    void initFull();
    void initGift();
};

}  // namespace davazi::sdk
