// AdsAdmobMy: the full-screen formats (app-open, native full-screen,
// interstitial, rewarded): the ad-unit id walk, the shows and their states.
#include <exception>
#include <optional>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "ads/adapters/AdmobLoadWalk.h"
#include "ads/adapters/AdsAdmobMy.h"
#include "ads/bindings/admob/AdsAdmobMyBridge.h"
#include "ads/orchestration/AdsHelper.h"
#include "foundation/AdsProcessCB.h"
#include "platform/Log.h"
#include "sdk_hub/FIRhelper.h"
#include "sdk_hub/SDKManager.h"

namespace davazi::sdk {

namespace {

using admobwalk::answerLoad;
using admobwalk::endCycle;
using admobwalk::kPubPrefix;

// The text goes into log lines only. The "?" after the switch covers a value outside the four
// enumerators, so every path returns a string.
const char* formatName(AdsAdmobMy::FullKind kind) {
    switch (kind) {
        case AdsAdmobMy::FullKind::OpenAd: return "openad";
        case AdsAdmobMy::FullKind::NativeFull: return "ntfull";
        case AdsAdmobMy::FullKind::Full: return "full";
        case AdsAdmobMy::FullKind::Gift: return "gift";
    }
    return "?";
}

// Posts the states, in order, on `cb` (captured now) to the main-thread queue.
void post(const AdCallBack& cb, std::initializer_list<AD_State> states) {
    // An empty callback queues nothing, so callers pass a record's cbShow on without testing it
    // first.
    if (!cb) return;
    // Each state becomes a queue entry of its own with its own copy of the callback. A caller may
    // therefore clear or replace the record's callback right after posting, and the states already
    // queued still reach the old one.
    for (AD_State s : states) AdsProcessCB::Enqueue([cb, s] { cb(s); });
}

}  // namespace

// Returns the live map of the format, not a copy. Gift leaves the switch and shares the final
// return with a value outside the enumeration.
AdsBase::PlacementDic<AdPlacementFull>& AdsAdmobMy::dicOf(FullKind kind) {
    switch (kind) {
        case FullKind::OpenAd: return dicPLOpenAd;
        case FullKind::NativeFull: return dicPLNtFull;
        case FullKind::Full: return dicPLFull;
        case FullKind::Gift: break;
    }
    return dicPLGift;
}

// The lookup is left to the getPl* methods, so callers do not assume that the record found bears
// the name they asked for. They pass r->placement on to later steps and to the plugin, which lets
// the plugin's events find the same record through exact().
std::shared_ptr<AdPlacementFull> AdsAdmobMy::resolve(FullKind kind, const std::string& placement) {
    switch (kind) {
        case FullKind::OpenAd: return getPlOpenAd(placement);
        case FullKind::NativeFull: return getPlNtFull(placement);
        case FullKind::Full: return getPlFull(placement);
        case FullKind::Gift: break;
    }
    return getPlGift(placement);
}

// Plugin events are matched by the exact key. A name without an entry gives null, and the handlers
// then leave the records alone; find() is used because operator[] would insert an empty entry for
// the unknown name.
std::shared_ptr<AdPlacementFull> AdsAdmobMy::exact(FullKind kind, const std::string& placement) {
    auto& dic = dicOf(kind);
    auto it = dic.find(placement);
    return it == dic.end() ? nullptr : it->second;
}

// There is one flag per format, shared by all placements of that format. It is returned by
// reference because loadCycle and onFullLoaded clear it through this call, and onFullLoadFailed
// hands it to nextId.
bool& AdsAdmobMy::flagOf(FullKind kind) {
    switch (kind) {
        case FullKind::OpenAd: return openadisnew;
        case FullKind::NativeFull: return nativefullisnew;
        case FullKind::Full: return fullisnew;
        case FullKind::Gift: break;
    }
    return giftisnew;
}

// Answers 0 for no ad, 1 for an ad held and 2 for a high-priority one. With idxHighPriority at 1,
// an ad marked isAdHigh gives 2 when it came from index 0 or 1, and 1 when it came from index 2.
// App-open and native full-screen ads stop at 1, so callers cannot read a priority from them.
int AdsAdmobMy::fullLoaded(FullKind kind, const std::string& placement) {
    auto r = resolve(kind, placement);
    if (!r || !r->isloaded) return 0;
    if (kind == FullKind::OpenAd || kind == FullKind::NativeFull) return 1;
    return (r->isAdHigh && r->adECPM.idxCurrEcpm <= r->adECPM.idxHighPriority) ? 2 : 1;
}

// Begins a walk over the placement's ids, unless a load is under way or an ad is already held. The
// walk itself runs in loadStep and continues from the plugin's events: onFullLoaded ends it,
// onFullLoadFailed moves it on.
void AdsAdmobMy::loadCycle(FullKind kind, const std::string& placement, AdCallBack cb) {
    auto r = resolve(kind, placement);
    // Without a record there is nowhere to keep the callback, so it is answered inside this call.
    if (!r) {
        if (cb) cb(AD_State::AD_LOAD_FAIL);
        return;
    }
    if (r->isLoading) {
        // The load under way stands, and answers this caller too: a caller left
        // without an answer would hold the hub's load walk for good.
        if (cb) {
            // Callbacks are chained oldest first. A third caller wraps the pair already chained,
            // so one answer runs all three in order. If the load had no callback, the new one is
            // simply stored.
            AdCallBack earlier = std::move(r->cbLoad);
            r->cbLoad = earlier ? AdCallBack([earlier, cb](AD_State st) {
                earlier(st);
                cb(st);
            })
                                : std::move(cb);
        }
        return;
    }
    if (r->isloaded) {
        // The ad held stands; the caller hears so at the next frame.
        if (cb) AdsProcessCB::Enqueue([cb] { cb(AD_State::AD_LOAD_OK); });
        return;
    }
    r->cbLoad = std::move(cb);
    flagOf(kind) = false;
    // loadStep reads its position from the record, so the index has to be reset before the call. A
    // cycle that ended at index 3 would otherwise start the next one there and pass over the first
    // three ids.
    r->countLoad = 0;
    r->adECPM.idxCurrEcpm = 0;
    startCycle(*r);
    loadStep(kind, r->placement);
}

// Requests at most one id per call, the one the record's walk state points to. It is entered from
// loadCycle, from a failure event, from the delayed retry and directly from the tryLoad*
// operations, so it must not rely on loadCycle having just run.
void AdsAdmobMy::loadStep(FullKind kind, const std::string& placement) {
    auto r = resolve(kind, placement);
    if (!r) return;
    AdECPMs& ids = r->adECPM;
    // Cleared before an id is chosen, so that the mark of an earlier ad does not carry over and
    // make fullLoaded answer 2 for the next one.
    r->isAdHigh = false;
    if (ids.list.empty()) {
        // Nothing to walk: the cycle ends as an exhausted one does.
        platform::Debug::Log(fmt::format("mysdk: ads {} admobmy {} has no ad-unit id", formatName(kind),
                                         r->placement));
        endCycle(*r);
        return;
    }
    const std::optional<std::string> next = admobwalk::idToLoad(*r, toTryLoad);
    // With no id to request, the step ends here and leaves isLoading as it was.
    if (!next) return;
    const std::string& id = *next;
    // The prefix may stand anywhere in the id, not only at its start. Rewarded ids are passed to
    // the plugin without this test.
    if (kind != FullKind::Gift && id.find(kPubPrefix) == std::string::npos) {
        // An id the plugin cannot use ends the cycle rather than leaving it unanswered.
        platform::Debug::Log(fmt::format("mysdk: ads {} admobmy id not correct={}", formatName(kind), id));
        endCycle(*r);
        return;
    }
    // Both flags are set before the plugin is called. If they were set afterwards, a result
    // delivered during the call would be overwritten, and a loaded ad would look like a load still
    // running.
    r->isLoading = true;
    r->isloaded = false;
    AdsAdmobMyBridge* bridge = AdsAdmobMyBridge::Instance();
    if (!bridge) {
        platform::Debug::LogWarning("mysdk: ads admobmy no plugin bridge, load failed");
        // isLoading has to go back to false before the answer. Left true, it would make every
        // later loadCycle join a load that no event will ever end.
        r->isLoading = false;
        answerLoad(*r, AD_State::AD_LOAD_FAIL);
        return;
    }
    try {
        switch (kind) {
            case FullKind::OpenAd: bridge->loadOpenAd(r->placement, id); break;
            case FullKind::NativeFull: {
                // Without a hub the orientation falls back to the zero value of its enumeration.
                AdsHelper* h = hub();
                bridge->loadNativeFull(r->placement, id, static_cast<int>(h ? h->bnOrien : App_Open_ad_Orien{}));
                break;
            }
            case FullKind::Full: bridge->loadFull(r->placement, id); break;
            case FullKind::Gift: bridge->loadGift(r->placement, id); break;
        }
    } catch (const std::exception& e) {
        platform::Debug::LogWarning(fmt::format("mysdk: ads {} admobmy load failed in the plugin: {}",
                                                formatName(kind), e.what()));
        // A request that threw is treated as one that never started: the flag is taken back and
        // the waiting caller hears AD_LOAD_FAIL. The walk does not go on to the next id from here.
        r->isLoading = false;
        answerLoad(*r, AD_State::AD_LOAD_FAIL);
    }
}

// The record is brought fully up to date before the callback is answered, so a caller that shows
// the ad straight from its callback finds isloaded set and fullLoaded above 0.
void AdsAdmobMy::onFullLoaded(FullKind kind, const std::string& placement) {
    auto r = exact(kind, placement);
    if (!r) return;
    r->countLoad = 0;
    r->isLoading = false;
    r->isloaded = true;
    flagOf(kind) = false;
    answerLoad(*r, AD_State::AD_LOAD_OK);
}

// Moves the walk on after a failed request. With three ids, last is 2: a failure at index 0 or 1
// goes on at once through nextId and loadStep, while a failure at index 2 schedules the retry.
void AdsAdmobMy::onFullLoadFailed(FullKind kind, const std::string& placement) {
    auto r = exact(kind, placement);
    if (!r) return;
    r->isLoading = false;
    r->isloaded = false;
    AdECPMs& ids = r->adECPM;
    // The size is cast before the subtraction. An empty list then gives -1 and takes the retry
    // branch, where unsigned arithmetic would wrap to a huge number.
    const int last = static_cast<int>(ids.list.size()) - 1;
    if (ids.idxCurrEcpm < last) {
        admobwalk::nextId(ids, flagOf(kind));
        loadStep(kind, r->placement);
        return;
    }
    // The last id: retried 1 s later, by this cycle only.
    auto cycle = cycles_.find(r.get());
    // The cycle number is taken now and compared when the timer fires; 0 is used if the record has
    // no entry in cycles_.
    const std::uint64_t mine = cycle == cycles_.end() ? 0 : cycle->second;
    // Held weakly, so that a waiting retry does not keep a record alive after its placement has
    // been dropped.
    std::weak_ptr<AdPlacementFull> weak = r;
    AdsProcessCB::Enqueue(
        [self = handle<AdsAdmobMy>(), weak, mine, kind] {
            AdsAdmobMy* me = self.get();
            auto rec = weak.lock();
            // During the second of waiting the adapter or record may have gone, another cycle may
            // have begun, or a load may have started or finished. In each of these cases the retry
            // does nothing, and countLoad rises only for a retry that really runs.
            if (!me || !rec || !me->isCurrentCycle(*rec, mine) || rec->isLoading || rec->isloaded) return;
            ++rec->countLoad;
            me->loadStep(kind, rec->placement);
        },
        1.0f);
}

// Gives the plugin's answer to a show request. A missing bridge and an exception both come back as
// false, so callers have a single refusal path to handle.
bool AdsAdmobMy::sendShow(FullKind kind, const std::string& recordName) {
    AdsAdmobMyBridge* bridge = AdsAdmobMyBridge::Instance();
    if (!bridge) return false;
    try {
        switch (kind) {
            case FullKind::OpenAd: return bridge->showOpenAd(recordName);
            case FullKind::NativeFull: return bridge->showNativeFull(recordName);
            case FullKind::Full: return bridge->showFull(recordName);
            case FullKind::Gift: break;
        }
        return bridge->showGift(recordName);
    } catch (const std::exception& e) {
        platform::Debug::LogWarning(fmt::format("mysdk: ads {} admobmy show failed in the plugin: {}",
                                                formatName(kind), e.what()));
        return false;
    }
}

// Serves the delayed app-open show, whose caller was already told true; the refusal can reach it
// only through the callback. The callback is taken off the record first, so no later event can
// answer it again.
void AdsAdmobMy::answerRefusedShow(FullKind kind, AdPlacementFull& record) {
    platform::Debug::Log(fmt::format("mysdk: ads {} admobmy the plugin refused the delayed show of {}",
                                     formatName(kind), record.placement));
    AdCallBack cb = std::move(record.cbShow);
    // A moved-from std::function is in an unspecified state, so the member is emptied explicitly.
    record.cbShow = nullptr;
    post(cb, {AD_State::AD_SHOW_FAIL});
}

// Shows the held ad at once. True means the plugin accepted the request; what follows on screen is
// reported through cb by the displayed, failed and dismissed events.
bool AdsAdmobMy::showFullKind(FullKind kind, const std::string& placement, AdCallBack cb) {
    auto r = resolve(kind, placement);
    if (!r) return false;
    // The callback of an earlier show is dropped before the load check, so that it cannot receive
    // the events of a later show when this call returns early.
    r->cbShow = nullptr;
    if (fullLoaded(kind, r->placement) == 0) return false;
    // Stored before the plugin is called, so that an event raised during the call already finds
    // its callback.
    r->cbShow = std::move(cb);
    r->countLoad = 0;
    // The reward state is reset ahead of the plugin call; resetting it afterwards could wipe out a
    // reward reported during that call.
    if (kind == FullKind::Gift) {
        isRewardCom = false;  // only this show's reward counts
        lateReward_.showStarted();
    }
    if (sendShow(kind, r->placement)) return true;
    // The refusal is answered by the result alone: the caller goes on to another
    // network, whose ad may be on screen by the next frame. The record keeps its
    // ad and its callback until its next show.
    platform::Debug::Log(fmt::format("mysdk: ads {} admobmy the plugin refused the show of {}", formatName(kind),
                                     r->placement));
    return false;
}

// Posts AD_SHOW and keeps cbShow on the record, because the dismissal still has to answer through
// it.
void AdsAdmobMy::onFullDisplayed(FullKind kind, const std::string& placement) {
    auto r = exact(kind, placement);
    if (!r) return;
    if (kind == FullKind::Gift) r->countLoad = 0;
    post(r->cbShow, {AD_State::AD_SHOW});
}

// The ad counts as used up: both load flags fall, so the next loadCycle starts a fresh walk. A
// rewarded show answers twice, AD_REWARD_FAIL first and then AD_SHOW_FAIL, and listeners can rely
// on that order.
void AdsAdmobMy::onFullFailedToShow(FullKind kind, const std::string& placement) {
    if (auto r = exact(kind, placement)) {
        r->isloaded = false;
        r->isLoading = false;
        if (kind == FullKind::Gift)
            post(r->cbShow, {AD_State::AD_REWARD_FAIL, AD_State::AD_SHOW_FAIL});
        else
            post(r->cbShow, {AD_State::AD_SHOW_FAIL});
    }
    // The close step lies outside the record test, so it also runs when the name matches no
    // record, for instance after the placements have changed during the show.
    if (kind == FullKind::Gift) {
        isRewardCom = false;
        onGiftClose(placement);
    } else {
        onFullClose(placement);
    }
}

// Ends a show: frees the record for the next load, answers the caller and then runs the adapter's
// close step, in that order.
void AdsAdmobMy::onFullDismissed(FullKind kind, const std::string& placement) {
    if (auto r = exact(kind, placement)) {
        r->isloaded = false;
        r->isLoading = false;
        // For a rewarded ad the reward event may come after the dismissal, so the callback and the
        // reward flag go to lateReward_ instead of AD_CLOSE being posted here.
        if (kind == FullKind::Gift)
            lateReward_.dismissed(r->cbShow, isRewardCom);
        else
            post(r->cbShow, {AD_State::AD_CLOSE});
        // The queued AD_CLOSE holds its own copy of the callback, so clearing the member loses
        // nothing and keeps a stray event from answering a finished show.
        r->cbShow = nullptr;
        r->countLoad = 0;
    }
    if (kind == FullKind::Gift) {
        onGiftClose(placement);
        // Cleared only after onGiftClose, so the flag can still be read while that call runs.
        isRewardCom = false;
    } else {
        onFullClose(placement);
    }
}

// Drops a held ad only when fullLoaded gives exactly 1. An empty placement (0) has nothing to
// drop, and a high-priority ad (2) is kept.
void AdsAdmobMy::clearCurr(FullKind kind, const std::string& placement) {
    if (fullLoaded(kind, placement) != 1) return;
    if (AdsAdmobMyBridge* bridge = AdsAdmobMyBridge::Instance()) {
        if (kind == FullKind::Gift)
            bridge->clearCurrGift(placement);
        else
            bridge->clearCurrFull(placement);
    }
    // The flags fall even without a bridge. If isloaded stayed set, loadCycle would answer
    // AD_LOAD_OK for the dropped ad instead of loading another.
    if (auto r = resolve(kind, placement)) {
        r->isAdHigh = false;
        r->isloaded = false;
    }
}

// ---------------------------------------------------------------- operations

void AdsAdmobMy::tryLoadOpenAd(const std::string& placement) { loadStep(FullKind::OpenAd, placement); }
void AdsAdmobMy::loadOpenAd(const std::string& placement, AdCallBack cb) {
    loadCycle(FullKind::OpenAd, placement, std::move(cb));
}
int AdsAdmobMy::getOpenAdLoaded(const std::string& placement) { return fullLoaded(FullKind::OpenAd, placement); }

// Without a delay this is the common show path. With one, the wait display goes up first and the
// plugin is asked 0.1 s later, so true means only that the show was scheduled; a refusal then
// arrives as AD_SHOW_FAIL through cb.
bool AdsAdmobMy::showOpenAd(const std::string& placement, bool isDelay, AdCallBack cb) {
    if (!isDelay) return showFullKind(FullKind::OpenAd, placement, std::move(cb));
    auto r = resolve(FullKind::OpenAd, placement);
    if (!r) return false;
    r->cbShow = nullptr;
    if (fullLoaded(FullKind::OpenAd, r->placement) == 0) return false;
    r->countLoad = 0;
    r->cbShow = std::move(cb);
    SDKManager::showWait4ShowFull();
    // The timer holds neither the adapter nor the record alive; if either is gone when it fires,
    // nothing is shown.
    std::weak_ptr<AdPlacementFull> weak = r;
    AdsProcessCB::Enqueue(
        [self = handle<AdsAdmobMy>(), weak] {
            AdsAdmobMy* me = self.get();
            auto rec = weak.lock();
            if (me && rec && !me->sendShow(FullKind::OpenAd, rec->placement))
                me->answerRefusedShow(FullKind::OpenAd, *rec);
            // Stands outside the test above, so the wait display is closed whether the show was
            // accepted, refused or skipped because the adapter or record had gone.
            SDKManager::closeWaitShowFull();
        },
        0.1f);
    return true;
}

void AdsAdmobMy::tryLoadNativeFull(const std::string& placement) { loadStep(FullKind::NativeFull, placement); }
void AdsAdmobMy::loadNativeFull(const std::string& placement, AdCallBack cb) {
    loadCycle(FullKind::NativeFull, placement, std::move(cb));
}
bool AdsAdmobMy::showNativeFull(const std::string& placement, AdCallBack cb) {
    return showFullKind(FullKind::NativeFull, placement, std::move(cb));
}
int AdsAdmobMy::getNativeFullLoaded(const std::string& placement) {
    return fullLoaded(FullKind::NativeFull, placement);
}

// This form of native ad is not served here: the callback hears AD_LOAD_FAIL inside the call, and
// the result is false as well.
bool AdsAdmobMy::showNative(const std::string&, AdsNativeObject*, AdCallBack cb) {
    if (cb) cb(AD_State::AD_LOAD_FAIL);
    return false;
}

void AdsAdmobMy::clearCurrFull(const std::string& placement) { clearCurr(FullKind::Full, placement); }
void AdsAdmobMy::tryLoadFull(const std::string& placement) { loadStep(FullKind::Full, placement); }
void AdsAdmobMy::loadFull(const std::string& placement, AdCallBack cb) {
    loadCycle(FullKind::Full, placement, std::move(cb));
}
bool AdsAdmobMy::showFull(const std::string& placement, AdCallBack cb) {
    return showFullKind(FullKind::Full, placement, std::move(cb));
}
int AdsAdmobMy::getFullLoaded(const std::string& placement) { return fullLoaded(FullKind::Full, placement); }

void AdsAdmobMy::clearCurrGift(const std::string& placement) { clearCurr(FullKind::Gift, placement); }
void AdsAdmobMy::tryloadGift(const std::string& placement) { loadStep(FullKind::Gift, placement); }
void AdsAdmobMy::loadGift(const std::string& placement, AdCallBack cb) {
    loadCycle(FullKind::Gift, placement, std::move(cb));
}
bool AdsAdmobMy::showGift(const std::string& placement, AdCallBack cb) {
    return showFullKind(FullKind::Gift, placement, std::move(cb));
}
int AdsAdmobMy::getGiftLoaded(const std::string& placement) { return fullLoaded(FullKind::Gift, placement); }

// ---------------------------------------------------------------- handlers

void AdsAdmobMy::OnOpenAdLoadedEvent(const std::string& p, const std::string&) { onFullLoaded(FullKind::OpenAd, p); }
// The ad-unit id and the error text are not used: the walk takes its position from the record, so
// the placement name is all that has to match.
void AdsAdmobMy::OnOpenAdFailedEvent(const std::string& p, const std::string&, const std::string&) {
    onFullLoadFailed(FullKind::OpenAd, p);
}
void AdsAdmobMy::OnOpenAdDisplayedEvent(const std::string& p, const std::string&) {
    onFullDisplayed(FullKind::OpenAd, p);
}
void AdsAdmobMy::onOpenAdFailedToShow(const std::string& p, const std::string&, const std::string&) {
    onFullFailedToShow(FullKind::OpenAd, p);
}
void AdsAdmobMy::OnOpenAdDismissedEvent(const std::string& p, const std::string&) {
    onFullDismissed(FullKind::OpenAd, p);
}
// The value is in micros, millionths of the currency unit: 12500 with "USD" is 0.0125 dollars. It
// is passed on unconverted. The first argument differs between the formats' paid handlers, so it
// must not be copied from one to another.
void AdsAdmobMy::OnOpenAdAdPaidEvent(const std::string&, const std::string& adsId, std::int32_t precisionType,
                                     const std::string& currencyCode, std::int64_t valueMicros) {
    FIRhelper::logEventAdsPaidAdmob(10, adsId, precisionType, currencyCode, valueMicros);
}

void AdsAdmobMy::OnNativeFullLoadedEvent(const std::string& p, const std::string&) {
    onFullLoaded(FullKind::NativeFull, p);
}
void AdsAdmobMy::OnNativeFullFailedEvent(const std::string& p, const std::string&, const std::string&) {
    onFullLoadFailed(FullKind::NativeFull, p);
}
void AdsAdmobMy::OnNativeFullDisplayedEvent(const std::string& p, const std::string&) {
    onFullDisplayed(FullKind::NativeFull, p);
}
void AdsAdmobMy::onNativeFullFailedToShow(const std::string& p, const std::string&, const std::string&) {
    onFullFailedToShow(FullKind::NativeFull, p);
}
void AdsAdmobMy::OnNativeFullDismissedEvent(const std::string& p, const std::string&) {
    onFullDismissed(FullKind::NativeFull, p);
}
void AdsAdmobMy::OnNativeFullAdPaidEvent(const std::string&, const std::string& adsId, std::int32_t precisionType,
                                         const std::string& currencyCode, std::int64_t valueMicros) {
    FIRhelper::logEventAdsPaidAdmob(3, adsId, precisionType, currencyCode, valueMicros);
}

// These events run through the native full-screen handlers and so change the same records, flag
// and callbacks as FullKind::NativeFull. Only the paid event is kept apart, with its own first
// argument.
void AdsAdmobMy::OnNativeClLoadedEvent(const std::string& p, const std::string& id) { OnNativeFullLoadedEvent(p, id); }
void AdsAdmobMy::OnNativeClFailedEvent(const std::string& p, const std::string& id, const std::string& err) {
    OnNativeFullFailedEvent(p, id, err);
}
void AdsAdmobMy::OnNativeClDisplayedEvent(const std::string& p, const std::string& id) {
    OnNativeFullDisplayedEvent(p, id);
}
void AdsAdmobMy::OnNativeClFailedToShow(const std::string& p, const std::string& id, const std::string& err) {
    onNativeFullFailedToShow(p, id, err);
}
void AdsAdmobMy::OnNativeClDismissedEvent(const std::string& p, const std::string& id) {
    OnNativeFullDismissedEvent(p, id);
}
void AdsAdmobMy::OnNativeClAdPaidEvent(const std::string&, const std::string& adsId, std::int32_t precisionType,
                                       const std::string& currencyCode, std::int64_t valueMicros) {
    FIRhelper::logEventAdsPaidAdmob(12, adsId, precisionType, currencyCode, valueMicros);
}

void AdsAdmobMy::OnInterstitialLoadedEvent(const std::string& p, const std::string&) {
    onFullLoaded(FullKind::Full, p);
}
void AdsAdmobMy::OnInterstitialFailedEvent(const std::string& p, const std::string&, const std::string&) {
    onFullLoadFailed(FullKind::Full, p);
}
void AdsAdmobMy::OnInterstitialDisplayedEvent(const std::string& p, const std::string&) {
    onFullDisplayed(FullKind::Full, p);
}
void AdsAdmobMy::onInterstitialFailedToShow(const std::string& p, const std::string&, const std::string&) {
    onFullFailedToShow(FullKind::Full, p);
}
void AdsAdmobMy::OnInterstitialDismissedEvent(const std::string& p, const std::string&) {
    onFullDismissed(FullKind::Full, p);
}
void AdsAdmobMy::OnInterstitialAdPaidEvent(const std::string&, const std::string& adsId, std::int32_t precisionType,
                                           const std::string& currencyCode, std::int64_t valueMicros) {
    FIRhelper::logEventAdsPaidAdmob(4, adsId, precisionType, currencyCode, valueMicros);
}

void AdsAdmobMy::OnRewardedAdLoadedEvent(const std::string& p, const std::string&) {
    onFullLoaded(FullKind::Gift, p);
}
void AdsAdmobMy::OnRewardedAdFailedEvent(const std::string& p, const std::string&, const std::string&) {
    onFullLoadFailed(FullKind::Gift, p);
}
void AdsAdmobMy::OnRewardedAdDisplayedEvent(const std::string& p, const std::string&) {
    onFullDisplayed(FullKind::Gift, p);
}
void AdsAdmobMy::OnRewardedAdFailedToDisplayEvent(const std::string& p, const std::string&, const std::string&) {
    onFullFailedToShow(FullKind::Gift, p);
}
// Two orders are handled. If the reward comes before the dismissal, the flag stays true and
// onFullDismissed passes it on. If it comes after, lateReward_ takes it and the flag is cleared
// again, so that one reward is not counted for a second show.
void AdsAdmobMy::OnRewardedAdReceivedRewardEvent(const std::string&, const std::string&) {
    isRewardCom = true;
    // A reward just after the close pays the show that closed.
    if (lateReward_.rewarded()) isRewardCom = false;
}
void AdsAdmobMy::OnRewardedAdDismissedEvent(const std::string& p, const std::string&) {
    onFullDismissed(FullKind::Gift, p);
}
void AdsAdmobMy::OnRewardedAdPaidEvent(const std::string&, const std::string& adsId, std::int32_t precisionType,
                                       const std::string& currencyCode, std::int64_t valueMicros) {
    FIRhelper::logEventAdsPaidAdmob(5, adsId, precisionType, currencyCode, valueMicros);
}

}  // namespace davazi::sdk
