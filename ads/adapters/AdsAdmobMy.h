#pragma once
// The adapter of the maker's AdMob plugin (network id 0): app-open ads, normal,
// collapsible and rectangle banners, native full-screen ads, interstitials and
// rewarded ads over the plugin binding AdsAdmobMyBridge. Native ads and native
// collapsible ads are not served.
//
// Placements: one dictionary per format, built once per process from the hub's
// configured placement lines followed by the format's built-in line
// (AdIdsConfig); a remote configuration that brings new names or ids re-applies
// that format's lines (checkFloorInitRemote) and flags the format, so that the
// next load failure restarts the walk at the first id.
//
// Loads walk the placement's ad-unit ids, highest floor first: a failure moves to
// the next id at once; the last id of a full-screen format is retried 1 s later
// (toTryLoad tries in all) and then the cycle answers AD_LOAD_FAIL. A cycle that
// cannot go on (no id, or an id the format refuses to send) answers AD_LOAD_FAIL
// at once. A retry belongs to the cycle that scheduled it: a newer cycle, or a
// record that is loading or loaded by then, makes it do nothing. Banners never
// retry: the failure of their last id ends the cycle through the main-thread
// queue.
//
// Shows: every state of a show reaches its callback through the main-thread
// queue, in the order the plugin reported it (AD_SHOW before AD_CLOSE). A show the
// plugin refuses returns false and answers nothing: the record keeps its ad and
// its callback. The delayed app-open show, which has already returned true, is
// answered AD_SHOW_FAIL when the plugin refuses it. The reward flag is cleared
// when a rewarded show starts and when it fails; a rewarded close without the
// reward waits briefly for it (LateReward).
//
// Main thread only; the binding raises the events there through the main-thread
// queue. The click handlers only post their work to that queue.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ads/adapters/LateReward.h"
#include "ads/orchestration/AdsBase.h"
#include "platform/Routine.h"

namespace davazi::sdk {

class AdsAdmobMyBridge;

class AdsAdmobMy : public AdsBase {
public:
    // The full-screen formats, which share the load walk and the show states.
    enum class FullKind { OpenAd, NativeFull, Full, Gift };
    // The banner kinds.
    enum class BannerKind { Normal, Collapse, Rect };

    // True until the first InitAds of the process has run.
    static bool isdoinit;

    // ---- Set-up ----
    std::string getname() override { return "adsmobMy"; }
    void AdsAwake() override;
    void Start() override;
    void OnDestroy() override;
    void Update() override;
    // Sets isEnable; the first call of the process initialises the plugin and
    // builds the placements.
    void InitAds() override;
    // Re-applies the lines of every format whose configured names or ids are new.
    void checkFloorInitRemote() override;
    void initOpenAd();
    void initBannerNm();
    void initBannerCl();
    void initBannerRect();
    void initNative();
    void initNativeFull();
    void initFull();
    void initGift();

    // ---- App-open and native full-screen ads ----
    void tryLoadOpenAd(const std::string& placement) override;
    void loadOpenAd(const std::string& placement, AdCallBack cb = nullptr) override;
    bool showOpenAd(const std::string& placement, bool isDelay, AdCallBack cb) override;
    int getOpenAdLoaded(const std::string& placement) override;
    void tryLoadNativeFull(const std::string& placement) override;
    void loadNativeFull(const std::string& placement, AdCallBack cb = nullptr) override;
    bool showNativeFull(const std::string& placement, AdCallBack cb) override;
    int getNativeFullLoaded(const std::string& placement) override;

    // ---- Native ads: not served ----
    void tryLoadNative(const std::string&, int, AdsNativeObject*, AdCallBack) override {}
    void loadNative(const std::string&, AdsNativeObject*, AdCallBack) override {}
    bool showNative(const std::string& placement, AdsNativeObject* ad, AdCallBack cb) override;
    void freeNative(AdsNativeObject*) override {}
    void freeAllNative() override {}

    // ---- Interstitials and rewarded ads ----
    void clearCurrFull(const std::string& placement) override;
    void tryLoadFull(const std::string& placement) override;
    void loadFull(const std::string& placement, AdCallBack cb) override;
    bool showFull(const std::string& placement, AdCallBack cb) override;
    int getFullLoaded(const std::string& placement) override;
    void clearCurrGift(const std::string& placement) override;
    void tryloadGift(const std::string& placement) override;
    void loadGift(const std::string& placement, AdCallBack cb) override;
    bool showGift(const std::string& placement, AdCallBack cb) override;
    int getGiftLoaded(const std::string& placement) override;

    // ---- Banners ----
    void tryLoadBanner(const std::string& placement) override;
    void loadBanner(const std::string& placement, bool isCollapse, AdCallBack cb) override;
    bool showBanner(const std::string& placement, bool isCollapse, int pos, int width, AdCallBack cb, float dxCenter,
                    bool highP) override;
    void hideBanner() override;
    void destroyBanner() override;
    void tryLoadCollapseBanner(const std::string& placement) override;
    void loadCollapseBanner(const std::string& placement, AdCallBack cb = nullptr) override;
    bool showCollapseBanner(const std::string& placement, const std::string& plBnReplace, int pos, int width,
                            float dxCenter, AdCallBack cb) override;
    void hideCollapseBanner() override;
    void destroyCollapseBanner() override;
    void tryLoadRectBanner(const std::string& placement) override;
    void loadRectBanner(const std::string& placement, AdCallBack cb = nullptr) override;
    bool showRectBanner(const std::string& placement, int pos, float width, float dxCenter, float dyVertical,
                        AdCallBack cb) override;
    void hideRectBanner() override;
    void destroyRectBanner() override;

    // ---- Handlers of the binding's events (placement, adsId[, err | paid values]) ----
    void OnOpenAdLoadedEvent(const std::string& placement, const std::string& adsId);
    void OnOpenAdFailedEvent(const std::string& placement, const std::string& adsId, const std::string& err);
    void OnOpenAdDisplayedEvent(const std::string& placement, const std::string& adsId);
    void onOpenAdFailedToShow(const std::string& placement, const std::string& adsId, const std::string& err);
    void OnOpenAdClickEvent(const std::string&, const std::string&) {}
    void OnOpenAdDismissedEvent(const std::string& placement, const std::string& adsId);
    void OnOpenAdAdPaidEvent(const std::string& placement, const std::string& adsId, std::int32_t precisionType,
                             const std::string& currencyCode, std::int64_t valueMicros);

    void OnBannerAdLoadedEvent(const std::string& placement, const std::string& adsId);
    void OnBannerAdLoadFailedEvent(const std::string& placement, const std::string& adsId, const std::string& err);
    void OnBannerClick(const std::string& placement, const std::string& adsId);
    void OnBannerImpression(const std::string&, const std::string&) {}
    void OnBannerAdPaidEvent(const std::string& placement, const std::string& adsId, std::int32_t precisionType,
                             const std::string& currencyCode, std::int64_t valueMicros);

    void OnBannerClAdLoadedEvent(const std::string& placement, const std::string& adsId);
    void OnBannerClAdLoadFailedEvent(const std::string& placement, const std::string& adsId, const std::string& err);
    void OnBannerClOpen(const std::string& placement, const std::string& adsId);
    void OnBannerClClick(const std::string& placement, const std::string& adsId);
    void OnBannerClImpression(const std::string&, const std::string&) {}
    void OnBannerClClose(const std::string& placement, const std::string& adsId);
    void OnBannerClAdPaidEvent(const std::string& placement, const std::string& adsId, std::int32_t precisionType,
                               const std::string& currencyCode, std::int64_t valueMicros);

    void OnBannerRectAdLoadedEvent(const std::string& placement, const std::string& adsId);
    void OnBannerRectAdLoadFailedEvent(const std::string& placement, const std::string& adsId,
                                       const std::string& err);
    void OnBannerRectClick(const std::string& placement, const std::string& adsId);
    void OnBannerRectImpression(const std::string&, const std::string&) {}
    void OnBannerRectAdPaidEvent(const std::string& placement, const std::string& adsId, std::int32_t precisionType,
                                 const std::string& currencyCode, std::int64_t valueMicros);

    // The plugin raises native collapsible events only on its own: they are handled
    // as the native full-screen events of the same name.
    void OnNativeClLoadedEvent(const std::string& placement, const std::string& adsId);
    void OnNativeClFailedEvent(const std::string& placement, const std::string& adsId, const std::string& err);
    void OnNativeClDisplayedEvent(const std::string& placement, const std::string& adsId);
    void OnNativeClFailedToShow(const std::string& placement, const std::string& adsId, const std::string& err);
    void OnNativeClClickEvent(const std::string&, const std::string&) {}
    void OnNativeClDismissedEvent(const std::string& placement, const std::string& adsId);
    void OnNativeClAdPaidEvent(const std::string& placement, const std::string& adsId, std::int32_t precisionType,
                               const std::string& currencyCode, std::int64_t valueMicros);

    void OnNativeFullLoadedEvent(const std::string& placement, const std::string& adsId);
    void OnNativeFullFailedEvent(const std::string& placement, const std::string& adsId, const std::string& err);
    void OnNativeFullDisplayedEvent(const std::string& placement, const std::string& adsId);
    void onNativeFullFailedToShow(const std::string& placement, const std::string& adsId, const std::string& err);
    void OnNativeFullClickEvent(const std::string&, const std::string&) {}
    void OnNativeFullDismissedEvent(const std::string& placement, const std::string& adsId);
    void OnNativeFullAdPaidEvent(const std::string& placement, const std::string& adsId, std::int32_t precisionType,
                                 const std::string& currencyCode, std::int64_t valueMicros);

    void OnInterstitialLoadedEvent(const std::string& placement, const std::string& adsId);
    void OnInterstitialFailedEvent(const std::string& placement, const std::string& adsId, const std::string& err);
    void OnInterstitialDisplayedEvent(const std::string& placement, const std::string& adsId);
    void onInterstitialFailedToShow(const std::string& placement, const std::string& adsId, const std::string& err);
    void OnInterstitialClickEvent(const std::string&, const std::string&) {}
    void OnInterstitialDismissedEvent(const std::string& placement, const std::string& adsId);
    void OnInterstitialAdPaidEvent(const std::string& placement, const std::string& adsId, std::int32_t precisionType,
                                   const std::string& currencyCode, std::int64_t valueMicros);

    void OnRewardedAdLoadedEvent(const std::string& placement, const std::string& adsId);
    void OnRewardedAdFailedEvent(const std::string& placement, const std::string& adsId, const std::string& err);
    void OnRewardedAdDisplayedEvent(const std::string& placement, const std::string& adsId);
    void OnRewardedAdFailedToDisplayEvent(const std::string& placement, const std::string& adsId,
                                          const std::string& err);
    void OnRewardedAdClickEvent(const std::string&, const std::string&) {}
    void OnRewardedAdReceivedRewardEvent(const std::string& placement, const std::string& adsId);
    void OnRewardedAdDismissedEvent(const std::string& placement, const std::string& adsId);
    void OnRewardedAdPaidEvent(const std::string& placement, const std::string& adsId, std::int32_t precisionType,
                               const std::string& currencyCode, std::int64_t valueMicros);

    // ---- State, readable by tests ----
    // The config-changed flags of the formats (true at construction).
    bool openadisnew = true;
    bool bnnmisnew = true;
    bool bnclisnew = true;
    bool bnrectisnew = true;
    bool nativefullisnew = true;
    bool fullisnew = true;
    bool giftisnew = true;
    // Banner timers in seconds of scaled time; -1 is stopped.
    float tShowBannerNm = -1;
    float tShowBannerCl = -1;
    float tShowBannerRect = -1;
    float tChangeCl2Nm = -1;
    std::int32_t flagChangecl2Nm = -1;
    bool isShowingCollapse = false;
    std::int32_t statusShowCl = 0;
    std::int32_t StatusClViewShow = 0;
    bool isShowHighPriorityBanner = false;
    // Number of handlers this adapter holds on the binding's events.
    std::size_t subscribedHandlers() const { return unsubscribers_.size(); }

private:
    float bnDxCenter = 0;
    float bnClDxCenter = 0;
    float bnRectDxCenter = 0;
    float bnRectDyVertical = 0;
    bool isBannerHigh = false;

    // Removes every handler of the binding's events that this adapter added.
    std::vector<std::function<void()>> unsubscribers_;
    void subscribeAll();
    void unsubscribeAll();

    // ---- Load cycles: a number per started cycle; a delayed retry carries its own ----
    std::map<const AdPlacementBase*, std::uint64_t> cycles_;
    std::uint64_t lastCycle_ = 0;
    std::uint64_t startCycle(const AdPlacementBase& record);
    bool isCurrentCycle(const AdPlacementBase& record, std::uint64_t cycle) const;

    // ---- Full-screen formats ----
    PlacementDic<AdPlacementFull>& dicOf(FullKind kind);
    std::shared_ptr<AdPlacementFull> resolve(FullKind kind, const std::string& placement);
    std::shared_ptr<AdPlacementFull> exact(FullKind kind, const std::string& placement);
    bool& flagOf(FullKind kind);
    int fullLoaded(FullKind kind, const std::string& placement);
    void loadCycle(FullKind kind, const std::string& placement, AdCallBack cb);
    void loadStep(FullKind kind, const std::string& placement);
    void onFullLoaded(FullKind kind, const std::string& placement);
    void onFullLoadFailed(FullKind kind, const std::string& placement);
    bool showFullKind(FullKind kind, const std::string& placement, AdCallBack cb);
    // Sends the show command of the format; false when the plugin refused it.
    bool sendShow(FullKind kind, const std::string& recordName);
    // A delayed show the plugin refused after it had been accepted: its callback is
    // taken off the record and answered AD_SHOW_FAIL.
    void answerRefusedShow(FullKind kind, AdPlacementFull& record);
    // The end of the rewarded show, which may wait for a reward reported after the close.
    LateReward lateReward_;
    void onFullDisplayed(FullKind kind, const std::string& placement);
    void onFullFailedToShow(FullKind kind, const std::string& placement);
    void onFullDismissed(FullKind kind, const std::string& placement);
    void clearCurr(FullKind kind, const std::string& placement);

    // ---- Banners ----
    PlacementDic<AdPlacementBanner>& dicOf(BannerKind kind);
    bool& flagOf(BannerKind kind);
    std::shared_ptr<AdPlacementBanner> exact(BannerKind kind, const std::string& placement);
    // Ends a banner cycle that has no id to send: AD_LOAD_FAIL through the queue.
    void failBannerCycleLater(BannerKind kind, const std::shared_ptr<AdPlacementBanner>& record, bool reportToHub);
    void onBannerLoadedKind(BannerKind kind, const std::string& placement);
    void onBannerFailedKind(BannerKind kind, const std::string& placement);
    void bannerLoadStep(BannerKind kind, const std::string& placement, bool fromCycleStart);
    void clickLater(bool collapsible);
    // The kind's reload timer.
    float& timerOf(BannerKind kind);
    // The kind's tryLoad*Banner.
    void tryLoadKind(BannerKind kind, const std::string& placement);
    // Starts a cycle at the first id; a cycle under way only takes the callback.
    void loadBannerKind(BannerKind kind, const std::string& placement, AdCallBack cb, bool isCollapse);
    // Reloads a shown banner 0.1 s later.
    platform::Routine waitLoadNextBannerKind(BannerKind kind, std::string placement);
    // Marks every placement of the kind not shown (and, with unload, not loaded).
    void forgetBannerShows(BannerKind kind, bool unload);
    // Hides the collapsible banner and shows `placement` as a normal banner in its place.
    void replaceCollapseBy(const std::string& placement, int location);
};

}  // namespace davazi::sdk
