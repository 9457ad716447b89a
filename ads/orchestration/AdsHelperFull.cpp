// Interstitial pipeline of the ads hub: the show gates, the show waterfall with
// its image sources, the relay of the show's states to the caller, the
// missing-callback watchdog, the hand-over to the second interstitial, and the
// preload walk over the same network lists.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "ads/orchestration/AdsHelper.h"
#include "foundation/GameHelper.h"
#include "foundation/SaturatingInt.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "sdk_hub/AdjustHelper.h"
#include "sdk_hub/AnalyticCommonParam.h"
#include "sdk_hub/FIRhelper.h"
#include "sdk_hub/LogEventApi.h"
#include "sdk_hub/SDKManager.h"

namespace davazi::sdk {

using platform::PlayerPrefs;

namespace {

constexpr const char* kSplash = "full_splash";
constexpr std::int64_t kSplashGapMillis = 5000;
constexpr float kMissCallbackSeconds = 3.0f;

std::int64_t nowMillis() { return GameHelper::CurrentTimeMilisReal(); }

// Whole seconds of a millisecond time, narrowed to the store's 32 bits.
std::int32_t toSeconds32(std::int64_t millis) {
    // Clamped because a plain cast would not keep the value: 3000000000 s is stored as 2147483647.
    const std::int64_t s = millis / 1000;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(s, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

bool contains(const std::vector<std::int32_t>& list, int id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

bool noConnection() {
    return platform::Application::internetReachability() == platform::NetworkReachability::NotReachable;
}

// Without an SDKManager the count is 0, so a fullSessionStart above 0 keeps interstitials back.
std::int32_t sessionCount() { return SDKManager::Instance ? SDKManager::Instance->counSessionGame : 0; }

// Every-N spacing for a level: the first matching level interval, else the default.
int numOverFor(const ObjectAdsCf& cf, int level) {
    // Both ends are included, unlike the collapsible's intervals in showBannerCollapse. With
    // entries 1 to 10 at 3 and 10 to 20 at 2, level 10 gives 3, as the first match wins.
    for (const IntervalLevelShowfull& it : cf.fullListIntervalShow)
        if (it.startlevel <= level && level <= it.endLevel) return it.deltal4Show;
    return cf.fullDefaultNumover;
}

// The first-open time is reset to now whenever it does not lie in the past.
void resetOpenTimeIfNotPast(AdsHelper& hub, std::int64_t now, std::int64_t elapsed) {
    // If the device clock is set back, elapsed turns negative, and the start-time gate would stay
    // shut until the clock caught up. The caller's elapsed is a copy, so the check under way still
    // uses the old value. loadFull4ThisTurn passes twice the elapsed time, which has the same
    // sign.
    if (elapsed > 0) return;
    hub.timeOpenGame = now;
    PlayerPrefs::SetInt("mem_topen_game", toSeconds32(now));
}

// The network lists of the waterfall for a level: the level step entry's when it
// has a circle list, else the configuration's.
struct FullLists {
    // Pointers into the configuration or a step entry, not copies: they hold while those lists
    // stay unchanged, so fetch them anew instead of keeping them across calls.
    const std::vector<std::int32_t>* circle;
    const std::vector<std::int32_t>* re;
};

FullLists listsFor(const ObjectAdsCf& cf, const StepLevelShowfull* slvf) {
    // The lists switch as a pair: an entry with just a fallback list is ignored, and one with just
    // a circle list leaves the fallback empty.
    if (slvf && !slvf->fullStepShowCircle.empty()) return {&slvf->fullStepShowCircle, &slvf->fullStepShowRe};
    return {&cf.fullStepShowCircle, &cf.fullStepShowRe};
}

// Tells the running show's watcher (see `_cbFullShowWatch`).
void tellWatch(AdsHelper& hub, AD_State state) {
    AdCallBack cb = hub._cbFullShowWatch;  // the target may replace the stored callback
    if (cb) cb(state);
}

// The request a show callback belongs to: its caller and flags.
struct ShowRequest {
    std::string placement;
    bool isShowOnPlaying = false;
    bool isShowLoad = false;
    bool ischecknumover = false;
    bool isAllowShow2 = false;
    bool mayHandOver = false;  // waterfall sources may hand over to a second interstitial
    // Every state of this show goes here, whatever later requests store in _cbFullShow.
    AdCallBack caller;
};

// The callback given to the adapter of an interstitial show.
AdCallBack makeShowCallback(AdsHelper& self, ShowRequest req) {
    return [hubRef = self.handle<AdsHelper>(), req = std::move(req)](AD_State state) {
        AdsHelper* hub = hubRef.get();
        if (!hub) return;
        if (state == AD_State::AD_SHOW_FAIL || state == AD_State::AD_CLOSE) {
            if (state == AD_State::AD_CLOSE) hub->noteFullScreenClosed();
            hub->setIsAdsShowing(false);
            // The end has arrived, so the watchdog and the app-switch checks must find the show
            // settled; otherwise they would report a missing callback as well.
            hub->isFullCallMissCB = true;
            hub->statuschekAdsFullErr = 0;
            SDKManager::closeWaitShowFull();
            // Called without its callback part: it hides the backdrop and stamps tFullShow, so the
            // gap to the next interstitial runs from the close and not from the start.
            hub->onclickCloseFullGift(false, true, false);
            const int type2 = hub->currConfig.full2TypeShow;
            if (req.mayHandOver && req.isAllowShow2 && (type2 == 1 || type2 == 3) && req.placement != kSplash) {
                // The second interstitial reports its own end to this show's caller.
                if (hub->showFull2(req.placement, hub->levelCurr4Full, req.isShowOnPlaying, req.isShowLoad,
                                   req.ischecknumover, req.caller))
                    return;
            }
        } else if (state == AD_State::AD_SHOW) {
            if (platform::GameObject* bg = hub->bgFullGift.get()) bg->SetActive(false);
            SDKManager::closeWaitShowFull();
        }
        if (req.caller) req.caller(state);
    };
}

// Asks `a` to show (native full-screen or interstitial). A refused show changes
// nothing; an accepted one takes one from the daily count and runs the show-start
// steps and the show events.
bool showOn(AdsHelper& hub, AdsBase& a, bool native, const std::string& placement, bool isShowLoad,
            const AdCallBack& cb) {
    const bool accepted = native ? a.showNativeFull(placement, cb) : a.showFull(placement, cb);
    if (!accepted) return false;
    hub.subCountShowFull();
    hub.tFullShow = hub.markShowStart(0);
    // The wait begun here is closed by the show callback on AD_SHOW, or at the end if the ad did
    // not appear.
    if (isShowLoad) SDKManager::showWait4ShowFull();
    FIRhelper::logEvent("show_ads_full");
    if (native) FIRhelper::logEvent("show_ads_full_native");
    if (placement == kSplash) FIRhelper::logEvent("show_ads_full_open");
    return true;
}

}  // namespace

// ---------------------------------------------------------------- show request

bool AdsHelper::showFull(const std::string& placement0, int level, int typeShowImg, bool isShowOnPlaying,
                         bool isShowLoad, bool ischecknumover, AdCallBack cb, bool isCheckDeltaTime,
                         bool isAllowShow2) {
    const std::string placement = addPrefix(placement0, "full_");
    if (isRemoveAds(0) || isNoAdsTime() || isRemoveAdsInterval() || isDisableAds(1)) return false;
    if (isShowOnPlaying && currConfig.fullShowPlaying != 1) return false;
    if (checkBusyShowing()) return false;
    const bool splash = placement == kSplash;
    if (!splash && ischecknumover) {
        // Counts requests, refused ones included. With a spacing of 3 the first two are turned
        // away and the third goes on. If that one shows nothing, the count is kept and the next
        // request passes at once; countFullShown sets it back to 0.
        deltaloverCountFull = saturatingIncrement(deltaloverCountFull);
        if (deltaloverCountFull < numOverFor(currConfig, level)) return false;
    }
    if (idxFullShowCircle >= static_cast<int>(currConfig.fullStepShowCircle.size())) idxFullShowCircle = 0;

    // 1 means show, 2 means too soon after the last one and leads to a preload, while 0 and -1
    // lead to neither.
    const int r = checkShowFull(placement, splash, level, isCheckDeltaTime);
    if (r == 1) {
        FIRhelper::logEvent("show_ads_full_call");
        if (splash) FIRhelper::logEvent("show_ads_full_open_call");
        // Stored before the walk, because showFullCircle copies it into the request, so that the
        // adapter's callback keeps its own caller.
        _cbFullShow = std::move(cb);
        fullIsloadWhenErr = true;
        levelCurr4Full = level;
        const StepLevelShowfull* slvf = currConfig.GetStepLevelShowfull(level);
        if (showFullCircle(placement, typeShowImg, slvf, isShowOnPlaying, isShowLoad, ischecknumover,
                           isAllowShow2)) {
            countFullShown(placement, _cbFullShow);
            return true;
        }
        if (noConnection()) FIRhelper::logEvent("show_ads_full_fail_not_con");
        // The caller learns of the failure from the return value, so the stored callback is
        // dropped before the preload begins.
        _cbFullShow = nullptr;
    }
    if (r == 1 || r == 2) loadFull4ThisTurn(placement, splash, level, ischecknumover, nullptr);
    return false;
}

void AdsHelper::countFullShown(const std::string& placement, AdCallBack watch) {
    deltaloverCountFull = 0;
    // Arms the watchdog and the app-switch checks: they may report a miss while this is false, and
    // the end of the show sets it to true.
    isFullCallMissCB = false;
    _cbFullShowWatch = std::move(watch);
    const int points = saturatingIncrement(PlayerPrefs::GetInt("count_full_4_point", 0));
    PlayerPrefs::SetInt("count_full_4_point", points);
    AnalyticCommonParam::countShowAdsFull(points);
    checkLogVipAds();
    AdjustHelper::LogEvent(AdjustEventName::AdsFull);
    AdjustHelper::LogEvent(AdjustEventName::AdsTotal);
    Myapi::LogEventApi::Instance().LogAds(Myapi::AdsTypeLog::Interstitial, placement);
    // One watchdog per show: a check still pending from an earlier show would
    // report a miss for this one too early.
    CancelInvoke("waitCheckCbFullErr");
    Invoke("waitCheckCbFullErr", kMissCallbackSeconds);
    if (!CBShowFullGift.empty()) CBShowFullGift.raise(1);
}

int AdsHelper::checkShowFull(const std::string& placement, bool isSplash, int level, bool isCheckDeltaTIme) {
    const std::int64_t now = nowMillis();
    // A splash show skips the session, level, start-time and daily limits and asks just for more
    // than 5 s since the tFullShow stamp.
    if (isSplash) return now - tFullShow > kSplashGapMillis ? 1 : 0;
    const std::int64_t elapsed = now - timeOpenGame;
    resetOpenTimeIfNotPast(*this, now, elapsed);
    if (sessionCount() < currConfig.fullSessionStart || level < currConfig.fullLevelStart) return 0;
    if (elapsed < currConfig.fullTimeStart) return 0;
    if (countFullShowOfDay <= 0) return -1;
    if (!isCheckDeltaTIme) return 1;
    // With fullDeltalTimeCurr 30000 and the last stamp at 100000, a request at 120000 gives 2 and
    // one at 130000 gives 1.
    return now - tFullShow < static_cast<std::int64_t>(fullDeltalTimeCurr) ? 2 : 1;
}

// ---------------------------------------------------------------- show walk

bool AdsHelper::showFullCircle(const std::string& placement, int typeShowImg, const StepLevelShowfull* slvf,
                               bool isShowOnPlaying, bool isShowLoad, bool ischecknumover, bool isAllowShow2) {
    setIsAdsShowing(false);
    int t = typeShowImg;
    // A negative type leaves the choice to the placement's rule: flagShow 1 gives 0, the
    // waterfall; 2 gives 1, the lower AdMob adapter; 3 gives 2, the native format. Without a rule
    // the waterfall is used.
    if (t < 0) {
        const AdCfPlacement* rule = getCfAdsPlacement(placement, 0);
        t = (rule && rule->flagShow >= 2) ? rule->flagShow - 1 : 0;
    }
    ShowRequest req{placement, isShowOnPlaying, isShowLoad, ischecknumover, isAllowShow2, false, _cbFullShow};

    AdsBase* shownOn = nullptr;
    if (t == 1) {
        AdsBase* low = adsAdmobMyLower.get();
        // Types 1 and above are tied to a single source: if it has nothing loaded the request
        // fails, and the waterfall is not tried instead.
        if (!low || low->getFullLoaded(placement) < 1) return false;
        if (!showOn(*this, *low, false, placement, isShowLoad, makeShowCallback(*this, req))) return false;
        shownOn = low;
    } else if (t >= 2) {
        AdsBase* my = adsAdmobMy.get();
        if (!my || my->getNativeFullLoaded(placement) < 1) return false;
        if (!showOn(*this, *my, true, placement, isShowLoad, makeShowCallback(*this, req))) return false;
        shownOn = my;
    } else {
        // Copied, because the adapter calls made during the walk may reach back into the hub while
        // these lists are being read.
        std::vector<std::int32_t> circle = currConfig.fullStepShowCircle;
        std::vector<std::int32_t> re = currConfig.fullStepShowRe;
        if (slvf && !slvf->fullStepShowCircle.empty()) {
            circle = slvf->fullStepShowCircle;
            re = slvf->fullStepShowRe;
            if (slvf->startlevel != lvFullStepStart && slvf->endLevel != lvFullStepEnd) {
                lvFullStepStart = slvf->startlevel;
                lvFullStepEnd = slvf->endLevel;
                idxFullShowCircle = 0;
            }
        }
        req.mayHandOver = true;
        // Shows on `a` when its ad of the id's format is loaded and the adapter accepts.
        auto tryShow = [&](AdsBase* a, int id) {
            if (!a) return false;
            // Id 20 selects the native full-screen format of its adapter, so both the loaded check
            // and the show must use the native calls.
            const bool native = id == 20;
            const int loaded = native ? a->getNativeFullLoaded(placement) : a->getFullLoaded(placement);
            return loaded > 0 && showOn(*this, *a, native, placement, isShowLoad, makeShowCallback(*this, req));
        };

        const int n = static_cast<int>(circle.size());
        // At most one round of the circle. The position moves on before the try and is kept for
        // the next request: from position 1 of three entries with just entry 2 loaded, 1 is tried,
        // 2 is shown and the next walk begins at 0.
        for (int i = 0; i < n && !shownOn; ++i) {
            // showFull checks the position against the configuration's list, but a level's own
            // list may be shorter.
            if (idxFullShowCircle < 0 || idxFullShowCircle >= n) idxFullShowCircle = 0;
            const int id = circle[idxFullShowCircle];
            idxFullShowCircle = idxFullShowCircle + 1 >= n ? 0 : idxFullShowCircle + 1;
            AdsBase* a = getAdsFromId(id);
            if (tryShow(a, id)) {
                shownOn = a;
                break;
            }
            // A network with nothing to show is asked to load for a later request, without a
            // callback, so the preload walk is not affected. Id 6 is left out when the lists offer
            // another entry.
            if (!fullIsloadWhenErr || (id == 6 && (!re.empty() || n > 1))) continue;
            if (AdsBase* l = getAdsFromId(id)) {
                l->loadFull(placement, nullptr);
            } else {
                platform::Debug::LogError("mysdk: ads full helper showFullCircle fullIsloadWhenErr eeeeeeeeeeee");
            }
        }
        // The fallback list is tried in order from its head, with no saved position and no load
        // request for the networks that are not ready.
        for (std::size_t i = 0; i < re.size() && !shownOn; ++i) {
            AdsBase* a = getAdsFromId(re[i]);
            if (tryShow(a, re[i])) shownOn = a;
        }
        if (!shownOn) return false;
    }
    FIRhelper::logEvent("show_ads_full_" + std::to_string(shownOn->adsType));
    FIRhelper::logEvent("show_ads_total");
    logCountTotal();
    return true;
}

// ---------------------------------------------------------------- end of a show

void AdsHelper::onclickCloseFullGift(bool isCallCb, bool isFull, bool isFull2) {
    if (platform::GameObject* bg = bgFullGift.get()) bg->SetActive(false);
    const std::int64_t now = nowMillis();
    if (isFull) {
        tFullShow = now;
        // A second interstitial moves both times, so it also counts for the spacing of the first.
        if (isFull2) tFull2Show = now;
    } else {
        tGiftShow = now;
    }
    // The show callbacks stop here, since they report to their own caller. With isCallCb set, the
    // pending show is reported as failed.
    if (!isCallCb) return;
    setIsAdsShowing(false);
    if (typeFullGift == 1) {
        // Settled before the callback runs, which may itself request another show. The local copy
        // keeps the callable alive if that request replaces the stored one.
        statuschekAdsGiftErr = 0;
        isGiftCallMissCB = true;
        AdCallBack cb = _cbGiftShow;
        if (cb) cb(AD_State::AD_SHOW_FAIL);
    } else if (typeFullGift == 0) {
        statuschekAdsFullErr = 0;
        isFullCallMissCB = true;
        SDKManager::closeWaitShowFull();
        tellWatch(*this, AD_State::AD_SHOW_FAIL);
    }
}

void AdsHelper::waitCheckCbFullErr() {
    if (isFullCallMissCB) return;
    // Raised before the report, so that the app-switch checks do not report the same miss again.
    isFullCallMissCB = true;
    tellWatch(*this, AD_State::AD_SHOW_MISS_CB);
}

namespace {

// The app-switch checks: a watch in `status` reports a missing callback once.
void checkAppSwitch(AdsHelper& hub, int status) {
    // The status is used up even when the end has already arrived, so a later check does not act
    // on it again. The interstitial and the gift are examined independently of each other.
    if (hub.statuschekAdsFullErr == status) {
        hub.statuschekAdsFullErr = 0;
        if (!hub.isFullCallMissCB) {
            hub.isFullCallMissCB = true;
            tellWatch(hub, AD_State::AD_SHOW_MISS_CB);
        }
    }
    if (hub.statuschekAdsGiftErr == status) {
        hub.statuschekAdsGiftErr = 0;
        if (!hub.isGiftCallMissCB) {
            hub.isGiftCallMissCB = true;
            AdCallBack cb = hub._cbGiftShow;
            if (cb) cb(AD_State::AD_SHOW_MISS_CB);
        }
    }
}

}  // namespace

void AdsHelper::waitStatusAdsCloseErr() { checkAppSwitch(*this, 2); }

void AdsHelper::waitStatusAdsShowErr() { checkAppSwitch(*this, 1); }

// ---------------------------------------------------------------- preload

void AdsHelper::loadFull4ThisTurn(const std::string& placement0, bool isSplash, int level, bool ischecknumover,
                                  AdCallBack cb) {
    const std::string placement = addPrefix(placement0, "full_");
    // Before isinitCall is set the request is dropped without calling cb, whereas the guards below
    // answer AD_LOAD_FAIL.
    if (!isinitCall) return;
    // The walk's position, list and count are shared by all walks: a new request
    // resets them and replaces the caller, and an answer still due from an earlier
    // walk moves the new walk on.
    _cbFullLoad = nullptr;
    // The lambda lets the guards leave through fail, which answers cb directly. Once cb has moved
    // into _cbFullLoad, the walk does the answering.
    [&] {
        auto fail = [&cb] {
            if (cb) cb(AD_State::AD_LOAD_FAIL);
        };
        if (isRemoveAds(0) || isNoAdsTime() || isDisableAds(1)) return fail();
        // The count is tested as the next request would raise it, but is not stored. With a
        // spacing of 3, a count of 2 lets the preload go ahead and a count of 1 does not.
        if (!isSplash && ischecknumover && saturatingIncrement(deltaloverCountFull) < numOverFor(currConfig, level))
            return fail();
        // Twice the elapsed time: a preload may begin when half of fullTimeStart has passed.
        const std::int64_t now = nowMillis();
        // With fullTimeStart 60000, an app opened 30 s ago gives 60000 here and passes.
        const std::int64_t elapsed2 = 2 * (now - timeOpenGame);
        resetOpenTimeIfNotPast(*this, now, elapsed2);
        if (!isSplash && (sessionCount() < currConfig.fullSessionStart || level < currConfig.fullLevelStart ||
                          elapsed2 < currConfig.fullTimeStart))
            return fail();
        if (countFullShowOfDay <= 0) return fail();

        _cbFullLoad = std::move(cb);
        if (currConfig.fullStepShowCircle.empty() && currConfig.fullStepShowRe.empty()) initListFull();
        const int circleCount = static_cast<int>(currConfig.fullStepShowCircle.size());
        if (idxFullShowCircle >= circleCount) idxFullShowCircle = 0;
        if (circleCount > 0) {
            // Loading begins at the show walk's current position. idxFullLoad is a separate copy,
            // so the preload does not move the show rotation.
            idxFullLoad = idxFullShowCircle;
            stepFullLoad = 0;
            countFullLoad = circleCount;
        } else {
            idxFullLoad = 0;
            stepFullLoad = 1;
            countFullLoad = static_cast<int>(currConfig.fullStepShowRe.size());
        }

        const auto& circle = currConfig.fullStepShowCircle;
        const auto& re = currConfig.fullStepShowRe;
        auto listed = [&](const AdsBase* a) { return contains(circle, a->adsType) || contains(re, a->adsType); };
        // These loads run beside the walk: they pass no callback of it, so they neither move it on
        // nor answer the caller. An adapter named in neither list is left alone.
        if (AdsBase* my = adsAdmobMy.get(); my && listed(my)) {
            my->loadNativeFull(placement);
            if (isSplash) my->loadFull(placement, nullptr);
        }
        if (isSplash) {
            if (AdsBase* low = adsAdmobMyLower.get(); low && listed(low)) low->loadFull(placement, nullptr);
        }
        if (AdsBase* maxLow = adsApplovinMaxLow.get();
            maxLow && listed(maxLow) && maxLow->fullId.size() > 3 && currConfig.isLoadMaxLow == 1)
            maxLow->loadFull(placement, nullptr);

        loadFullCircle(placement, isSplash, level);

        const int type2 = currConfig.full2TypeShow;
        // The same types as for the hand-over in makeShowCallback, so a second ad can be ready by
        // the time the first one ends.
        if (level >= currConfig.full2LevelStart && (type2 == 1 || type2 == 3)) loadFull2(placement, level, nullptr);
    }();
}

void AdsHelper::loadFullCircle(const std::string& placement, bool isSplash, int lv) {
    auto fail = [this] {
        // Moved out and cleared before the call, because the callback may start a new preload that
        // stores its own _cbFullLoad, which must not be wiped afterwards.
        AdCallBack cb = std::move(_cbFullLoad);
        _cbFullLoad = nullptr;
        if (cb) cb(AD_State::AD_LOAD_FAIL);
    };
    while (true) {
        const FullLists lists = listsFor(currConfig, currConfig.GetStepLevelShowfull(lv));
        if (countFullLoad <= 0) return fail();
        const int p = idxFullLoad;
        level4ApplovinFull = lv;
        const std::vector<std::int32_t>& L = stepFullLoad == 1 ? *lists.re : *lists.circle;
        // Position and count advance before the adapter is asked, as it may answer at once and
        // re-enter this method. With a circle of two and one fallback entry, the count runs 2, 1,
        // then 1 for the fallback, then 0, where the walk fails.
        idxFullLoad = p + 1 >= static_cast<int>(L.size()) ? 0 : p + 1;
        --countFullLoad;
        if (countFullLoad <= 0 && stepFullLoad == 0) {
            stepFullLoad = 1;
            idxFullLoad = 0;
            countFullLoad = static_cast<int>(lists.re->size());
        }
        // The position may have been worked out against a list of another length than L. Out of
        // range, the walk ends as a failure instead of reading past the end.
        if (p < 0 || p >= static_cast<int>(L.size())) return fail();
        AdsBase* a = getAdsFromId(L[p]);
        if (!a) continue;
        a->loadFull(placement, [hubRef = handle<AdsHelper>(), placement, isSplash, lv](AD_State state) {
            AdsHelper* hub = hubRef.get();
            if (!hub) return;
            // The first success ends the walk and the remaining networks are not asked. Any other
            // state moves on to the next one.
            if (state == AD_State::AD_LOAD_OK) {
                AdCallBack cb = std::move(hub->_cbFullLoad);
                hub->_cbFullLoad = nullptr;
                if (cb) cb(AD_State::AD_LOAD_OK);
                return;
            }
            hub->loadFullCircle(placement, isSplash, lv);
        });
        return;
    }
}

// ---------------------------------------------------------------- queries

bool AdsHelper::isFull4Show(const std::string& placement0, bool /*isOpenAds*/, bool isAll) {
    const std::string placement = addPrefix(placement0, "full_");
    auto anyLoaded = [&](const std::vector<std::int32_t>& ids) {
        for (const std::int32_t id : ids)
            if (AdsBase* a = getAdsFromId(id); a && a->getFullLoaded(placement) > 0) return true;
        return false;
    };
    if (anyLoaded(currConfig.fullStepShowCircle)) return true;
    // Without isAll, the fallback list counts just when the circle is empty.
    if (!isAll && !currConfig.fullStepShowCircle.empty()) return false;
    return anyLoaded(currConfig.fullStepShowRe);
}

bool AdsHelper::hasFullLoaded(const std::string& placement0, bool incluseImg) {
    const std::string placement = addPrefix(placement0, "full_");
    for (const auto* ids : {&currConfig.fullStepShowCircle, &currConfig.fullStepShowRe}) {
        for (const std::int32_t id : *ids) {
            if (id == 10 && !incluseImg) continue;
            if (AdsBase* a = getAdsFromId(id); a && a->getFullLoaded(placement) > 0) return true;
        }
    }
    return false;
}

bool AdsHelper::checkFullWillShow(const std::string& placement0, bool isSplash, int level, bool isShowOnPlaying,
                                  bool ischecknumover) {
    const std::string placement = addPrefix(placement0, "full_");
    if (isRemoveAds(0) || isNoAdsTime() || isDisableAds(1)) return false;
    if (isShowOnPlaying && currConfig.fullShowPlaying != 1) return false;
    if (checkBusyShowing()) return false;
    // A forecast, so the counter is tested as this request would leave it but is not changed.
    if (!isSplash && ischecknumover && saturatingIncrement(deltaloverCountFull) < numOverFor(currConfig, level))
        return false;
    // The time since the last show is checked in any case, and a result of 2, too soon, counts as
    // no.
    return checkShowFull(placement, isSplash, level, true) == 1 && isFull4Show(placement, isSplash, true);
}

// Restarts the spacing without a show: checkShowFull measures both the splash gap and the normal
// delay from this stamp.
void AdsHelper::setTimeShowFull() { tFullShow = nowMillis(); }

}  // namespace davazi::sdk
