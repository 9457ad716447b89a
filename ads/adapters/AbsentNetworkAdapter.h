#pragma once
// The common answers of the adapters whose networks this build does not carry
// (ironSource, myTarget, Yandex, TopOn, the published AdMob package): every
// banner, interstitial and rewarded load answers AD_LOAD_FAIL inside the call,
// banner shows answer AD_LOAD_FAIL and return false, interstitial and rewarded
// shows return false without answering, every loaded query answers 0, and the
// adapter never enables itself, so the hub puts it into no list.
//
// A load whose record holds a pending callback (tryLoad*) takes the callback off
// the record and then answers it AD_LOAD_FAIL.
#include <string>

#include "ads/orchestration/AdsBase.h"

namespace davazi::sdk {

class AbsentNetworkAdapter : public AdsBase {
public:
    void tryLoadBanner(const std::string& placement) override;
    void loadBanner(const std::string& placement, bool isCollapse, AdCallBack cb) override;
    bool showBanner(const std::string& placement, bool isCollapse, int pos, int width, AdCallBack cb, float dxCenter,
                    bool highP) override;
    void hideBanner() override {}
    void destroyBanner() override {}

    void clearCurrFull(const std::string& placement) override {}
    void tryLoadFull(const std::string& placement) override;
    void loadFull(const std::string& placement, AdCallBack cb) override;
    bool showFull(const std::string& placement, AdCallBack cb) override { return false; }

    void clearCurrGift(const std::string& placement) override {}
    void tryloadGift(const std::string& placement) override;
    void loadGift(const std::string& placement, AdCallBack cb) override;
    bool showGift(const std::string& placement, AdCallBack cb) override { return false; }

    void InitAds() override {}
    void AdsAwake() override {}  // stays disabled
    int getFullLoaded(const std::string& placement) override { return 0; }
    int getGiftLoaded(const std::string& placement) override { return 0; }

protected:
    // Takes a pending load callback off the record and answers it AD_LOAD_FAIL.
    static void failPending(AdPlacementBase* record);
    static void fail(const AdCallBack& cb) {
        if (cb) cb(AD_State::AD_LOAD_FAIL);
    }
    // Rebuilds `dic` with one default record from a floor list (myTarget, Yandex):
    // a list of 2 characters or fewer is blanked in `floor` and leaves `dic` alone.
    template <typename T>
    static void placementFromFloor(PlacementDic<T>& dic, std::string& floor, const char* name) {
        if (floor.size() <= 2) floor.clear();
        if (floor.empty()) return;
        dic.clear();
        auto rec = std::make_shared<T>();
        rec->placement = name;
        rec->adECPM.idxHighPriority = -1;
        rec->adECPM.listFromDstring(floor);
        dic[name] = rec;
    }
};

}  // namespace davazi::sdk
