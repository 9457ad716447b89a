#pragma once
// The adapter over the AppLovin MAX SDK (platform/MaxSdk.h): banners,
// interstitials ("full") and rewarded ads ("gift"); every other kind keeps the
// base adapter's answers. getname() is "max".
//
// The scene holds two instances over the one SDK, network ids 6 and 11 (their
// adsType). Only id 6 hands the SDK key (appId, a scene setting, never logged)
// to the SDK and starts it; once the SDK reports itself initialised, only id 6
// tells the hub, queues the first interstitial and rewarded preloads (0.1 s) and
// runs the consent step. Each instance handles only the notifications that
// carry the ad-unit id it actually requested, so the two never answer for each
// other.
//
// Each kind has one placement, "bn_default", "full_default" and "gift_default",
// built at start from bannerId, fullId and giftId (one MAX ad-unit id each);
// every placement name resolves to it. When the remote configuration replaces an
// id, the next operation of that kind rebuilds its placement: the old banner is
// destroyed and a pending load is answered AD_LOAD_FAIL (an interstitial or
// rewarded ad being shown is rebuilt after its close).
//
// Answers: a load ends in exactly one AD_LOAD_OK or AD_LOAD_FAIL (a loaded
// interstitial or rewarded placement answers AD_LOAD_OK at the next frame; a
// second load during a running one is answered with it). Show states reach the
// show's callback in order through the main-thread queue: interstitial AD_SHOW,
// AD_CLOSE or AD_SHOW_FAIL; rewarded AD_SHOW, AD_REWARD_OK / AD_REWARD_FAIL,
// AD_CLOSE, or AD_REWARD_FAIL, AD_SHOW_FAIL; a rewarded close without the reward
// waits briefly for it, since the SDK may report it after the close
// (LateReward). Every impression's revenue goes to FIRhelper::logEventAdsPaidMax.
//
// Notifications arrive on the main thread (the SDK's engine package hands them
// over); the adapter takes no lock.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ads/adapters/LateReward.h"
#include "ads/orchestration/AdsBase.h"
#include "platform/Event.h"
#include "platform/MaxSdk.h"

namespace davazi::sdk {

class AdsMax : public AdsBase {
public:
    // ---- Own fields ----
    std::int32_t bnCurrPos = platform::max::BottomCenter;  // 1 top centre, 7 bottom centre
    bool isBnCreate = false;   // a banner was created by this instance
    bool isAdsInited = false;  // the SDK reported itself initialised
    std::string nameFullCurr;  // network that filled the last interstitial
    std::string nameGiftCurr;  // network that filled the last rewarded ad

    std::string getname() override { return "max"; }

    void tryLoadBanner(const std::string& placement) override;
    void loadBanner(const std::string& placement, bool isCollapse, AdCallBack cb) override;
    bool showBanner(const std::string& placement, bool isCollapse, int pos, int width, AdCallBack cb, float dxCenter,
                    bool highP) override;
    void hideBanner() override;
    void destroyBanner() override;

    void clearCurrFull(const std::string& placement) override;
    void tryLoadFull(const std::string& placement) override;
    void loadFull(const std::string& placement, AdCallBack cb) override;
    bool showFull(const std::string& placement, AdCallBack cb) override;

    void clearCurrGift(const std::string& placement) override;
    void tryloadGift(const std::string& placement) override;
    void loadGift(const std::string& placement, AdCallBack cb) override;
    bool showGift(const std::string& placement, AdCallBack cb) override;

    void InitAds() override;
    void AdsAwake() override;
    int getFullLoaded(const std::string& placement) override;
    int getGiftLoaded(const std::string& placement) override;

    void Start() override;
    void OnDestroy() override;

    // Subscribes the banner, interstitial and rewarded notifications (once).
    void startAds();
    // Creates the banner of the record's id at bnCurrPos and shows or hides it.
    void createBannerAndShow(AdPlacementBanner& adpl, const std::string& adaptivebn);
    // The code of the network that filled an ad, from its name (6 when none matches).
    static int getAdsType(const std::string& adsname);

    // The adaptive banner width in density-independent pixels for the screen
    // (a dots-per-inch of 0 or less counts as 160).
    static float adaptiveWidth();

private:
    enum class Kind { Banner, Full, Gift };
    struct Subscription {
        std::function<void()> cancel;
    };

    // The id a record requests ("" for an empty list).
    static std::string requestedId(const AdPlacementBase& rec);
    // The first id that an id field gives a placement ("" for none).
    static std::string idFromField(const std::string& field);
    void buildPlacement(Kind kind);
    // Rebuilds the kind's placement when its id field no longer gives the id it requests.
    void syncPlacement(Kind kind);
    bool isMine(Kind kind, const std::string& adUnitId) const;
    // The id that a revenue or click notification may carry: the requested one or the field's.
    bool isOwnId(Kind kind, const std::string& adUnitId) const;
    void retryLater(Kind kind);
    void reportRevenue(const std::string& adUnitId, const platform::max::AdInfo& info);
    void onSdkInitialized();
    void consentStep();

    // Notification handlers.
    void onBannerLoaded(const std::string& id);
    void onBannerLoadFailed(const std::string& id);
    void onFullLoaded(const std::string& id, const platform::max::AdInfo& info);
    void onFullLoadFailed(const std::string& id, const platform::max::ErrorInfo& err);
    void onFullDisplayed(const std::string& id);
    void onFullDisplayFailed(const std::string& id);
    void onFullHidden(const std::string& id);
    void onGiftLoaded(const std::string& id, const platform::max::AdInfo& info);
    void onGiftLoadFailed(const std::string& id, const platform::max::ErrorInfo& err);
    void onGiftDisplayed(const std::string& id);
    void onGiftDisplayFailed(const std::string& id);
    void onGiftHidden(const std::string& id);

    template <typename E, typename F>
    void listen(E& event, F&& fn);

    bool formatsSubscribed_ = false;
    bool fullShowing_ = false;
    bool giftShowing_ = false;
    std::uint64_t fullCycle_ = 0;
    std::uint64_t giftCycle_ = 0;
    // The end of the rewarded show, which may wait for a reward reported after the close.
    LateReward lateReward_;
    std::vector<Subscription> subs_;
};

}  // namespace davazi::sdk
