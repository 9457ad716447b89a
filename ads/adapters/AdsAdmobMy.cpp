// AdsAdmobMy: set-up, placements, the remote re-initialisation and the wiring of
// the binding's events.
#include "ads/adapters/AdsAdmobMy.h"

#include <exception>
#include <string_view>

#include "ads/bindings/admob/AdsAdmobMyBridge.h"
#include "ads/orchestration/AdIdsConfig.h"
#include "ads/orchestration/AdsHelper.h"
#include "foundation/TextUtil.h"
#include "platform/Log.h"
#include "platform/ProcessState.h"

namespace davazi::sdk {

// Static, so it is shared by the adapters of the process: a later adapter's InitAds does not
// initialise the plugin a second time.
bool AdsAdmobMy::isdoinit = true;

// Raises the flag again, so that the first InitAds after a reset runs in full.
TANDREL_PROCESS_RESET(resetAdsAdmobMy) { AdsAdmobMy::isdoinit = true; }

namespace {

// Applies the configured lines and then the built-in line of one format. An
// exception ends the step with its log line; the lines after it are skipped.
template <typename T>
void applyLines(AdsBase::PlacementDic<T>& dic, const std::string& configured, const std::string& builtIn,
                std::string_view logBefore, std::string_view logError) {
    // Adds to `dic` without clearing it; a caller that wants a fresh start clears first, as
    // InitAds does. One try spans the whole loop: if the second of three lines throws, the first
    // stays applied, and the third and the built-in line are dropped.
    try {
        platform::Debug::Log(std::string(logBefore) + configured);
        // The pieces are views into `configured`, which outlives the loop; each is copied into a
        // string for addAdPlacement.
        if (!configured.empty())
            for (std::string_view line : text::split(configured, '#')) AdsBase::addAdPlacement(dic, std::string(line));
        AdsBase::addAdPlacement(dic, builtIn);
    } catch (const std::exception& e) {
        platform::Debug::Log(std::string(logError) + e.what());
    }
}

// Whether the configured text names a placement or an id that `dic` lacks.
template <typename T>
bool hasNewEntries(const AdsBase::PlacementDic<T>& dic, const std::string& configured) {
    // Empty text brings nothing new. As an example, take "menu;shop,0,ca-app-pub-1;ca-app-pub-2"
    // with `menu` already in `dic` under both ids: `menu` passes without a find, then `shop` is
    // missing and has 4 characters, so the answer is true. The middle field is not compared, so a
    // change in it alone goes unnoticed.
    if (configured.empty()) return false;
    for (std::string_view line : text::split(configured, '#')) {
        const auto parts = text::split(line, ',');
        // A line counts only with exactly three fields and an id field of at least 6 characters; a
        // malformed one cannot trigger a re-apply.
        if (parts.size() != 3 || parts[2].size() < 6) continue;
        for (std::string_view name : text::split(parts[0], ';')) {
            if (name.empty()) continue;
            auto it = dic.find(std::string(name));
            if (it == dic.end() || !it->second) {
                // An unknown name of one or two characters is passed over, and its ids are not
                // looked at since there is no record to compare them with.
                if (name.size() > 2) return true;
                continue;
            }
            // For a known name, one id that its record lacks is enough. Ids that the record holds
            // but the configuration no longer lists do not count as a change.
            for (std::string_view id : text::split(parts[2], ';'))
                if (!it->second->adECPM.isContain(std::string(id))) return true;
        }
    }
    return false;
}

}  // namespace

// The hub lists only adapters that enable themselves, so the flag is raised here already, ahead of
// the plugin's set-up in Start.
void AdsAdmobMy::AdsAwake() { isEnable = true; }

void AdsAdmobMy::Start() {
    // Subscribing comes first, so an event raised while InitAds initialises the plugin already
    // finds its handler.
    subscribeAll();
    InitAds();
}

// The binding's events are static and outlive the adapter, so its handlers would pile up there if
// they were not removed.
void AdsAdmobMy::OnDestroy() { unsubscribeAll(); }

void AdsAdmobMy::InitAds() {
    isEnable = true;
    if (!isdoinit) return;
    // Lowered before the work starts, so a call that comes back in from the plugin's
    // initialisation does not run the set-up twice.
    isdoinit = false;
    // The bridge has to exist by this first call. Without one the placements are still built, but
    // the flag is already down, so a later InitAds does not make up for the missed initialisation.
    if (AdsAdmobMyBridge* bridge = AdsAdmobMyBridge::Instance()) {
        bridge->Initialize();
    } else {
        platform::Debug::LogWarning("mysdk: ads admobmy no plugin bridge, the plugin is not initialised");
    }
    dicPLOpenAd.clear();
    dicPLBanner.clear();
    dicPLCl.clear();
    dicPLRect.clear();
    dicPLNative.clear();
    dicPLNtFull.clear();
    dicPLFull.clear();
    dicPLGift.clear();
    // Each step catches its own exceptions, so a bad line in one format does not keep the formats
    // after it from being built.
    initOpenAd();
    initBannerNm();
    initBannerCl();
    initBannerRect();
    initNative();
    initNativeFull();
    initFull();
    initGift();
}

// The configured lines of the hub in charge (none without a hub).
#define ADMOB_CONFIG(field) (hub() ? hub()->currConfig.field : std::string())

// The init steps share this pattern: they fill the dictionary for network 0 only and leave it as
// it is for another adsType. ADMOB_CONFIG yields a copy of the hub's text that lives until
// applyLines returns, which keeps the views split from it valid. The built-in line goes last,
// after the configured ones.
void AdsAdmobMy::initOpenAd() {
    if (adsType != 0) return;
    applyLines(dicPLOpenAd, ADMOB_CONFIG(adCfPlacementOpen), AdIdsConfig::AdmobPlOpenAd,
               "ads full admobmy init adCfPlacementOpen=", "mysdk: ads openad admobmy initopenad ex=");
}

// Runs at set-up and again from checkFloorInitRemote, in the second case on top of the records
// already there.
void AdsAdmobMy::initBannerNm() {
    if (adsType != 0) return;
    applyLines(dicPLBanner, ADMOB_CONFIG(adCfPlacementBanner), AdIdsConfig::AdmobPlBanner,
               "mysdk: ads bn admobmy adCfPlacementBanner=", "mysdk: ads bn admobmy initBanner ex=");
}

// Unlike AdsAdmob, this adapter has a built-in line for the collapsible kind, and likewise for the
// rectangle, so both are filled even without a configuration.
void AdsAdmobMy::initBannerCl() {
    if (adsType != 0) return;
    applyLines(dicPLCl, ADMOB_CONFIG(adCfPlacementCollapse), AdIdsConfig::AdmobPlCl,
               "mysdk: ads bncl admobmy adCfPlacementCollapse=", "mysdk: ads bncl admobmy initBanner collapse ex=");
}

void AdsAdmobMy::initBannerRect() {
    if (adsType != 0) return;
    applyLines(dicPLRect, ADMOB_CONFIG(adCfPlacementRect), AdIdsConfig::AdmobPlRect,
               "mysdk: ads rect admobmy adCfPlacementRect=", "mysdk: ads rect admobmy initBanner Rect ex=");
}

// Takes no configured text: the built-in line is the sole source. The load-more placement is then
// derived from the default one, so the two start with the same content.
void AdsAdmobMy::initNative() {
    if (adsType != 0) return;
    try {
        addAdPlacement(dicPLNative, AdIdsConfig::AdmobPlNative);
        auto df = dicPLNative.find(PLNtDefault);
        if (df != dicPLNative.end() && df->second) {
            // The lookup inserts an empty pointer when the name is missing, hence the null test
            // below. An existing record is kept and overwritten in place, so pointers to it stay
            // good when this runs again.
            auto& more = dicPLNative[PLNtLoadMore];
            if (!more) more = std::make_shared<AdPlacementNative>();
            more->coppyFrom(*df->second);
        }
        platform::Debug::Log("mysdk: ads native admobmy init dicPLNative=" + std::to_string(dicPLNative.size()));
    } catch (const std::exception& e) {
        platform::Debug::Log(std::string("mysdk: ads native admobmy initBanner ex=") + e.what());
    }
}

// The full-screen natives have a dictionary and configured lines of their own, apart from the one
// initNative fills.
void AdsAdmobMy::initNativeFull() {
    if (adsType != 0) return;
    applyLines(dicPLNtFull, ADMOB_CONFIG(adCfPlacementNtFull), AdIdsConfig::AdmobPlNtFull,
               "ads ntfull admobmy init adCfPlacementNativeFull=", "mysdk: ads ntfull admobmy initNativeFull ex=");
}

void AdsAdmobMy::initFull() {
    if (adsType != 0) return;
    applyLines(dicPLFull, ADMOB_CONFIG(adCfPlacementFull), AdIdsConfig::AdmobPlFullAll,
               "ads full admobmy init adCfPlacementFull=", "mysdk: ads full admobmy initFull ex=");
}

// The rewarded placements follow the same rules; an exception here leaves the other formats as
// they are.
void AdsAdmobMy::initGift() {
    if (adsType != 0) return;
    applyLines(dicPLGift, ADMOB_CONFIG(adCfPlacementGift), AdIdsConfig::AdmobPlGift,
               "ads gift admobmy init adCfPlacementGift=", "mysdk: ads gift admobmy initGift ex=");
}

void AdsAdmobMy::checkFloorInitRemote() {
    openadisnew = bnnmisnew = bnclisnew = bnrectisnew = nativefullisnew = fullisnew = giftisnew = false;
    // The comparison has to come before the format's lines are applied: afterwards the dictionary
    // would hold the new names and ids, and the flag could no longer tell that the configuration
    // had changed.
    openadisnew = hasNewEntries(dicPLOpenAd, ADMOB_CONFIG(adCfPlacementOpen));
    bnnmisnew = hasNewEntries(dicPLBanner, ADMOB_CONFIG(adCfPlacementBanner));
    bnclisnew = hasNewEntries(dicPLCl, ADMOB_CONFIG(adCfPlacementCollapse));
    bnrectisnew = hasNewEntries(dicPLRect, ADMOB_CONFIG(adCfPlacementRect));
    nativefullisnew = hasNewEntries(dicPLNtFull, ADMOB_CONFIG(adCfPlacementNtFull));
    fullisnew = hasNewEntries(dicPLFull, ADMOB_CONFIG(adCfPlacementFull));
    giftisnew = hasNewEntries(dicPLGift, ADMOB_CONFIG(adCfPlacementGift));
    // Unlike InitAds, nothing is cleared here, so placements that the new configuration leaves out
    // stay available and a load under way keeps its record in the dictionary.
    if (openadisnew) initOpenAd();
    if (bnnmisnew) initBannerNm();
    if (bnclisnew) initBannerCl();
    if (bnrectisnew) initBannerRect();
    // Needs no flag, since its content does not come from the configuration; running it again
    // applies the same built-in line.
    initNative();
    if (nativefullisnew) initNativeFull();
    if (fullisnew) initFull();
    if (giftisnew) initGift();
}

#undef ADMOB_CONFIG

// ---------------------------------------------------------------- load cycles

std::uint64_t AdsAdmobMy::startCycle(const AdPlacementBase& record) { return cycles_[&record] = ++lastCycle_; }

// Numbers come from one counter for all records and begin at 1. If a load gets number 7 and
// schedules a retry, and a new load of the same record then gets 8, the retry asks with 7 and is
// told false. A record that never started a cycle also gives false. The address serves only as a
// key and is not followed.
bool AdsAdmobMy::isCurrentCycle(const AdPlacementBase& record, std::uint64_t cycle) const {
    auto it = cycles_.find(&record);
    return it != cycles_.end() && it->second == cycle;
}

// ---------------------------------------------------------------- event wiring

namespace {

// Subscribes `method` of the adapter behind `self` to `event`; the handler does
// nothing once the adapter is gone. Returns the matching unsubscribe.
template <typename Event, typename Method>
std::function<void()> wire(Event& event, const platform::Handle<AdsAdmobMy>& self, Method method) {
    // The handler captures a handle and not the adapter's pointer, so an event delivered after the
    // adapter's end finds null and is dropped. The arguments pass through unchanged, so a method
    // whose parameters do not fit the event fails to compile.
    const auto id = event.subscribe([self, method](const auto&... args) {
        if (AdsAdmobMy* me = self.get()) (me->*method)(args...);
    });
    // Holds the event by reference, which is sound because the binding's events are static
    // members; the id removes this one handler and leaves other subscribers alone.
    return [&event, id] { event.unsubscribe(id); };
}

}  // namespace

// Must run once per unsubscribeAll: it does not look for earlier subscriptions, so a second call
// in a row would have each event handled twice.
void AdsAdmobMy::subscribeAll() {
    using B = AdsAdmobMyBridge;
    using A = AdsAdmobMy;
    const auto self = handle<AdsAdmobMy>();
    auto& u = unsubscribers_;
    // App-open ad (the impression is not subscribed).
    u.push_back(wire(B::onOpenAdLoaded, self, &A::OnOpenAdLoadedEvent));
    // Failure events carry an error text besides placement and id, and paid events carry precision
    // type, currency code and value in micros; the handlers' signatures follow that.
    u.push_back(wire(B::onOpenAdLoadFail, self, &A::OnOpenAdFailedEvent));
    u.push_back(wire(B::onOpenAdShowed, self, &A::OnOpenAdDisplayedEvent));
    u.push_back(wire(B::onOpenAdFailedToShow, self, &A::onOpenAdFailedToShow));
    u.push_back(wire(B::onOpenAdClick, self, &A::OnOpenAdClickEvent));
    u.push_back(wire(B::onOpenAdDismissed, self, &A::OnOpenAdDismissedEvent));
    u.push_back(wire(B::onOpenAdPaid, self, &A::OnOpenAdAdPaidEvent));
    // Banner (open and close are not subscribed).
    u.push_back(wire(B::onBNLoaded, self, &A::OnBannerAdLoadedEvent));
    u.push_back(wire(B::onBNLoadFail, self, &A::OnBannerAdLoadFailedEvent));
    u.push_back(wire(B::onBNClick, self, &A::OnBannerClick));
    u.push_back(wire(B::onBNImpression, self, &A::OnBannerImpression));
    u.push_back(wire(B::onBNPaid, self, &A::OnBannerAdPaidEvent));
    // Collapsible banner.
    u.push_back(wire(B::onBNClLoaded, self, &A::OnBannerClAdLoadedEvent));
    u.push_back(wire(B::onBNClLoadFail, self, &A::OnBannerClAdLoadFailedEvent));
    // The collapsible kind is the one banner whose open and close are listened to, since it
    // expands over the content and folds back.
    u.push_back(wire(B::onBNClOpen, self, &A::OnBannerClOpen));
    u.push_back(wire(B::onBNClClick, self, &A::OnBannerClClick));
    u.push_back(wire(B::onBNClImpression, self, &A::OnBannerClImpression));
    u.push_back(wire(B::onBNClClose, self, &A::OnBannerClClose));
    u.push_back(wire(B::onBNClPaid, self, &A::OnBannerClAdPaidEvent));
    // Rectangle banner (open and close are not subscribed).
    u.push_back(wire(B::onBNRectLoaded, self, &A::OnBannerRectAdLoadedEvent));
    u.push_back(wire(B::onBNRectLoadFail, self, &A::OnBannerRectAdLoadFailedEvent));
    u.push_back(wire(B::onBNRectClick, self, &A::OnBannerRectClick));
    u.push_back(wire(B::onBNRectImpression, self, &A::OnBannerRectImpression));
    u.push_back(wire(B::onBNRectPaid, self, &A::OnBannerRectAdPaidEvent));
    // Native collapsible (the impression is not subscribed).
    u.push_back(wire(B::onNativeClLoaded, self, &A::OnNativeClLoadedEvent));
    // These go to handlers of their own, which pass them on as native full-screen events.
    u.push_back(wire(B::onNativeClLoadFail, self, &A::OnNativeClFailedEvent));
    u.push_back(wire(B::onNativeClShowed, self, &A::OnNativeClDisplayedEvent));
    u.push_back(wire(B::onNativeClFailedToShow, self, &A::OnNativeClFailedToShow));
    u.push_back(wire(B::onNativeClClick, self, &A::OnNativeClClickEvent));
    u.push_back(wire(B::onNativeClDismissed, self, &A::OnNativeClDismissedEvent));
    u.push_back(wire(B::onNativeClPaid, self, &A::OnNativeClAdPaidEvent));
    // Native full-screen (the impression is not subscribed).
    u.push_back(wire(B::onNativeFullLoaded, self, &A::OnNativeFullLoadedEvent));
    u.push_back(wire(B::onNativeFullLoadFail, self, &A::OnNativeFullFailedEvent));
    u.push_back(wire(B::onNativeFullShowed, self, &A::OnNativeFullDisplayedEvent));
    u.push_back(wire(B::onNativeFullFailedToShow, self, &A::onNativeFullFailedToShow));
    u.push_back(wire(B::onNativeFullClick, self, &A::OnNativeFullClickEvent));
    u.push_back(wire(B::onNativeFullDismissed, self, &A::OnNativeFullDismissedEvent));
    u.push_back(wire(B::onNativeFullPaid, self, &A::OnNativeFullAdPaidEvent));
    // Interstitial (the impression is not subscribed).
    u.push_back(wire(B::onInterstitialLoaded, self, &A::OnInterstitialLoadedEvent));
    u.push_back(wire(B::onInterstitialLoadFail, self, &A::OnInterstitialFailedEvent));
    u.push_back(wire(B::onInterstitialShowed, self, &A::OnInterstitialDisplayedEvent));
    u.push_back(wire(B::onInterstitialFailedToShow, self, &A::onInterstitialFailedToShow));
    u.push_back(wire(B::onInterstitialClick, self, &A::OnInterstitialClickEvent));
    u.push_back(wire(B::onInterstitialDismissed, self, &A::OnInterstitialDismissedEvent));
    u.push_back(wire(B::onInterstitialPaid, self, &A::OnInterstitialAdPaidEvent));
    // Rewarded ad (the impression is not subscribed).
    u.push_back(wire(B::onRewardLoaded, self, &A::OnRewardedAdLoadedEvent));
    u.push_back(wire(B::onRewardLoadFail, self, &A::OnRewardedAdFailedEvent));
    u.push_back(wire(B::onRewardShowed, self, &A::OnRewardedAdDisplayedEvent));
    u.push_back(wire(B::onRewardFailedToShow, self, &A::OnRewardedAdFailedToDisplayEvent));
    u.push_back(wire(B::onRewardClick, self, &A::OnRewardedAdClickEvent));
    u.push_back(wire(B::onRewardDismissed, self, &A::OnRewardedAdDismissedEvent));
    // The reward arrives as an event separate from the dismissal, and it may come after it;
    // LateReward covers that case.
    u.push_back(wire(B::onRewardReward, self, &A::OnRewardedAdReceivedRewardEvent));
    u.push_back(wire(B::onRewardPaid, self, &A::OnRewardedAdPaidEvent));
}

void AdsAdmobMy::unsubscribeAll() {
    // Clearing the list afterwards makes a repeated call harmless and brings subscribedHandlers
    // back to 0.
    for (auto& off : unsubscribers_) off();
    unsubscribers_.clear();
}

}  // namespace davazi::sdk
