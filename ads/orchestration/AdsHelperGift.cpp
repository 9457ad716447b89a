// Rewarded pipeline of the ads hub: the show request with its gates, the show
// walk over the high-priority AdMob ad, the circle and the fallback lists, the
// relay of the show's states, the 3 s missing-callback check, and the load
// waterfall that preloads rewarded ads one network after the other.
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "ads/orchestration/AdsHelper.h"
#include "foundation/GameHelper.h"
#include "foundation/SaturatingInt.h"
#include "platform/Device.h"
#include "platform/PlayerPrefs.h"
#include "sdk_hub/AdjustHelper.h"
#include "sdk_hub/AnalyticCommonParam.h"
#include "sdk_hub/FIRhelper.h"
#include "sdk_hub/LogEventApi.h"

namespace davazi::sdk {

using platform::PlayerPrefs;

namespace {

constexpr std::string_view kGiftPrefix = "gift_";
constexpr int kNetworkMax = 6;  // AppLovin MAX: not loaded from the show walk while other networks are in the lists

bool contains(const std::vector<AdsHelper::AdsRef>& list, const AdsBase* ads) {
    if (!ads) return false;
    for (const AdsHelper::AdsRef& r : list)
        if (r.get() == ads) return true;
    return false;
}

// What the hub does with one state of a rewarded show, before the state goes on
// to the caller of that show.
void onGiftShowState(AdsHelper& hub, AD_State state, const std::string& placement, bool isAllowShow2) {
    if (state == AD_State::AD_SHOW_FAIL || state == AD_State::AD_CLOSE) {
        if (state == AD_State::AD_CLOSE) hub.noteFullScreenClosed();
        hub.setIsAdsShowing(false);
        hub.isGiftCallMissCB = true;
        hub.statuschekAdsGiftErr = 0;
        hub.onclickCloseFullGift(false, false, false);
        const int type2 = hub.currConfig.full2TypeShow;
        if (isAllowShow2 && (type2 == 2 || type2 == 3))
            hub.showFull2(placement, hub.levelCurr4Full, false, true, false, nullptr);
    } else if (state == AD_State::AD_SHOW) {
        if (platform::GameObject* bg = hub.bgFullGift.get()) bg->SetActive(false);
    }
}

// The callback of one rewarded show. Every state goes to the callback of the
// request that started this show, so a later request (one that passed an expired
// busy flag) neither takes over this show's reward nor silences it.
AdCallBack makeGiftShowCallback(AdsHelper& hub, const std::string& placement, bool isAllowShow2, AdCallBack caller) {
    return [h = hub.handle<AdsHelper>(), placement, isAllowShow2, caller = std::move(caller)](AD_State state) {
        if (AdsHelper* self = h.get()) onGiftShowState(*self, state, placement, isAllowShow2);
        if (caller) caller(state);
    };
}

// Asks `ads` to show. A show the adapter refuses is no show: nothing is counted,
// logged or flagged, and the caller treats the network as having nothing loaded.
bool showGiftOn(AdsHelper& hub, AdsBase& ads, const std::string& placement, bool isAllowShow2, bool high) {
    if (!ads.showGift(placement, makeGiftShowCallback(hub, placement, isAllowShow2, hub._cbGiftShow))) return false;
    hub.subCountShowGift();
    hub.tGiftShow = hub.markShowStart(1);
    FIRhelper::logEvent("show_ads_reward");
    const std::string network = "show_ads_reward_" + std::to_string(ads.adsType);
    FIRhelper::logEvent(network);
    if (high) FIRhelper::logEvent(network + "_high");
    FIRhelper::logEvent("show_ads_total");
    AdsHelper::logCountTotal();
    return true;
}

}  // namespace

int AdsHelper::showGift(const std::string& placementIn, int lv, AdCallBack cb, bool isAllowShow2) {
    const std::string placement = addPrefix(placementIn, kGiftPrefix);

    // Rewarded ads removed by purchase: the reward is granted without a show.
    if (isRemoveAds(1)) {
        if (cb) cb(AD_State::AD_REWARD_OK);
        return 0;
    }
    if (isDisableAds(2)) return -4;
    if (checkBusyShowing()) return -3;

    if (idxGiftShowCircle >= static_cast<int>(listStepShowGiftCircle.size())) idxGiftShowCircle = 0;
    levelCurr4Gift = lv;

    const int check = checkShowGift();
    if (check == -1) return -1;
    if (check == 2) {
        loadGift4ThisTurn(placement, lv, nullptr);
        return -1;
    }

    FIRhelper::logEvent("show_ads_reward_call");
    _cbGiftShow = cb;
    giftIsloadWhenErr = true;

    if (!showGiftCircle(placement, isAllowShow2)) {
        if (platform::Application::internetReachability() == platform::NetworkReachability::NotReachable)
            FIRhelper::logEvent("show_ads_reward_fail_not_con");
        _cbGiftShow = nullptr;
        loadGift4ThisTurn(placement, lv, nullptr);
        return -2;
    }

    isGiftCallMissCB = false;
    const std::int32_t points = saturatingIncrement(PlayerPrefs::GetInt("count_gift_4_point", 0));
    PlayerPrefs::SetInt("count_gift_4_point", points);
    AnalyticCommonParam::countShowAdsGift(points);
    checkLogVipAds();
    AdjustHelper::LogEvent(AdjustEventName::AdsGift);
    AdjustHelper::LogEvent(AdjustEventName::AdsTotal);
    Myapi::LogEventApi::Instance().LogAds(Myapi::AdsTypeLog::Reward, placement);
    // One check per show: a check still pending from an earlier show would report
    // a miss for this one too early.
    CancelInvoke("waitCheckCbGiftErr");
    Invoke("waitCheckCbGiftErr", 3.0f);
    if (!CBShowFullGift.empty()) CBShowFullGift.raise(2);
    return 0;
}

int AdsHelper::checkShowGift() {
    if (countGiftShowOfDay <= 0) return -1;
    const std::int64_t sinceLast = GameHelper::CurrentTimeMilisReal() - tGiftShow;
    if (sinceLast < static_cast<std::int64_t>(currConfig.giftDeltatime)) return 2;
    return 1;
}

bool AdsHelper::showGiftCircle(const std::string& placement, bool isAllowShow2) {
    setIsAdsShowing(false);

    // A loaded ad from a high-priority AdMob unit goes first while the switch is on.
    if (AdsBase* my = adsAdmobMy.get(); my && my->getGiftLoaded(placement) == 2 && statusLogicIron > 0) {
        if (showGiftOn(*this, *my, placement, isAllowShow2, true)) return true;
    }

    // Copies: an adapter call may rebuild the lists.
    const std::vector<AdsRef> circle = listStepShowGiftCircle;
    const std::vector<AdsRef> fallback = listStepShowGiftRe;
    const int count = static_cast<int>(circle.size());
    for (int attempt = 0; attempt < count; ++attempt) {
        if (idxGiftShowCircle < 0 || idxGiftShowCircle >= count) idxGiftShowCircle = 0;
        AdsBase* a = circle[static_cast<std::size_t>(idxGiftShowCircle)].get();
        ++idxGiftShowCircle;
        if (idxGiftShowCircle >= count) idxGiftShowCircle = 0;
        if (!a) continue;
        if (a->getGiftLoaded(placement) > 0 && showGiftOn(*this, *a, placement, isAllowShow2, false)) return true;
        if (giftIsloadWhenErr && (a->adsType != kNetworkMax || (fallback.empty() && count <= 1)))
            a->loadGift(placement, nullptr);
    }

    for (const AdsRef& ref : fallback) {
        AdsBase* a = ref.get();
        if (a && a->getGiftLoaded(placement) > 0 && showGiftOn(*this, *a, placement, isAllowShow2, false))
            return true;
    }
    return false;
}

void AdsHelper::waitCheckCbGiftErr() {
    if (isGiftCallMissCB) return;
    isGiftCallMissCB = true;
    if (AdCallBack cb = _cbGiftShow) cb(AD_State::AD_SHOW_MISS_CB);
}

void AdsHelper::loadGift4ThisTurn(const std::string& placementIn, int lv, AdCallBack cb) {
    const std::string placement = addPrefix(placementIn, kGiftPrefix);
    if (!isinitCall || isDisableAds(2)) return;
    _cbGiftLoad = nullptr;
    if (countGiftShowOfDay <= 0) return;

    _cbGiftLoad = std::move(cb);
    if (listStepShowGiftCircle.empty() && listStepShowGiftRe.empty()) initListGift();
    const int circleCount = static_cast<int>(listStepShowGiftCircle.size());
    if (idxGiftShowCircle >= circleCount) idxGiftShowCircle = 0;
    if (circleCount > 0) {
        idxGiftLoad = idxGiftShowCircle;
        stepGiftLoad = 0;
        countGiftLoad = circleCount;
    } else {
        idxGiftLoad = 0;
        stepGiftLoad = 1;
        countGiftLoad = static_cast<int>(listStepShowGiftRe.size());
    }

    // Side loads outside the waterfall, answered to nobody.
    if (AdsBase* my = adsAdmobMy.get();
        my && (contains(listStepShowGiftCircle, my) || contains(listStepShowGiftRe, my)))
        my->loadGift(placement, nullptr);
    if (AdsBase* low = adsApplovinMaxLow.get();
        low && (contains(listStepShowGiftCircle, low) || contains(listStepShowGiftRe, low)) &&
        low->giftId.size() > 3 && currConfig.isLoadMaxLow == 1)
        low->loadGift(placement, nullptr);

    loadGiftCircle(placement, lv);

    const int type2 = currConfig.full2TypeShow;
    if (lv >= currConfig.full2LevelStart && (type2 == 2 || type2 == 3)) loadFull2(placement, lv, nullptr);
}

void AdsHelper::loadGiftCircle(const std::string& placement, int lv) {
    // Each pass takes one step of the shared cursor; a step whose adapter is gone
    // goes straight on to the next, so the walk never waits on an answer that
    // cannot come.
    while (countGiftLoad > 0) {
        const bool onCircle = stepGiftLoad != 1;
        const std::vector<AdsRef>& list = onCircle ? listStepShowGiftCircle : listStepShowGiftRe;
        const int size = static_cast<int>(list.size());
        const int index = idxGiftLoad;
        AdsRef target;
        if (index >= 0 && index < size) target = list[static_cast<std::size_t>(index)];
        idxGiftLoad = index + 1 >= size ? 0 : index + 1;
        --countGiftLoad;
        if (countGiftLoad <= 0 && onCircle) {
            stepGiftLoad = 1;
            idxGiftLoad = 0;
            countGiftLoad = static_cast<int>(listStepShowGiftRe.size());
        }
        if (index < 0 || index >= size) break;
        AdsBase* a = target.get();
        if (!a) continue;
        a->loadGift(placement, [h = handle<AdsHelper>(), placement, lv](AD_State state) {
            AdsHelper* self = h.get();
            if (!self) return;
            if (state == AD_State::AD_LOAD_FAIL || state == AD_State::AD_LOAD_OK_WAIT) {
                self->loadGiftCircle(placement, lv);
                return;
            }
            AdCallBack done = std::move(self->_cbGiftLoad);
            self->_cbGiftLoad = nullptr;
            if (done) done(AD_State::AD_LOAD_OK);
        });
        return;
    }
    AdCallBack done = std::move(_cbGiftLoad);
    _cbGiftLoad = nullptr;
    if (done) done(AD_State::AD_LOAD_FAIL);
}

bool AdsHelper::isGift4Show(const std::string& placementIn, bool isAll) {
    const std::string placement = addPrefix(placementIn, kGiftPrefix);
    if (isDisableAds(2)) return false;
    for (const AdsRef& r : listStepShowGiftCircle)
        if (AdsBase* a = r.get(); a && a->getGiftLoaded(placement) > 0) return true;
    if (!isAll && !listStepShowGiftCircle.empty()) return false;
    for (const AdsRef& r : listStepShowGiftRe)
        if (AdsBase* a = r.get(); a && a->getGiftLoaded(placement) > 0) return true;
    return false;
}

}  // namespace davazi::sdk
