/*
 * Loads and shows interstitials by walking a placement's list of ad-unit ids, one plugin request
 * at a time. Start connects the plugin's static events to the handlers and, once per process,
 * initialises the plugin and builds the placements; OnDestroy disconnects them. loadFull opens a
 * numbered cycle and tryLoadFull sends one request, after which the loaded and failed events
 * answer the caller or move the walk on. Records are shared by pointer, and cycles_ and showing_
 * are keyed by their addresses, so a rebuild in initIdLow must keep the surviving objects and
 * clean up after those that go.
 */
#include "ads/adapters/AdsAdmobMyLow.h"

#include <exception>
#include <optional>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "ads/adapters/AdmobLoadWalk.h"
#include "ads/bindings/admob/AdsAdmobMyLowBridge.h"
#include "ads/orchestration/AdIdsConfig.h"
#include "foundation/AdsProcessCB.h"
#include "foundation/TextUtil.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/ProcessState.h"
#include "sdk_hub/FIRhelper.h"

namespace davazi::sdk {

bool AdsAdmobMyLow::isdoinit = true;

// The flag is static and outlives each adapter object; putting it back to true lets the next Start
// initialise again.
TANDREL_PROCESS_RESET(resetAdsAdmobMyLow) { AdsAdmobMyLow::isdoinit = true; }

namespace {

using admobwalk::answerLoad;
using admobwalk::endCycle;
using admobwalk::kPubPrefix;

void post(const AdCallBack& cb, AD_State state) {
    if (cb) AdsProcessCB::Enqueue([cb, state] { cb(state); });
}

// Subscribes a member function and returns the closure that undoes it. The handler goes through a
// handle, so an event arriving after the adapter has gone is dropped. The closure keeps a
// reference to the event, which must therefore outlive it; the bridge's events are static.
template <typename Event, typename Method>
std::function<void()> wire(Event& event, const platform::Handle<AdsAdmobMyLow>& self, Method method) {
    const auto id = event.subscribe([self, method](const auto&... args) {
        if (AdsAdmobMyLow* me = self.get()) (me->*method)(args...);
    });
    return [&event, id] { event.unsubscribe(id); };
}

}  // namespace

void AdsAdmobMyLow::Start() {
    using B = AdsAdmobMyLowBridge;
    using A = AdsAdmobMyLow;
    const auto self = handle<AdsAdmobMyLow>();
    unsubscribers_.push_back(wire(B::onInterstitialLoaded, self, &A::OnInterstitialLoadedEvent));
    unsubscribers_.push_back(wire(B::onInterstitialLoadFail, self, &A::OnInterstitialFailedEvent));
    unsubscribers_.push_back(wire(B::onInterstitialShowed, self, &A::OnInterstitialDisplayedEvent));
    unsubscribers_.push_back(wire(B::onInterstitialClick, self, &A::OnInterstitialClickEvent));
    unsubscribers_.push_back(wire(B::onInterstitialFailedToShow, self, &A::onInterstitialFailedToShow));
    unsubscribers_.push_back(wire(B::onInterstitialDismissed, self, &A::OnInterstitialDismissedEvent));
    unsubscribers_.push_back(wire(B::onInterstitialPaid, self, &A::OnInterstitialAdPaidEvent));
    // Every instance subscribes, but only the first start of the process goes further. Subscribing
    // comes first, so events raised during Initialize already have a listener.
    if (!isdoinit) return;
    isdoinit = false;
    if (AdsAdmobMyLowBridge* bridge = AdsAdmobMyLowBridge::Instance())
        bridge->Initialize();
    else
        platform::Debug::LogWarning("mysdk: ads admobmyLow no plugin bridge, the plugin is not initialised");
    initIdLow(platform::PlayerPrefs::GetString(kKeyPlacementLow, AdIdsConfig::AdmobPlFullImg));
}

void AdsAdmobMyLow::OnDestroy() {
    for (auto& off : unsubscribers_) off();
    // Emptied after the calls, so that a second OnDestroy does not unsubscribe the same ids again.
    unsubscribers_.clear();
}

// Builds the new placements apart and then merges them with the current ones. If the old names are
// a and b and the text holds b and c, b keeps its record with new ids, c gets a new record and a
// is retired or dropped.
void AdsAdmobMyLow::initIdLow(const std::string& slid) {
    PlacementDic<AdPlacementFull> fresh;
    try {
        platform::Debug::Log("mysdk: ads admobmyLow init ids=" + slid);
        if (!slid.empty())
            for (std::string_view line : text::split(slid, '#')) addAdPlacement(fresh, std::string(line));
        // The default placement is added only when the text did not define it, so a configured
        // line takes precedence over the built-in one.
        if (!fresh.count(PLFullDefault)) addAdPlacement(fresh, AdIdsConfig::AdmobPlFullImg);
    } catch (const std::exception& e) {
        platform::Debug::Log(std::string("mysdk: ads admobmyLow initFull ex=") + e.what());
    }
    // Records whose names survive keep their state and callbacks and take the new ids.
    for (auto& [name, record] : fresh) {
        auto old = dicPLFull.find(name);
        if (old == dicPLFull.end() || !old->second) continue;
        old->second->adECPM.list = std::move(record->adECPM.list);
        old->second->adECPM.idxHighPriority = record->adECPM.idxHighPriority;
        // The old object itself moves into the new map. A copy would have another address, and its
        // entries in cycles_ and showing_ would no longer be found.
        record = old->second;
    }
    // Collected before the map is replaced, since these pointers may be the last to keep the
    // dropped records alive during the cleanup below.
    std::vector<std::shared_ptr<AdPlacementFull>> gone;
    for (auto& [name, record] : dicPLFull)
        if (record && !fresh.count(name)) gone.push_back(record);
    dicPLFull = std::move(fresh);
    for (auto& record : gone) {
        // Without its entry, a retry still waiting for this record ends by itself. It also
        // prevents a later record allocated at the same address from inheriting the old number.
        cycles_.erase(record.get());
        if (showing_.count(record.get())) retiring_[record->placement] = record;
        if (record->cbLoad) {
            AdCallBack cb = std::move(record->cbLoad);
            record->cbLoad = nullptr;
            record->isLoading = false;
            // Posted rather than called, so the caller's code does not run in the middle of the
            // rebuild.
            post(cb, AD_State::AD_LOAD_FAIL);
        }
    }
}

std::shared_ptr<AdPlacementFull> AdsAdmobMyLow::exact(const std::string& placement) const {
    auto it = dicPLFull.find(placement);
    return it == dicPLFull.end() ? nullptr : it->second;
}

// Used for show events only. Load events go through exact(), so a retiring record takes no further
// load results.
std::shared_ptr<AdPlacementFull> AdsAdmobMyLow::showRecord(const std::string& placement) const {
    if (auto r = exact(placement)) return r;
    auto it = retiring_.find(placement);
    return it == retiring_.end() ? nullptr : it->second;
}

void AdsAdmobMyLow::endShow(const std::string& placement, const std::shared_ptr<AdPlacementFull>& record) {
    showing_.erase(record.get());
    auto it = retiring_.find(placement);
    // The pointer is compared as well as the name, because the name alone could belong to a
    // different retiring record.
    if (it != retiring_.end() && it->second == record) retiring_.erase(it);
}

// ---------------------------------------------------------------- interstitials

void AdsAdmobMyLow::loadFull(const std::string& placement, AdCallBack cb) {
    auto r = getPlFull(placement);
    if (!r) {
        if (cb) cb(AD_State::AD_LOAD_FAIL);
        return;
    }
    if (r->isLoading || r->isloaded) return;
    r->cbLoad = std::move(cb);
    r->countLoad = 0;
    r->adECPM.idxCurrEcpm = 0;
    // Numbers start at 1, so the 0 used for "no cycle" never matches a real one. If a retry from
    // cycle 4 is waiting and a new load opens cycle 5, the retry finds 5 and stops.
    cycles_[r.get()] = ++lastCycle_;
    tryLoadFull(r->placement);
}

void AdsAdmobMyLow::tryLoadFull(const std::string& placement) {
    auto r = getPlFull(placement);
    if (!r) return;
    AdECPMs& ids = r->adECPM;
    r->isAdHigh = false;
    if (ids.list.empty()) {
        platform::Debug::Log("mysdk: ads admobmyLow " + r->placement + " has no ad-unit id");
        endCycle(*r);
        return;
    }
    const std::optional<std::string> next = admobwalk::idToLoad(*r, toTryLoad);
    if (!next) return;
    const std::string& id = *next;
    AdsAdmobMyLowBridge* bridge = AdsAdmobMyLowBridge::Instance();
    // An unusable id and a missing bridge both end the cycle before isLoading is set, so no flag
    // has to be taken back.
    if (id.find(kPubPrefix) == std::string::npos || !bridge) {
        platform::Debug::Log(bridge ? "mysdk: ads admobmyLow id not correct=" + id
                                    : std::string("mysdk: ads admobmyLow no plugin bridge, load failed"));
        endCycle(*r);
        return;
    }
    // Set before the request, so that a result delivered during the call is not overwritten.
    r->isLoading = true;
    r->isloaded = false;
    bridge->loadFull(r->placement, id);
}

int AdsAdmobMyLow::getFullLoaded(const std::string& placement) {
    auto r = getPlFull(placement);
    if (!r || !r->isloaded) return 0;
    // With idxHighPriority at 0, a marked ad from index 0 gives 2 and one from index 1 gives 1.
    return (r->isAdHigh && r->adECPM.idxCurrEcpm <= r->adECPM.idxHighPriority) ? 2 : 1;
}

void AdsAdmobMyLow::clearCurrFull(const std::string& placement) {
    // Only state 1 is dropped; a high-priority ad stays for a later show.
    if (getFullLoaded(placement) != 1) return;
    if (AdsAdmobMyLowBridge* bridge = AdsAdmobMyLowBridge::Instance()) bridge->clearCurrFull(placement);
    if (auto r = getPlFull(placement)) {
        r->isAdHigh = false;
        r->isloaded = false;
    }
}

bool AdsAdmobMyLow::showFull(const std::string& placement, AdCallBack cb) {
    auto r = getPlFull(placement);
    if (!r) return false;
    // Dropped before the load check, so an earlier show's callback cannot hear this one's events.
    r->cbShow = nullptr;
    if (getFullLoaded(r->placement) == 0) return false;
    r->cbShow = std::move(cb);
    r->countLoad = 0;
    AdsAdmobMyLowBridge* bridge = AdsAdmobMyLowBridge::Instance();
    if (bridge && bridge->showFull(r->placement)) {
        // Entered only once the plugin has accepted. This is what makes initIdLow keep a dropped
        // record reachable until endShow.
        showing_.insert(r.get());
        return true;
    }
    // Answered by the result alone; the record keeps its ad and its callback.
    platform::Debug::Log("mysdk: ads admobmyLow the plugin refused the show of " + r->placement);
    return false;
}

void AdsAdmobMyLow::OnInterstitialLoadedEvent(const std::string& placement, const std::string&) {
    auto r = exact(placement);
    if (!r) return;
    r->countLoad = 0;
    r->isLoading = false;
    r->isloaded = true;
    answerLoad(*r, AD_State::AD_LOAD_OK);
}

void AdsAdmobMyLow::OnInterstitialFailedEvent(const std::string& placement, const std::string&, const std::string&) {
    auto r = exact(placement);
    if (!r) return;
    r->isLoading = false;
    r->isloaded = false;
    AdECPMs& ids = r->adECPM;
    // With two ids, a failure at index 0 requests index 1 at once; a failure at index 1 waits for
    // the retry. The cast keeps an empty list at -1 instead of wrapping.
    if (ids.idxCurrEcpm < static_cast<int>(ids.list.size()) - 1) {
        ++ids.idxCurrEcpm;
        tryLoadFull(r->placement);
        return;
    }
    auto cycle = cycles_.find(r.get());
    const std::uint64_t mine = cycle == cycles_.end() ? 0 : cycle->second;
    std::weak_ptr<AdPlacementFull> weak = r;
    AdsProcessCB::Enqueue(
        [self = handle<AdsAdmobMyLow>(), weak, mine] {
            AdsAdmobMyLow* me = self.get();
            auto rec = weak.lock();
            if (!me || !rec || rec->isLoading || rec->isloaded) return;
            auto now = me->cycles_.find(rec.get());
            if (now == me->cycles_.end() || now->second != mine) return;  // a newer cycle, or a dropped record
            ++rec->countLoad;
            me->tryLoadFull(rec->placement);
        },
        1.0f);
}

// AD_SHOW goes out even if a rebuild has dropped the placement since the show was accepted.
void AdsAdmobMyLow::OnInterstitialDisplayedEvent(const std::string& placement, const std::string&) {
    if (auto r = showRecord(placement)) post(r->cbShow, AD_State::AD_SHOW);
}

void AdsAdmobMyLow::onInterstitialFailedToShow(const std::string& placement, const std::string&,
                                               const std::string&) {
    if (auto r = showRecord(placement)) {
        r->isloaded = false;
        r->isLoading = false;
        post(r->cbShow, AD_State::AD_SHOW_FAIL);
        endShow(placement, r);
    }
    // Called whether or not a record was found, so the close step does not depend on the current
    // placements.
    onFullClose(placement);
}

void AdsAdmobMyLow::OnInterstitialDismissedEvent(const std::string& placement, const std::string&) {
    auto r = showRecord(placement);
    if (r) {
        r->isloaded = false;
        r->isLoading = false;
        post(r->cbShow, AD_State::AD_CLOSE);
        r->cbShow = nullptr;
    }
    onFullClose(placement);
    // endShow comes after onFullClose, so a rebuild during that call would still see the show as
    // under way. The local pointer keeps the record alive until it is released here.
    if (r) {
        r->countLoad = 0;
        endShow(placement, r);
    }
}

void AdsAdmobMyLow::OnInterstitialAdPaidEvent(const std::string&, const std::string& adsId, std::int32_t precisionType,
                                              const std::string& currencyCode, std::int64_t valueMicros) {
    FIRhelper::logEventAdsPaidAdmob(4, adsId, precisionType, currencyCode, valueMicros);
}

// ---------------------------------------------------------------- not served

void AdsAdmobMyLow::loadBanner(const std::string&, bool, AdCallBack cb) {
    if (cb) cb(AD_State::AD_LOAD_FAIL);
}

void AdsAdmobMyLow::tryLoadBanner(const std::string& placement) {
    // A callback still waiting on the banner record is answered with a failure instead of being
    // left pending.
    if (auto r = getPlBanner(placement, 0)) answerLoad(*r, AD_State::AD_LOAD_FAIL);
}

void AdsAdmobMyLow::loadGift(const std::string&, AdCallBack cb) {
    if (cb) cb(AD_State::AD_LOAD_FAIL);
}

void AdsAdmobMyLow::tryloadGift(const std::string& placement) {
    if (auto r = getPlGift(placement)) answerLoad(*r, AD_State::AD_LOAD_FAIL);
}

}  // namespace davazi::sdk
