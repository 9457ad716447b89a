#pragma once
// The adapter of the published AdMob package: the package is not in this build,
// so it answers as an absent network (AbsentNetworkAdapter), its collapsible and
// rectangle banners and natives included. Name "adsmob"; the hub registers it
// under no id. InitAds builds its placements from the configuration's lines and
// the built-in default ids, which are settings (scene values; the defaults are
// the package's public test ids).
#include <cstdint>
#include <string>

#include "ads/adapters/AbsentNetworkAdapter.h"

namespace davazi::sdk {

class AdsAdmob : public AbsentNetworkAdapter {
public:
    std::int64_t timeShowBanner = 0;
    float bnClDxcenter = 0;
    bool waitReinitBanner = false;  // a banner rebuild put off while the shown banner loads
    static inline std::string stepFloorECPMNative;  // shared, empty
    bool bnIsFirInit = false;
    bool fullIsFirInit = false;
    bool giftIsFirInit = false;
    // Built-in default ad-unit ids ("ca-app-pub-" 16 digits "/" 10 digits).
    std::string builtinBannerId = "ca-app-pub-0000000000000000/3000000001";
    std::string builtinFullId = "ca-app-pub-0000000000000000/3000000002";
    std::string builtinGiftId = "ca-app-pub-0000000000000000/3000000003";

    std::string getname() override { return "adsmob"; }
    void InitAds() override;

    void tryLoadCollapseBanner(const std::string& placement) override;
    void loadCollapseBanner(const std::string& placement, AdCallBack cb = nullptr) override { fail(cb); }
    bool showCollapseBanner(const std::string& placement, const std::string& plBnReplace, int pos, int width,
                            float dxCenter, AdCallBack cb) override;
    void hideCollapseBanner() override {}
    void destroyCollapseBanner() override {}

    void tryLoadRectBanner(const std::string& placement) override;
    void loadRectBanner(const std::string& placement, AdCallBack cb = nullptr) override { fail(cb); }
    bool showRectBanner(const std::string& placement, int pos, float width, float dxCenter, float dyVertical,
                        AdCallBack cb) override;
    void hideRectBanner() override {}
    void destroyRectBanner() override {}

    void tryLoadNative(const std::string& placement, int idxId, AdsNativeObject* ad, AdCallBack cb) override {}
    void loadNative(const std::string& placement, AdsNativeObject* ad, AdCallBack cb) override {}
    bool showNative(const std::string& placement, AdsNativeObject* ad, AdCallBack cb) override;
    void freeNative(AdsNativeObject* adsNative) override {}
    void freeAllNative() override {}

    void initBanner();
    void initFull();
    void initGift();
    void initNative() {}
    void checkFloorInit() {}
};

}  // namespace davazi::sdk
