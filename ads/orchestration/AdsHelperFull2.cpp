// Second interstitial of the ads hub: an extra full-screen ad after an
// interstitial or a rewarded ad, from the two AdMob adapters' sources (10 the
// second instance's interstitial, 21 the app-open ad, 20 the native full-screen
// ad), with its own level threshold, gap and every-N counter. It shares the
// interstitial's daily count (tested, not taken), clocks and watchdog.
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "ads/orchestration/AdsHelper.h"
#include "foundation/GameHelper.h"
#include "foundation/SaturatingInt.h"
#include "platform/Device.h"
#include "sdk_hub/AdjustHelper.h"
#include "sdk_hub/AnalyticCommonParam.h"
#include "sdk_hub/FIRhelper.h"
#include "sdk_hub/LogEventApi.h"
#include "sdk_hub/SDKManager.h"

namespace davazi::sdk {

namespace {

constexpr const char* kLoadPlacement = AdsBase::PLFull2Default;

// The callback of a second-interstitial show: only the end of the show is acted
// on, and it goes to `relay` (the caller's callback for this show, if any).
AdCallBack makeFull2ShowCallback(AdsHelper& self, AdCallBack relay) {
    return [hubRef = self.handle<AdsHelper>(), relay = std::move(relay)](AD_State state) {
        if (state != AD_State::AD_CLOSE && state != AD_State::AD_SHOW_FAIL) return;
        AdsHelper* hub = hubRef.get();
        if (!hub) return;
        if (state == AD_State::AD_CLOSE) hub->noteFullScreenClosed();
        hub->setIsAdsShowing(false);
        hub->isFullCallMissCB = true;
        hub->statuschekAdsFullErr = 0;
        SDKManager::closeWaitShowFull();
        hub->onclickCloseFullGift(false, true, true);
        if (relay) relay(state);
    };
}

}  // namespace

bool AdsHelper::showFull2(const std::string& placement, int level, bool isShowOnPlaying, bool isShowLoad,
                          bool ischecknumover, AdCallBack cb) {
    if (isRemoveAds(0) || isNoAdsTime() || isRemoveAdsInterval() || isDisableAds(1)) return false;
    if (isShowOnPlaying) return false;
    const int r = checkShowFull2(placement, level);
    if (r == 0 || r == -1) return false;
    if (r == 2) {
        loadFull2(placement, level, nullptr);
        return false;
    }
    if (ischecknumover) {
        deltaloverCountFull2 = saturatingIncrement(deltaloverCountFull2);
        if (deltaloverCountFull2 < currConfig.full2Numover) return false;
    }
    if (idxFull2ShowCircle >= static_cast<int>(currConfig.full2StepShowCircle.size())) idxFull2ShowCircle = 0;
    FIRhelper::logEvent("show_ads_full_call");
    FIRhelper::logEvent("show_ads_full2_call");
    fullIsloadWhenErr = true;

    // The show reports its end to `cb`: the interstitial that hands over passes
    // its caller's relay; after a rewarded ad nobody is told.
    _cbFull2Relay = cb;
    const bool shown = showFull2Circle(placement, isShowLoad);
    _cbFull2Relay = nullptr;
    if (shown) {
        deltaloverCountFull2 = 0;
        // Its missing-callback check reports to the same place as its end.
        countFullShown(placement, std::move(cb));
        return true;
    }
    if (platform::Application::internetReachability() == platform::NetworkReachability::NotReachable)
        FIRhelper::logEvent("show_ads_full_fail_not_con");
    loadFull2(placement, levelCurr4Full, nullptr);
    return false;
}

int AdsHelper::checkShowFull2(const std::string& /*placement*/, int level) {
    if (level < currConfig.full2LevelStart) return 0;
    if (countFullShowOfDay <= 0) return -1;
    const std::int64_t now = GameHelper::CurrentTimeMilisReal();
    if (now - tFull2Show < static_cast<std::int64_t>(currConfig.full2Deltatime)) return 2;
    return 1;
}

bool AdsHelper::showFull2Circle(const std::string& placement, bool isShowLoad) {
    setIsAdsShowing(false);
    AdsBase* my = adsAdmobMy.get();
    if (!my) return false;
    const auto& list = currConfig.full2StepShowCircle;
    // One entry more than the list holds: the first entry is tried again after a full round.
    for (int n = static_cast<int>(list.size()); n >= 0; --n) {
        const int count = static_cast<int>(list.size());
        if (currConfig.full2TypeShow <= 0 || idxFull2ShowCircle < 0 || idxFull2ShowCircle >= count) return false;
        const int id = list[idxFull2ShowCircle];
        idxFull2ShowCircle = idxFull2ShowCircle + 1 >= count ? 0 : idxFull2ShowCircle + 1;
        const char* event = nullptr;
        bool shown = false;
        if (id == 10) {
            if (AdsBase* low = adsAdmobMyLower.get())
                shown = low->showFull(placement, makeFull2ShowCallback(*this, _cbFull2Relay));
            event = "show_ads_full_10";
        } else if (id == 21) {
            shown = my->showOpenAd(placement, true, makeFull2ShowCallback(*this, _cbFull2Relay));
            event = "show_ads_full_open";
        } else if (id == 20) {
            shown = my->showNativeFull(placement, makeFull2ShowCallback(*this, _cbFull2Relay));
            event = "show_ads_full_nt";
        }
        if (!shown) continue;
        const std::int64_t now = markShowStart(0);
        tFullShow = now;
        tFull2Show = now;
        if (isShowLoad) SDKManager::showWait4ShowFull();
        FIRhelper::logEvent("show_ads_full");
        FIRhelper::logEvent("show_ads_full2");
        FIRhelper::logEvent(event);
        FIRhelper::logEvent("show_ads_total");
        logCountTotal();
        return true;
    }
    return false;
}

void AdsHelper::loadFull2(const std::string& /*placement*/, int level, AdCallBack cb) {
    auto fail = [&cb] {
        if (cb) cb(AD_State::AD_LOAD_FAIL);
    };
    if (isRemoveAds(0) || isNoAdsTime() || isDisableAds(1)) return fail();
    if (level < currConfig.full2LevelStart) return fail();
    if (countFullShowOfDay <= 0) return fail();
    if (currConfig.full2StepShowCircle.empty()) initListFull2();
    if (idxFull2ShowCircle >= static_cast<int>(currConfig.full2StepShowCircle.size())) idxFull2ShowCircle = 0;
    if (AdsBase* my = adsAdmobMy.get()) {
        my->loadNativeFull(kLoadPlacement);
        my->loadOpenAd(kLoadPlacement);
    }
    if (AdsBase* low = adsAdmobMyLower.get()) low->loadFull(kLoadPlacement, nullptr);
}

bool AdsHelper::isFull24Show(const std::string& placement0) {
    const std::string placement = addPrefix(placement0, "full_");
    for (const std::int32_t id : currConfig.full2StepShowCircle)
        if (AdsBase* a = getAdsFromId(id); a && a->getFullLoaded(placement) > 0) return true;
    return false;
}

void AdsHelper::loadFull2Circle(const std::string& placement, int lv, int countLoad2, AdCallBack cb) {
    const auto& list = currConfig.full2StepShowCircle;
    while (true) {
        const int count = static_cast<int>(list.size());
        if (countLoad2 <= 0 || idxFull2Load < 0 || idxFull2Load >= count) {
            if (cb) cb(AD_State::AD_LOAD_FAIL);
            return;
        }
        const int id = list[idxFull2Load];
        idxFull2Load = idxFull2Load + 1 >= count ? 0 : idxFull2Load + 1;
        --countLoad2;
        if (id == 20 || id == 21) continue;
        AdsBase* a = getAdsFromId(id);
        if (!a) continue;
        a->loadFull(placement, [hubRef = handle<AdsHelper>(), placement, lv, countLoad2, cb](AD_State state) {
            if (state == AD_State::AD_LOAD_OK) {
                if (cb) cb(AD_State::AD_LOAD_OK);
                return;
            }
            if (AdsHelper* hub = hubRef.get()) {
                hub->loadFull2Circle(placement, lv, countLoad2, cb);
            } else if (cb) {
                cb(AD_State::AD_LOAD_FAIL);
            }
        });
        return;
    }
}

}  // namespace davazi::sdk
