#pragma once
// Puts the AppLovin MAX instances and the absent networks' adapters into an ads
// hub's scene: each adapter on its own child object of the hub's object
// ("ads_<id>"), in the hub's slot order (3, 6, 11, 8, 9, 12), with its adsType,
// its advhelper and the hub's slot set. Call it while building the scene, before
// the first frame.
#include <string>

namespace davazi::sdk {

class AdsHelper;
class AdsMax;

struct MaxInstanceSetup {
    bool present = true;
    std::string bannerId;
    std::string fullId;
    std::string giftId;
};

struct MaxAdaptersSetup {
    // The SDK key of the account (a setting; given to the id-6 instance only).
    std::string sdkKey;
    MaxInstanceSetup max;     // network 6
    MaxInstanceSetup maxLow;  // network 11
    bool iron = true;         // 3
    bool myTarget = true;     // 8
    bool myYandex = true;     // 9
    bool topon = true;        // 12
};

struct MaxAdapters {
    AdsMax* max = nullptr;
    AdsMax* maxLow = nullptr;
};

MaxAdapters addMaxAndAbsentAdapters(AdsHelper& hub, const MaxAdaptersSetup& setup);

}  // namespace davazi::sdk
