#pragma once
// Base of every ad-network adapter: the operations the ads hub drives them with,
// the ad-unit ids, the placement dictionaries and their lookups.
//
// Operations without a network of their own answer as an absent network would:
// loads of optional kinds fail or stay silent, shows return false, nothing is loaded.
//
// Load contract every adapter follows (use beginLoad / finishLoad):
//   - a load for a placement without a record (not even the kind's default
//     record) answers AD_LOAD_FAIL at once, inside the call;
//   - a load of a placement that already holds a loaded ad starts nothing and
//     answers AD_LOAD_OK (at the next frame, through the main-thread queue);
//   - a load of a placement that is loading starts nothing and keeps the new
//     callback beside the waiting ones: it is answered when that load ends;
//   - every load callback is answered exactly once: the waiting callbacks are
//     taken off the record before any of them is invoked, so a late or repeated
//     network report finds none.
//
// Creation (Awake, fixed order): appId, the ids in use with the remembered
// overrides "mem_df{adsType}_bn_id" / "_full_id" / "_gift_id", the load times,
// isEnable = false, adsFullSubType = adsType, then AdsAwake(). Adapters put
// their own creation step in AdsAwake, not in Awake.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "ads/orchestration/AdCallBack.h"
#include "ads/orchestration/AdPlacement.h"
#include "platform/Scene.h"

namespace davazi::sdk {

class AdsHelper;
class AdsNativeObject;

class AdsBase : public platform::Component {
public:
    static constexpr const char* PLOpenDefault = "openad_default";
    static constexpr const char* PLFullSplash = "full_splash";
    static constexpr const char* PLBnDefault = "bn_default";
    static constexpr const char* PLClDefault = "cl_default";
    static constexpr const char* PLRectDefault = "rect_default";
    static constexpr const char* PLNtDefault = "nt_default";
    static constexpr const char* PLNtLoadMore = "nt_loadMore";
    static constexpr const char* PLFullDefault = "full_default";
    static constexpr const char* PLFull2Default = "full_2_default";
    static constexpr const char* PLGiftDefault = "gift_default";

    template <typename T>
    using PlacementDic = std::map<std::string, std::shared_ptr<T>>;

    // ---- Fields (scene values unless said otherwise) ----
    // The hub that owns this adapter (falls back to AdsHelper::Instance when unset).
    platform::Handle<AdsHelper> advhelper;
    std::int32_t toTryLoad = 1;  // passes over a ladder before a load fails
    std::int32_t adsType = 0;    // network id; key in the hub's registry
    std::string android_app_id;
    std::string android_bn_id;
    std::string android_bncl_id;
    std::string android_native_id;
    std::string android_native_full_id;
    std::string android_full_id;
    std::string android_gift_id;
    std::string ios_app_id;
    std::string ios_bn_id;
    std::string ios_bncl_id;
    std::string ios_native_id;
    std::string ios_native_full_id;
    std::string ios_full_id;
    std::string ios_gift_id;
    // The ids in use, set at creation.
    std::string appId;
    std::string bannerId;
    std::string bannerCollapseId;
    std::string nativeId;
    std::string nativeFullId;
    std::string fullId;
    std::string giftId;
    // The network is usable; set by the adapter's own code. The hub skips disabled adapters.
    bool isEnable = false;
    std::int64_t timeLoadBN = 0;
    std::int64_t timeLoadBNCollaspe = 0;
    std::int64_t timeLoadBNRect = 0;
    std::int32_t bnWidth = 0;
    std::int32_t bnClWidth = 0;
    float bnRectWidth = 0;
    bool bnIsCl = false;
    std::string bnPlCurrShow;
    std::string clPlCurrShow;
    std::string rectPlCurrShow;
    PlacementDic<AdPlacementFull> dicPLOpenAd;
    PlacementDic<AdPlacementBanner> dicPLBanner;
    PlacementDic<AdPlacementBanner> dicPLCl;
    PlacementDic<AdPlacementBanner> dicPLRect;
    PlacementDic<AdPlacementNative> dicPLNative;
    PlacementDic<AdPlacementNative> dicPLNativeCl;
    PlacementDic<AdPlacementFull> dicPLNtFull;
    PlacementDic<AdPlacementFull> dicPLFull;
    PlacementDic<AdPlacementFull> dicPLGift;
    std::int64_t timeLoadFull = 0;
    std::int32_t adsFullSubType = 0;  // sub-network of the last interstitial
    std::int64_t timeLoadGift = 0;
    std::int32_t tLoadGiftErr = 15;
    bool isRewardCom = false;  // the reward event arrived during the running rewarded show

    // Creation steps, then AdsAwake().
    void Awake() override;

    // ---- Virtual operations ----
    virtual std::string getname() = 0;

    virtual void tryLoadOpenAd(const std::string& placement) {}
    virtual void loadOpenAd(const std::string& placement, AdCallBack cb = nullptr) {
        if (cb) cb(AD_State::AD_LOAD_FAIL);
    }
    virtual bool showOpenAd(const std::string& placement, bool isDelay, AdCallBack cb) { return false; }

    virtual void tryLoadBanner(const std::string& placement) = 0;
    virtual void loadBanner(const std::string& placement, bool isCollapse, AdCallBack cb) = 0;
    virtual bool showBanner(const std::string& placement, bool isCollapse, int pos, int width, AdCallBack cb,
                            float dxCenter, bool highP) = 0;
    virtual void hideBanner() = 0;
    virtual void destroyBanner() = 0;

    virtual void tryLoadCollapseBanner(const std::string& placement) {}
    virtual void loadCollapseBanner(const std::string& placement, AdCallBack cb = nullptr) {}
    virtual bool showCollapseBanner(const std::string& placement, const std::string& plBnReplace, int pos, int width,
                                    float dxCenter, AdCallBack cb) {
        if (cb) cb(AD_State::AD_LOAD_FAIL);
        return false;
    }
    virtual void hideCollapseBanner() {}
    virtual void destroyCollapseBanner() {}

    virtual void tryLoadRectBanner(const std::string& placement) {}
    virtual void loadRectBanner(const std::string& placement, AdCallBack cb = nullptr) {}
    virtual bool showRectBanner(const std::string& placement, int pos, float width, float dxCenter, float dyVertical,
                                AdCallBack cb) {
        if (cb) cb(AD_State::AD_LOAD_FAIL);
        return false;
    }
    virtual void hideRectBanner() {}
    virtual void destroyRectBanner() {}

    virtual void tryLoadNative(const std::string& placement, int idxId, AdsNativeObject* ad, AdCallBack cb) {}
    virtual void loadNative(const std::string& placement, AdsNativeObject* ad, AdCallBack cb) {}
    virtual bool showNative(const std::string& placement, AdsNativeObject* ad, AdCallBack cb) { return false; }
    virtual void freeNative(AdsNativeObject* adsNative) {}
    virtual void freeAllNative() {}

    virtual void tryLoadNtCl(const std::string& placement, AdCallBack cb = nullptr) {}
    virtual void loadNtCl(const std::string& placement, AdCallBack cb = nullptr) {}
    virtual bool showNtCl(const std::string& placement, int pos, int width, float dxCenter, AdCallBack cb = nullptr) {
        return false;
    }
    virtual void hideNtCl() {}

    virtual void tryLoadNativeFull(const std::string& placement) {}
    virtual void loadNativeFull(const std::string& placement, AdCallBack cb = nullptr) {}
    virtual bool showNativeFull(const std::string& placement, AdCallBack cb) { return false; }

    virtual void clearCurrFull(const std::string& placement) = 0;
    virtual void tryLoadFull(const std::string& placement) = 0;
    virtual void loadFull(const std::string& placement, AdCallBack cb) = 0;
    virtual bool showFull(const std::string& placement, AdCallBack cb) = 0;

    virtual void clearCurrGift(const std::string& placement) = 0;
    virtual void tryloadGift(const std::string& placement) = 0;
    virtual void loadGift(const std::string& placement, AdCallBack cb) = 0;
    virtual bool showGift(const std::string& placement, AdCallBack cb) = 0;

    virtual void InitAds() = 0;
    virtual void AdsAwake() = 0;

    // Load state: 0 nothing loaded, 1 loaded, 2 loaded from a high-priority id.
    // The base answers 1 when the kind's lookup finds a record with isloaded set.
    virtual int getOpenAdLoaded(const std::string& placement);
    virtual int getNativeFullLoaded(const std::string& placement);
    virtual int getFullLoaded(const std::string& placement);
    virtual int getGiftLoaded(const std::string& placement);

    // Adapter-specific requests the hub makes of some networks; nothing by default.
    // The AdMob adapter re-reads its floor configuration after a remote configuration.
    virtual void checkFloorInitRemote() {}
    // The splash ad of the TopOn adapter; no network here shows one.
    virtual bool showSplashAds() { return false; }

    // ---- Lookups: the record of the name, else the kind's default, else none ----
    // "full_x" looks up "openad_x" (every "full_" replaced); a name beginning neither
    // "full_" nor "openad_" gets "openad_" in front.
    std::shared_ptr<AdPlacementFull> getPlOpenAd(const std::string& placement);
    // type 0 banner, 1 collapsible, any other rectangle.
    std::shared_ptr<AdPlacementBanner> getPlBanner(const std::string& placement, int type);
    std::shared_ptr<AdPlacementNative> getPlNt(const std::string& placement);
    std::shared_ptr<AdPlacementNative> getPlNtCl(const std::string& placement);
    // "full_" is put in front of a name that lacks it.
    std::shared_ptr<AdPlacementFull> getPlNtFull(const std::string& placement);
    std::shared_ptr<AdPlacementFull> getPlFull(const std::string& placement);
    std::shared_ptr<AdPlacementFull> getPlGift(const std::string& placement);

    // One placement line into a dictionary (see AdPlacementLines::addAdPlacement;
    // a bad high-priority index throws).
    template <typename T>
    static void addAdPlacement(PlacementDic<T>& dic, const std::string& data) {
        AdPlacementLines::addAdPlacement(dic, data);
    }

    // An id of more than 3 characters becomes the id in use and is remembered
    // under "mem_df{adsType}_bn_id" / "_full_id" / "_gift_id"; shorter ids change nothing.
    void setBannerId(const std::string& adid);
    void setFullId(const std::string& adid);
    void setGiftId(const std::string& adid);
    const std::string& getFullId() const { return fullId; }
    const std::string& getGiftId() const { return giftId; }

    // Called when an interstitial / rewarded ad closed or failed to show: with the
    // hub's isFullLoadWhenClose / isGiftLoadWhenClose set, queues a reload of the
    // placement 2 s later (the hub's level is read when it runs).
    void onFullClose(const std::string& placement);
    void onGiftClose(const std::string& placement);

    // The store keys of the remembered ids of a network.
    static std::string keyMemBannerId(int adsType);
    static std::string keyMemFullId(int adsType);
    static std::string keyMemGiftId(int adsType);

protected:
    // Start of a load of `record` for `cb`. Returns true when the caller should
    // start the network load: the record is then loading with `cb` as its only
    // waiting callback. Returns false when nothing is to be started: a loaded
    // record answers AD_LOAD_OK at the next frame; a loading record keeps `cb`
    // beside the callbacks already waiting.
    static bool beginLoad(AdPlacementBase& record, AdCallBack cb);
    // End of the load of `record`: clears isLoading, sets isloaded on AD_LOAD_OK
    // (clears it otherwise), takes every waiting callback off the record and then
    // answers each once with `state`. A report for a record that is not loading (a
    // late or repeated one) leaves its flags as they are and answers only what
    // still waits, usually nothing.
    static void finishLoad(AdPlacementBase& record, AD_State state);
    // Answers `cb` with `state` at the next frame through the main-thread queue
    // (at once, with a log line, when no queue exists).
    static void answerLater(AdCallBack cb, AD_State state, float delaySeconds = 0);

    // The hub this adapter reports to: advhelper, else AdsHelper::Instance.
    AdsHelper* hub() const;
};

}  // namespace davazi::sdk
