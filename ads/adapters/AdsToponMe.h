#pragma once
// The TopOn adapter: the network is not in this build, so it answers as an
// absent network (AbsentNetworkAdapter) and has no splash ad. Network id 12,
// name "topon". The app key and the splash placement id are account settings
// (scene values); the defaults only have the form of real ones.
#include <cstdint>
#include <string>

#include "ads/adapters/AbsentNetworkAdapter.h"

namespace davazi::sdk {

class AdsToponMe : public AbsentNetworkAdapter {
public:
    static constexpr const char* kDefaultAppKey = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";
    static constexpr const char* kDefaultSplashAdId = "b0a1b2c3d4e5f6";

    bool isInitAds = false;
    std::int32_t posBnCurr = -1;
    bool isAdsInited = false;
    bool isSplashLoading = false;
    std::string appkey = kDefaultAppKey;          // 32 lowercase hexadecimal digits
    std::string splashAdId = kDefaultSplashAdId;  // 14 lowercase hexadecimal characters

    std::string getname() override { return "topon"; }
    bool showSplashAds() override { return false; }
    void loadSplashAds() {}
};

}  // namespace davazi::sdk
