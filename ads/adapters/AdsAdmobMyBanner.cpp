// AdsAdmobMy: the normal, collapsible and rectangle banners, their reload
// routines and the per-frame banner timers.
#include <exception>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "ads/adapters/AdmobLoadWalk.h"
#include "ads/adapters/AdsAdmobMy.h"
#include "ads/bindings/admob/AdsAdmobMyBridge.h"
#include "ads/orchestration/AdsHelper.h"
#include "foundation/AdsProcessCB.h"
#include "foundation/SdkUtil.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "sdk_hub/FIRhelper.h"
#include "sdk_hub/SDKManager.h"

namespace davazi::sdk {

namespace {

constexpr int kMinPeriod = 5;  // a timer period counts from 5 s on

int typeOf(AdsAdmobMy::BannerKind kind) { return static_cast<int>(kind); }

// Integer division drops the rest, so 1999 ms gives 1; ages compared against timeReloadBanner are
// therefore in whole seconds.
std::int64_t nowSeconds() { return SdkUtil::CurrentTimeMilis() / 1000; }

using admobwalk::answerLoad;

// The first id of the ladder that has delivered a banner, or none.
std::shared_ptr<AdECPMItem> firstLoadedId(const AdPlacementBanner& r) {
    // List order decides, not load time: if ids 0 and 2 both hold a banner, id 0 is returned. Null
    // entries are skipped, and an empty list gives null.
    for (const auto& item : r.adECPM.list)
        if (item && item->isLoaded) return item;
    return nullptr;
}

bool anyIdLoaded(const AdPlacementBanner& r) { return firstLoadedId(r) != nullptr; }

}  // namespace

// Rect leaves the switch and is returned at the end, so every path yields a reference. The kind
// picks one of three separate dictionaries, so the same placement name can exist once per kind.
AdsBase::PlacementDic<AdPlacementBanner>& AdsAdmobMy::dicOf(BannerKind kind) {
    switch (kind) {
        case BannerKind::Normal: return dicPLBanner;
        case BannerKind::Collapse: return dicPLCl;
        case BannerKind::Rect: break;
    }
    return dicPLRect;
}

// Returned by reference because callers write through it: onBannerLoadedKind clears it on a
// successful load, and onBannerFailedKind hands it to nextId for changing.
bool& AdsAdmobMy::flagOf(BannerKind kind) {
    switch (kind) {
        case BannerKind::Normal: return bnnmisnew;
        case BannerKind::Collapse: return bnclisnew;
        case BannerKind::Rect: break;
    }
    return bnrectisnew;
}

// Looks the name up as given and returns null when it is unknown, which makes the plugin events
// for that name end without any effect.
std::shared_ptr<AdPlacementBanner> AdsAdmobMy::exact(BannerKind kind, const std::string& placement) {
    auto& dic = dicOf(kind);
    auto it = dic.find(placement);
    return it == dic.end() ? nullptr : it->second;
}

// Ends a load cycle in two steps: isLoading drops at once, while the answer to the waiting
// callback goes through the queue. A caller that starts a failing load therefore gets control back
// before its callback runs.
void AdsAdmobMy::failBannerCycleLater(BannerKind kind, const std::shared_ptr<AdPlacementBanner>& record,
                                      bool reportToHub) {
    record->isLoading = false;
    // The queued task must not keep the record alive. If the record or the adapter is gone by the
    // time it runs, the task ends without answering.
    std::weak_ptr<AdPlacementBanner> weak = record;
    AdsProcessCB::Enqueue([self = handle<AdsAdmobMy>(), weak, kind, reportToHub] {
        AdsAdmobMy* me = self.get();
        auto rec = weak.lock();
        if (!me || !rec) return;
        answerLoad(*rec, AD_State::AD_LOAD_FAIL);
        // The false case comes from a high-priority request that has used up its ids: the callback
        // still hears of the failure, but the hub does not.
        if (!reportToHub) return;
        if (kind == BannerKind::Normal) {
            // For a rectangle neither branch applies, so its failure ends with the callback. For a
            // collapsible banner the fallback is skipped while isShowingCollapse is true, so a
            // failed refresh does not remove a banner that is already up.
            if (AdsHelper* h = me->hub()) h->onBannerLoadFail(me->adsType);
        } else if (kind == BannerKind::Collapse && !me->isShowingCollapse) {
            // The normal default banner takes the collapsible banner's place.
            if (AdsHelper* h = me->hub()) {
                h->hideBannerCollapse(false);
                h->showBanner(PLBnDefault, static_cast<AD_BANNER_POS>(rec->posBanner), h->bnOrien, false,
                              me->bnClWidth, me->bnClDxCenter);
            }
        }
    });
}

// Sends one request, for the id at idxCurrEcpm. The result arrives later in onBannerLoadedKind or
// onBannerFailedKind, and the latter calls back into this method for the next id, so one cycle can
// pass through here several times.
void AdsAdmobMy::bannerLoadStep(BannerKind kind, const std::string& placement, bool) {
    auto r = getPlBanner(placement, typeOf(kind));
    if (!r) return;
    AdECPMs& ids = r->adECPM;
    if (kind == BannerKind::Normal) r->isAdHigh = false;
    if (ids.list.empty()) {
        platform::Debug::Log(fmt::format("mysdk: ads bn admobmy {} has no ad-unit id", r->placement));
        failBannerCycleLater(kind, r, true);
        return;
    }
    // Brings a stale index back into range before it is used: with three ids, an index of 3 or -1
    // becomes 0. The empty list has to be ruled out first, since even 0 would be invalid there.
    if (ids.idxCurrEcpm < 0 || ids.idxCurrEcpm >= static_cast<int>(ids.list.size())) ids.idxCurrEcpm = 0;
    const auto& item = ids.list[ids.idxCurrEcpm];
    if (kind == BannerKind::Normal) {
        // The high-priority ids are the front of the list up to and including idxHighPriority.
        // With a value of 1, ids 0 and 1 count as high and id 2 does not.
        r->isAdHigh = ids.idxCurrEcpm <= ids.idxHighPriority;
    } else {
        // Drops the stamp of the previous banner. The load event writes a new one if the banner is
        // being shown at that moment; otherwise it stays 0 and the next show measures the age from
        // 0.
        item->timeShow = 0;
    }
    r->isLoading = true;
    // This clears the flag of the record, not the isLoaded flags of its ids, so a show during the
    // reload can still find a banner that an earlier load delivered.
    r->isloaded = false;
    AdsAdmobMyBridge* bridge = AdsAdmobMyBridge::Instance();
    if (!bridge) {
        platform::Debug::LogWarning("mysdk: ads admobmy no plugin bridge, banner load failed");
        // isLoading was set just above; without this call it would stay true and loadBannerKind
        // would turn away every later request for the record.
        failBannerCycleLater(kind, r, true);
        return;
    }
    // An exception from the plugin becomes an ordinary failed cycle, so the record leaves the
    // loading state and the callback gets its answer. The remaining ids are not tried in this
    // case.
    try {
        switch (kind) {
            case BannerKind::Normal: bridge->loadBanner(placement, bnIsCl, item->adsId); break;
            case BannerKind::Collapse: bridge->loadBannerCl(placement, item->adsId); break;
            case BannerKind::Rect: bridge->loadBannerRect(placement, item->adsId); break;
        }
    } catch (const std::exception& e) {
        platform::Debug::LogWarning(std::string("mysdk: ads bn admobmy load failed in the plugin: ") + e.what());
        failBannerCycleLater(kind, r, true);
    }
}

void AdsAdmobMy::onBannerLoadedKind(BannerKind kind, const std::string& placement) {
    auto r = exact(kind, placement);
    if (!r) return;
    // Arms the open counter: OnBannerClOpen counts an opening while this is 1, and a click sets it
    // to 2 until the next load event.
    if (kind == BannerKind::Collapse) statusShowCl = 1;
    AdECPMs& ids = r->adECPM;
    // A load event that arrives when no load is pending skips the id flags, stamps and timers, but
    // still marks the record as loaded and answers below.
    if (r->isLoading) {
        flagOf(kind) = false;
        if (ids.idxCurrEcpm >= 0 && ids.idxCurrEcpm < static_cast<int>(ids.list.size())) {
            const auto& item = ids.list[ids.idxCurrEcpm];
            item->isLoaded = true;
            // The reload timer and the time stamps start at display, not at load. A banner loaded
            // ahead of its show keeps its timer as it was.
            if (r->isShow) {
                switch (kind) {
                    case BannerKind::Normal: tShowBannerNm = 0; break;
                    case BannerKind::Collapse:
                        tShowBannerCl = 0;
                        // Starts the change countdown if it is stopped and leaves a running one
                        // alone: -1 becomes 0, while 12 stays 12. A reload thus does not put off
                        // the change to the normal banner.
                        if (tChangeCl2Nm < 0) tChangeCl2Nm = 0;
                        isShowingCollapse = true;
                        break;
                    case BannerKind::Rect: tShowBannerRect = 0; break;
                }
                item->timeShow = nowSeconds();
                item->time4Count = item->timeShow;
                item->countTimeShow = 0;
            }
        }
    }
    // The record is settled before answerLoad, so a callback that asks for another load finds
    // isLoading false and is not turned away.
    r->countLoad = 0;
    r->isLoading = false;
    r->isloaded = true;
    AdsHelper* h = hub();
    if (kind == BannerKind::Normal && r->isShow && h && h->bnCurrShow == adsType) h->hideOtherBanner(adsType);
    answerLoad(*r, AD_State::AD_LOAD_OK);
    // The hub is fetched again because the answer just above may run callback code, and h was read
    // before it.
    if (kind != BannerKind::Rect && (h = hub())) h->onBannerLoadOk(adsType);
}

// Walks down the id list on failure. With three ids, a failure at index 0 or 1 moves on through
// nextId and requests again, and a failure at index 2 ends the cycle. An event for a record that
// is not loading is dropped.
void AdsAdmobMy::onBannerFailedKind(BannerKind kind, const std::string& placement) {
    auto r = exact(kind, placement);
    if (!r || !r->isLoading) return;
    AdECPMs& ids = r->adECPM;
    const int last = static_cast<int>(ids.list.size()) - 1;
    if (ids.idxCurrEcpm < last) {
        admobwalk::nextId(ids, flagOf(kind));
        // Example: with idxHighPriority 0, id 0 fails and nextId moves the index to 1. Since 0 <
        // 1, the cycle ends here and id 1 is not requested.
        if (kind == BannerKind::Normal && isShowHighPriorityBanner && ids.idxHighPriority < ids.idxCurrEcpm) {
            // Only the high-priority ids were asked for, and they are used up.
            ids.idxCurrEcpm = 0;
            failBannerCycleLater(kind, r, false);
            return;
        }
        bannerLoadStep(kind, placement, false);
        return;
    }
    failBannerCycleLater(kind, r, true);
}

// The event is handed over to the queue, so the SDK manager and statusShowCl are touched when the
// queue runs and not inside the plugin's call. The click is counted even if the adapter is gone by
// then.
void AdsAdmobMy::clickLater(bool collapsible) {
    AdsProcessCB::EnqueueFromAnyThread([self = handle<AdsAdmobMy>(), collapsible] {
        if (SDKManager::Instance) SDKManager::Instance->onClickAd();
        if (AdsAdmobMy* me = self.get(); me && collapsible) me->statusShowCl = 2;
    });
}

// A negative value means stopped, and 0 or more is the time counted so far. Callers write through
// the reference to stop a timer.
float& AdsAdmobMy::timerOf(BannerKind kind) {
    switch (kind) {
        case BannerKind::Normal: return tShowBannerNm;
        case BannerKind::Collapse: return tShowBannerCl;
        case BannerKind::Rect: break;
    }
    return tShowBannerRect;
}

void AdsAdmobMy::tryLoadKind(BannerKind kind, const std::string& placement) {
    switch (kind) {
        case BannerKind::Normal: tryLoadBanner(placement); return;
        case BannerKind::Collapse: tryLoadCollapseBanner(placement); return;
        case BannerKind::Rect: tryLoadRectBanner(placement); return;
    }
}

// Starts a load from the first id. An unknown placement is answered with a failure at once; other
// outcomes reach the callback through the record when the cycle ends.
void AdsAdmobMy::loadBannerKind(BannerKind kind, const std::string& placement, AdCallBack cb, bool isCollapse) {
    auto r = getPlBanner(placement, typeOf(kind));
    if (!r) {
        if (cb) cb(AD_State::AD_LOAD_FAIL);
        return;
    }
    // The record holds one callback, so a request made during a load replaces the one stored
    // before it. This must come before the isLoading check for the new caller to get the result of
    // the running load.
    r->cbLoad = std::move(cb);
    if (kind == BannerKind::Normal) bnIsCl = isCollapse;
    if (r->isLoading) return;
    r->countLoad = 0;
    r->adECPM.idxCurrEcpm = 0;
    if (kind == BannerKind::Normal) {
        // The normal banner sends the asked name; the others send their record's.
        tryLoadBanner(placement);
        return;
    }
    // Stops the reload timer so that Update does not start a second load for the same kind while
    // this one runs.
    timerOf(kind) = -1;
    tryLoadKind(kind, r->placement);
}

// Reloads a banner after a short pause. The placement is taken by value because the routine
// outlives the call, and a reference to a member such as bnPlCurrShow could read a different name
// after the wait.
platform::Routine AdsAdmobMy::waitLoadNextBannerKind(BannerKind kind, std::string placement) {
    auto r = getPlBanner(placement, typeOf(kind));
    if (!r) co_return;
    // Set before the wait, so a loadBannerKind call during the 0.1 s stores its callback and
    // returns instead of sending a second request.
    r->isLoading = true;
    timerOf(kind) = -1;
    co_await platform::WaitForSeconds{0.1f};
    if (kind == BannerKind::Normal) r->countLoad = 0;
    r->adECPM.idxCurrEcpm = 0;
    tryLoadKind(kind, kind == BannerKind::Rect ? placement : r->placement);
}

// Covers all placements of the kind, not just the current one. Clearing isRealShow also holds the
// timers in Update that depend on it. With unload set, the record no longer counts as loaded
// either.
void AdsAdmobMy::forgetBannerShows(BannerKind kind, bool unload) {
    for (auto& [name, r] : dicOf(kind)) {
        if (!r) continue;
        if (unload) r->isloaded = false;
        r->isShow = false;
        r->isRealShow = false;
    }
}

// ---------------------------------------------------------------- normal banner

void AdsAdmobMy::tryLoadBanner(const std::string& placement) { bannerLoadStep(BannerKind::Normal, placement, false); }

void AdsAdmobMy::loadBanner(const std::string& placement, bool isCollapse, AdCallBack cb) {
    loadBannerKind(BannerKind::Normal, placement, std::move(cb), isCollapse);
}

// Returns true when an id already holds a banner, with AD_SHOW given to the callback. Returns
// false for an unknown placement and while a load is still needed or running; the callback then
// gets the load result.
bool AdsAdmobMy::showBanner(const std::string& placement, bool isCollapse, int pos, int width, AdCallBack cb,
                            float dxCenter, bool highP) {
    auto r = getPlBanner(placement, 0);
    if (!r) {
        if (cb) cb(AD_State::AD_LOAD_FAIL);
        return false;
    }
    bnPlCurrShow = r->placement;
    isShowHighPriorityBanner = highP;
    // Must be set before any load starts: onBannerLoadedKind reads it to decide whether to start
    // the timer and hide the other banners.
    r->isShow = true;
    r->posBanner = pos;
    bnIsCl = isCollapse;
    bnWidth = width;
    bnDxCenter = dxCenter;
    AdsHelper* h = hub();
    const int orien = static_cast<int>(h ? h->bnOrien : App_Open_ad_Orien{});
    AdsAdmobMyBridge* bridge = AdsAdmobMyBridge::Instance();
    auto send = [&] {
        if (bridge) bridge->showBanner(r->placement, isCollapse, r->posBanner, width, orien, dxCenter);
    };
    if (r->isLoading) {
        r->cbLoad = std::move(cb);
        send();
        // Other banners give way here if an earlier load left something to show. Otherwise they
        // stay up until the load event hides them.
        if (anyIdLoaded(*r) && h) h->hideOtherBanner(adsType);
        return false;
    }
    bnnmisnew = false;
    const std::int64_t now = nowSeconds();
    r->adECPM.idxCurrEcpm = 0;
    if (auto item = firstLoadedId(*r)) {
        send();
        if (h) h->hideOtherBanner(adsType);
        // An old banner is shown anyway and refreshed behind it. With timeReloadBanner at 30 and a
        // stamp of 1000, a show at 1029 keeps the banner and one at 1030 reloads it.
        if (h && now - item->timeShow >= h->currConfig.timeReloadBanner)
            StartCoroutine(waitLoadNextBannerKind(BannerKind::Normal, r->placement));
        if (cb) cb(AD_State::AD_SHOW);
        return true;
    }
    // The show request goes out before the load, so the plugin already has position, width and
    // orientation when the banner arrives.
    send();
    loadBanner(r->placement, isCollapse, std::move(cb));
    return false;
}

void AdsAdmobMy::hideBanner() {
    forgetBannerShows(BannerKind::Normal, false);
    if (AdsAdmobMyBridge* bridge = AdsAdmobMyBridge::Instance()) bridge->hideBanner();
}

// Differs from hideBanner in also clearing the loaded flag of each record; the plugin receives the
// same hide call.
void AdsAdmobMy::destroyBanner() {
    forgetBannerShows(BannerKind::Normal, true);
    if (AdsAdmobMyBridge* bridge = AdsAdmobMyBridge::Instance()) bridge->hideBanner();
}

void AdsAdmobMy::OnBannerAdLoadedEvent(const std::string& p, const std::string&) {
    onBannerLoadedKind(BannerKind::Normal, p);
}
void AdsAdmobMy::OnBannerAdLoadFailedEvent(const std::string& p, const std::string&, const std::string&) {
    onBannerFailedKind(BannerKind::Normal, p);
}
void AdsAdmobMy::OnBannerClick(const std::string&, const std::string&) { clickLater(false); }
// The shared event counts banners of all three kinds together, and the second name tells them
// apart. The other kinds' paid handlers follow the same pattern.
void AdsAdmobMy::OnBannerAdPaidEvent(const std::string&, const std::string& adsId, std::int32_t precisionType,
                                     const std::string& currencyCode, std::int64_t valueMicros) {
    FIRhelper::logEventAdsPaidAdmob(0, adsId, precisionType, currencyCode, valueMicros);
    FIRhelper::logEvent("show_ads_banner");
    FIRhelper::logEvent("show_ads_banner_nm");
}

// ---------------------------------------------------------------- collapsible banner

void AdsAdmobMy::tryLoadCollapseBanner(const std::string& placement) {
    bannerLoadStep(BannerKind::Collapse, placement, false);
}

void AdsAdmobMy::loadCollapseBanner(const std::string& placement, AdCallBack cb) {
    loadBannerKind(BannerKind::Collapse, placement, std::move(cb), false);
}

// Works like showBanner, but also prepares the later change to a normal banner: plBnReplace is
// kept in bnPlCurrShow as the placement that replaceCollapseBy will show.
bool AdsAdmobMy::showCollapseBanner(const std::string& placement, const std::string& plBnReplace, int pos, int width,
                                    float dxCenter, AdCallBack cb) {
    auto r = getPlBanner(placement, 1);
    if (!r) {
        if (cb) cb(AD_State::AD_LOAD_FAIL);
        return false;
    }
    bnPlCurrShow = plBnReplace;
    clPlCurrShow = placement;
    r->posBanner = pos;
    r->isShow = true;
    bnClWidth = width;
    bnClDxCenter = dxCenter;
    AdsHelper* h = hub();
    // Reset first so that a rule from an earlier placement does not carry over. With 1, closing
    // the banner can restart the reload timer; with 2, the normal banner takes its place on close
    // or when the countdown ends; -1 does neither.
    flagChangecl2Nm = -1;
    if (h) {
        if (AdCfPlacement* rule = h->getCfAdsPlacement(r->placement, -1)) flagChangecl2Nm = rule->flagShow;
    }
    const int orien = static_cast<int>(h ? h->bnOrien : App_Open_ad_Orien{});
    AdsAdmobMyBridge* bridge = AdsAdmobMyBridge::Instance();
    auto send = [&] {
        if (bridge) bridge->showBannerCl(r->placement, r->posBanner, width, orien, dxCenter);
    };
    if (r->isLoading) {
        r->cbLoad = std::move(cb);
        if (anyIdLoaded(*r)) {
            // A banner from an earlier load counts as showing, which keeps failBannerCycleLater
            // from putting the default banner in its place if the running load fails.
            isShowingCollapse = true;
            // A new show restarts a countdown that has begun, so 7 becomes 0, but it leaves a
            // stopped one at -1. Starting it is left to the load event.
            if (tChangeCl2Nm > 0) tChangeCl2Nm = 0;
        }
        send();
        return false;
    }
    bnclisnew = false;
    const std::int64_t now = nowSeconds();
    r->adECPM.idxCurrEcpm = 0;
    if (auto item = firstLoadedId(*r)) {
        isShowingCollapse = true;
        send();
        if (h && now - item->timeShow >= h->currConfig.timeReloadBanner)
            StartCoroutine(waitLoadNextBannerKind(BannerKind::Collapse, r->placement));
        if (cb) cb(AD_State::AD_SHOW);
        if (tChangeCl2Nm > 0) tChangeCl2Nm = 0;
        return true;
    }
    send();
    loadCollapseBanner(r->placement, std::move(cb));
    return false;
}

void AdsAdmobMy::hideCollapseBanner() {
    forgetBannerShows(BannerKind::Collapse, false);
    // With this false, a load that fails after the hide brings up the default normal banner
    // through failBannerCycleLater.
    isShowingCollapse = false;
    if (AdsAdmobMyBridge* bridge = AdsAdmobMyBridge::Instance()) bridge->hideBannerCl();
}

void AdsAdmobMy::destroyCollapseBanner() {
    forgetBannerShows(BannerKind::Collapse, true);
    isShowingCollapse = false;
    if (AdsAdmobMyBridge* bridge = AdsAdmobMyBridge::Instance()) bridge->destroyBannerCl();
}

// Both timers stop before the hub is asked for anything. Otherwise Update would find the countdown
// still past its limit and repeat the change on the next frame.
void AdsAdmobMy::replaceCollapseBy(const std::string& placement, int location) {
    tShowBannerCl = -1;
    tChangeCl2Nm = -1;
    AdsHelper* h = hub();
    if (!h) return;
    // The collapsible banner is hidden first, then the normal one is shown with the width and
    // offset of the last collapsible show.
    h->hideBannerCollapse(false);
    h->showBanner(placement, static_cast<AD_BANNER_POS>(location), h->bnOrien, false, bnClWidth, bnClDxCenter);
}

void AdsAdmobMy::OnBannerClAdLoadedEvent(const std::string& p, const std::string&) {
    onBannerLoadedKind(BannerKind::Collapse, p);
}
void AdsAdmobMy::OnBannerClAdLoadFailedEvent(const std::string& p, const std::string&, const std::string&) {
    onBannerFailedKind(BannerKind::Collapse, p);
}

// The expanded mark is set on every opening, but the counter and the log depend on statusShowCl
// being 1, so an opening after a click is not counted.
void AdsAdmobMy::OnBannerClOpen(const std::string&, const std::string&) {
    if (AdsHelper* h = hub()) h->isBannerClExpand = true;
    if (statusShowCl != 1) return;
    ++StatusClViewShow;
    AdsHelper* h = hub();
    // With reload type 0 the timer stands still while the banner is open; OnBannerClClose starts
    // it again from 0.
    if (h && h->currConfig.typeAutoReloadBannerCl == 0) tShowBannerCl = -1;
    FIRhelper::logEvent("show_ads_banner_cletr");
}

void AdsAdmobMy::OnBannerClClose(const std::string& placement, const std::string&) {
    auto r = exact(BannerKind::Collapse, placement);
    if (!r) return;
    AdsHelper* h = hub();
    if (h) h->isBannerClExpand = false;
    // A close can arrive for an opening that was not counted, so the guard keeps the counter from
    // going below 0.
    if (StatusClViewShow > 0) --StatusClViewShow;
    if (flagChangecl2Nm == 1) {
        // The timer waits for the last counted view: after two openings, the first close leaves 1
        // and does nothing, and the second leaves 0 and restarts it.
        if (h && h->currConfig.typeAutoReloadBannerCl == 0 && StatusClViewShow <= 0) tShowBannerCl = 0;
    } else if (flagChangecl2Nm == 2) {
        // Position 0 stays 0 and every other value becomes 1, so a banner at position 3 is
        // replaced by one at location 1.
        replaceCollapseBy(bnPlCurrShow, r->posBanner == 0 ? 0 : 1);
    }
}

void AdsAdmobMy::OnBannerClClick(const std::string&, const std::string&) { clickLater(true); }

void AdsAdmobMy::OnBannerClAdPaidEvent(const std::string&, const std::string& adsId, std::int32_t precisionType,
                                       const std::string& currencyCode, std::int64_t valueMicros) {
    FIRhelper::logEventAdsPaidAdmob(1, adsId, precisionType, currencyCode, valueMicros);
    FIRhelper::logEvent("show_ads_banner");
    FIRhelper::logEvent("show_ads_banner_cl");
}

// ---------------------------------------------------------------- rectangle banner

void AdsAdmobMy::tryLoadRectBanner(const std::string& placement) { bannerLoadStep(BannerKind::Rect, placement, false); }

void AdsAdmobMy::loadRectBanner(const std::string& placement, AdCallBack cb) {
    loadBannerKind(BannerKind::Rect, placement, std::move(cb), false);
}

// Follows the same path as the other two shows, but without an orientation, and it does not hide
// other banners. The hub is needed just for the age check, so without it a loaded rectangle is
// shown and not refreshed.
bool AdsAdmobMy::showRectBanner(const std::string& placement, int pos, float width, float dxCenter, float dyVertical,
                                AdCallBack cb) {
    auto r = getPlBanner(placement, 2);
    if (!r) {
        if (cb) cb(AD_State::AD_LOAD_FAIL);
        return false;
    }
    rectPlCurrShow = placement;
    r->posBanner = pos;
    r->isShow = true;
    bnRectDxCenter = dxCenter;
    bnRectDyVertical = dyVertical;
    bnRectWidth = width;
    AdsAdmobMyBridge* bridge = AdsAdmobMyBridge::Instance();
    auto send = [&] {
        if (bridge) bridge->showBannerRect(r->placement, r->posBanner, width, dxCenter, dyVertical);
    };
    if (r->isLoading) {
        r->cbLoad = std::move(cb);
        send();
        return false;
    }
    bnrectisnew = false;
    const std::int64_t now = nowSeconds();
    // The callback gets AD_SHOW at once on this path. A refresh started here does not take it
    // over, because the reload routine leaves the stored callback alone.
    if (auto item = firstLoadedId(*r)) {
        send();
        AdsHelper* h = hub();
        if (h && now - item->timeShow >= h->currConfig.timeReloadBanner)
            StartCoroutine(waitLoadNextBannerKind(BannerKind::Rect, r->placement));
        if (cb) cb(AD_State::AD_SHOW);
        return true;
    }
    send();
    loadRectBanner(r->placement, std::move(cb));
    return false;
}

void AdsAdmobMy::hideRectBanner() {
    forgetBannerShows(BannerKind::Rect, false);
    if (AdsAdmobMyBridge* bridge = AdsAdmobMyBridge::Instance()) bridge->hideBannerRect();
}

// As with the normal banner, the plugin gets a plain hide, and the loaded flags are cleared on top
// of it.
void AdsAdmobMy::destroyRectBanner() {
    forgetBannerShows(BannerKind::Rect, true);
    if (AdsAdmobMyBridge* bridge = AdsAdmobMyBridge::Instance()) bridge->hideBannerRect();
}

void AdsAdmobMy::OnBannerRectAdLoadedEvent(const std::string& p, const std::string&) {
    onBannerLoadedKind(BannerKind::Rect, p);
}
void AdsAdmobMy::OnBannerRectAdLoadFailedEvent(const std::string& p, const std::string&, const std::string&) {
    onBannerFailedKind(BannerKind::Rect, p);
}
void AdsAdmobMy::OnBannerRectClick(const std::string&, const std::string&) { clickLater(false); }
void AdsAdmobMy::OnBannerRectAdPaidEvent(const std::string&, const std::string& adsId, std::int32_t precisionType,
                                         const std::string& currencyCode, std::int64_t valueMicros) {
    FIRhelper::logEventAdsPaidAdmob(2, adsId, precisionType, currencyCode, valueMicros);
    FIRhelper::logEvent("show_ads_banner");
    FIRhelper::logEvent("show_ads_banner_rect");
}

// ---------------------------------------------------------------- per-frame timers

void AdsAdmobMy::Update() {
    AdsHelper* h = hub();
    if (!h) return;
    const ObjectAdsCf& cf = h->currConfig;
    const float step = platform::Time::deltaTime() * platform::Time::timeScale();
    // Yields the record only while it is marked as really shown. A timer behind this check pauses
    // with its value kept, and goes on from there once the mark returns.
    auto reallyShown = [this](const std::string& name, int type) {
        auto r = getPlBanner(name, type);
        return r && r->isRealShow ? r : nullptr;
    };
    // With a period of 30, the timer counts from 0, fires at 30 and drops to -1, and the next load
    // event during a show sets it back to 0. A configured period of 4 is under the minimum, so it
    // never counts.
    if (tShowBannerNm >= 0 && cf.timeAutoReloadBanner >= kMinPeriod && reallyShown(bnPlCurrShow, 0)) {
        tShowBannerNm += step;
        if (tShowBannerNm >= cf.timeAutoReloadBanner) {
            tShowBannerNm = -1;
            StartCoroutine(waitLoadNextBannerKind(BannerKind::Normal, bnPlCurrShow));
        }
    }
    // Runs for rule value 2 alone. The countdown begins when a collapsible banner loads while
    // shown, and replaceCollapseBy ends it by setting it to -1.
    if (flagChangecl2Nm == 2 && tChangeCl2Nm >= 0 && cf.timeChangeCl2Banner >= kMinPeriod) {
        if (auto gate = reallyShown(bnPlCurrShow, 1)) {
            tChangeCl2Nm += step;
            if (tChangeCl2Nm >= cf.timeChangeCl2Banner) replaceCollapseBy(bnPlCurrShow, gate->posBanner == 0 ? 0 : 1);
        }
    }
    // This timer counts without asking whether the banner is really shown; opening and closing the
    // banner stop and restart it instead.
    if (tShowBannerCl >= 0 && cf.timeAutoReloadBannerCl >= kMinPeriod) {
        tShowBannerCl += step;
        if (tShowBannerCl >= cf.timeAutoReloadBannerCl) {
            tShowBannerCl = -1;
            StartCoroutine(waitLoadNextBannerKind(BannerKind::Collapse, clPlCurrShow));
        }
    }
    if (tShowBannerRect >= 0 && cf.timeAutoReloadBanner >= kMinPeriod && reallyShown(bnPlCurrShow, 2)) {
        tShowBannerRect += step;
        if (tShowBannerRect >= cf.timeAutoReloadBanner) {
            // Stopped before the routine starts, so the next frame cannot launch a second reload
            // while the first is still waiting.
            tShowBannerRect = -1;
            StartCoroutine(waitLoadNextBannerKind(BannerKind::Rect, rectPlCurrShow));
        }
    }
}

}  // namespace davazi::sdk
