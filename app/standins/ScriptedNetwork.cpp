/*
 * Plays an ad network from scripts, so that loads and shows end as each placement's script says. A
 * load or show call is noted in calls, finds its record, and goes through startLoad or startShow,
 * which queue the outcome on AdsProcessCB; completeLoad and runShowEvent later update the record
 * and report back. Records sit in one dictionary per kind and are shared with the queued steps.
 * showing_ maps a record on screen to the number of its show, by which leftover events of an ended
 * show are recognised. The tryLoad methods only note the call and load nothing.
 */
#include "app/standins/ScriptedNetwork.h"

#include <random>
#include <string_view>
#include <utility>

#include "ads/orchestration/AdsHelper.h"
#include "foundation/AdsProcessCB.h"
#include "foundation/TextUtil.h"
#include "host/Host.h"

namespace app::standins {

using davazi::sdk::AdPlacementBanner;
using davazi::sdk::AdPlacementBase;
using davazi::sdk::AdPlacementFull;
using davazi::sdk::AdPlacementNative;
using davazi::sdk::AdsHelper;
using davazi::sdk::AdsProcessCB;

namespace {

// The dictionary key of a placement of a kind, as the adapter base's lookups form it.
std::string keyOf(ScriptedNetwork::Kind kind, const std::string& placement) {
    using K = ScriptedNetwork::Kind;
    // For open ads "full_home" and "home" both become "openad_home", and "openad_home" stays as it
    // is. For NativeFull "home" becomes "full_home". Other kinds use the placement unchanged.
    if (kind == K::OpenAd) {
        if (davazi::sdk::text::startsWith(placement, "full_")) return davazi::sdk::text::replaceAll(placement, "full_", "openad_");
        if (!davazi::sdk::text::startsWith(placement, "openad_")) return "openad_" + placement;
    }
    if (kind == K::NativeFull && !davazi::sdk::text::startsWith(placement, "full_")) return "full_" + placement;
    return placement;
}

const char* defaultOf(ScriptedNetwork::Kind kind) {
    using K = ScriptedNetwork::Kind;
    // Collapse and NativeCl share a default name, and so do NativeFull and Full. Their records
    // stay apart because each kind has its own dictionary.
    switch (kind) {
        case K::OpenAd: return davazi::sdk::AdsBase::PLOpenDefault;
        case K::Banner: return davazi::sdk::AdsBase::PLBnDefault;
        case K::Collapse: return davazi::sdk::AdsBase::PLClDefault;
        case K::Rect: return davazi::sdk::AdsBase::PLRectDefault;
        case K::NativeCl: return davazi::sdk::AdsBase::PLClDefault;
        case K::NativeFull: return davazi::sdk::AdsBase::PLFullDefault;
        case K::Full: return davazi::sdk::AdsBase::PLFullDefault;
        case K::Gift: return davazi::sdk::AdsBase::PLGiftDefault;
    }
    return "";
}

// Tells completeLoad which records it may cast to AdPlacementBanner. NativeCl is not among them:
// its records are cast to AdPlacementNative.
bool isBannerKind(ScriptedNetwork::Kind k) {
    using K = ScriptedNetwork::Kind;
    return k == K::Banner || k == K::Collapse || k == K::Rect;
}

template <typename T>
std::shared_ptr<AdPlacementBase> findIn(const std::map<std::string, std::shared_ptr<T>>& dic, const std::string& key) {
    // A null record stored under the key counts as absent, and looking a key up adds no entry.
    auto it = dic.find(key);
    return (it != dic.end() && it->second) ? it->second : nullptr;
}

template <typename T>
std::shared_ptr<AdPlacementBase> makeIn(std::map<std::string, std::shared_ptr<T>>& dic, const std::string& key) {
    auto rec = std::make_shared<T>();
    // The record has to carry its own key: findOrMake and record compare the two to tell a
    // placement's own record from the kind's default one.
    rec->placement = key;
    dic[key] = rec;
    return rec;
}

}  // namespace

// ---------------------------------------------------------------- scripts and inspection

ScriptedNetwork::Script& ScriptedNetwork::script(const std::string& placement) {
    // The first request copies defaultScript for this placement. Later changes to defaultScript no
    // longer reach it.
    auto it = scripts.find(placement);
    if (it == scripts.end()) it = scripts.emplace(placement, defaultScript).first;
    return it->second;
}

// Unlike script(), this adds nothing: a placement without a script of its own follows
// defaultScript as it stands at the time of the call.
const ScriptedNetwork::Script& ScriptedNetwork::scriptFor(const std::string& placement) const {
    auto it = scripts.find(placement);
    return it == scripts.end() ? defaultScript : it->second;
}

int ScriptedNetwork::count(const std::string& op) const {
    int n = 0;
    for (const Call& c : calls) n += c.op == op;
    return n;
}

int ScriptedNetwork::count(const std::string& op, const std::string& placement) const {
    int n = 0;
    for (const Call& c : calls) n += c.op == op && c.placement == placement;
    return n;
}

// One entry per call, in call order, with repeats kept.
std::vector<std::string> ScriptedNetwork::placementsOf(const std::string& op) const {
    std::vector<std::string> out;
    for (const Call& c : calls)
        if (c.op == op) out.push_back(c.placement);
    return out;
}

// Calls made by the app and the events of running shows ("displayed", "reward" and so on) go into
// the same list, so their order relative to each other can be read from it.
void ScriptedNetwork::note(const std::string& op, const std::string& placement) { calls.push_back({op, placement}); }

// ---------------------------------------------------------------- records

ScriptedNetwork::RecordPtr ScriptedNetwork::make(Kind kind, const std::string& key) {
    switch (kind) {
        case Kind::OpenAd: return makeIn(dicPLOpenAd, key);
        case Kind::Banner: return makeIn(dicPLBanner, key);
        case Kind::Collapse: return makeIn(dicPLCl, key);
        case Kind::Rect: return makeIn(dicPLRect, key);
        case Kind::NativeCl: return makeIn(dicPLNativeCl, key);
        case Kind::NativeFull: return makeIn(dicPLNtFull, key);
        case Kind::Full: return makeIn(dicPLFull, key);
        case Kind::Gift: return makeIn(dicPLGift, key);
    }
    return nullptr;
}

ScriptedNetwork::RecordPtr ScriptedNetwork::find(Kind kind, const std::string& placement) {
    auto lookup = [&](const std::string& key) -> RecordPtr {
        switch (kind) {
            case Kind::OpenAd: return findIn(dicPLOpenAd, key);
            case Kind::Banner: return findIn(dicPLBanner, key);
            case Kind::Collapse: return findIn(dicPLCl, key);
            case Kind::Rect: return findIn(dicPLRect, key);
            case Kind::NativeCl: return findIn(dicPLNativeCl, key);
            case Kind::NativeFull: return findIn(dicPLNtFull, key);
            case Kind::Full: return findIn(dicPLFull, key);
            case Kind::Gift: return findIn(dicPLGift, key);
        }
        return nullptr;
    };
    // A placement without its own record gets the kind's default record, or null when that is
    // missing too. A caller that needs the placement's own record must compare the record's
    // placement with the key.
    if (RecordPtr own = lookup(keyOf(kind, placement))) return own;
    return lookup(defaultOf(kind));
}

ScriptedNetwork::RecordPtr ScriptedNetwork::findOrMake(Kind kind, const std::string& placement) {
    const std::string key = keyOf(kind, placement);
    RecordPtr rec = find(kind, placement);
    // With createOnDemand set, a placement that only matched the default gets a fresh record.
    // Without it, the placement shares the default's record and thus its loaded state.
    if (rec && rec->placement == key) return rec;
    if (createOnDemand) return make(kind, key);
    return rec;
}

// Returns the placement's own record and creates it when needed, whatever createOnDemand says. It
// never returns the default's record in place of a missing one.
std::shared_ptr<AdPlacementBase> ScriptedNetwork::record(Kind kind, const std::string& placement) {
    const std::string key = keyOf(kind, placement);
    RecordPtr rec = find(kind, placement);
    if (rec && rec->placement == key) return rec;
    return make(kind, key);
}

// Makes an ad ready without a load: no callback runs and nothing is noted.
void ScriptedNetwork::setLoaded(Kind kind, const std::string& placement, bool high) {
    RecordPtr rec = record(kind, placement);
    rec->isloaded = true;
    rec->isAdHigh = high;
}

bool ScriptedNetwork::isShowingNow(Kind kind, const std::string& placement) {
    // Because find can fall back, a placement without its own record answers for the default's
    // record here.
    RecordPtr rec = find(kind, placement);
    return rec && showing_.count(rec.get()) > 0;
}

// 0 means nothing is loaded, 1 an ordinary ad, 2 a high one.
int ScriptedNetwork::loadState(Kind kind, const std::string& placement) {
    RecordPtr rec = find(kind, placement);
    if (!rec || !rec->isloaded) return 0;
    return rec->isAdHigh ? 2 : 1;
}

// ---------------------------------------------------------------- loads

void ScriptedNetwork::startLoad(Kind kind, const std::string& placement, AdCallBack cb) {
    RecordPtr rec = findOrMake(kind, placement);
    if (!rec) {
        // No record, not even the kind's default one: an immediate failure.
        if (cb) cb(AD_State::AD_LOAD_FAIL);
        return;
    }
    // When beginLoad declines, no outcome is queued for this call.
    if (!beginLoad(*rec, std::move(cb))) return;
    rec->countLoad = 0;
    rec->adECPM.idxCurrEcpm = 0;
    // A copy, because the fill draw below may change ok, and because the queued answer must not
    // follow later edits of the script. The script is looked up by the placement as passed in, not
    // by its dictionary key.
    LoadScript sc = scriptFor(placement).load;
    // A fill rate below 1 makes some loads come back empty, drawn from the
    // network's own generator (seeded by the host's seed and the network id), so
    // that a run repeats whatever else draws random numbers.
    if (sc.ok && fillRate < 1.0f) {
        // The generator is made at the first draw, so the host's seed must be set by then.
        if (!fillRandom_)
            fillRandom_ = std::make_unique<std::mt19937>(host::Engine::settings().seed * 7919u + std::uint32_t(adsType));
        // With a fill rate of 0.8, a draw of 0.75 fills and one of 0.8 or more comes back empty. A
        // load scripted to fail, or a rate of 1, uses up no draw.
        if (std::uniform_real_distribution<float>(0.0f, 1.0f)(*fillRandom_) >= fillRate) sc.ok = false;
    }
    // Only a failure can be answered inside the call itself. A load emptied by the fill draw takes
    // this way too when its script has failSync.
    if (!sc.ok && sc.failSync) {
        completeLoad(kind, rec, false, false);
        return;
    }
    // The answer may come after this object has gone, so the queued step holds a handle to the
    // network and checks it. The shared pointer keeps the record alive in either case.
    auto self = handle<ScriptedNetwork>();
    AdsProcessCB::Instance().Enqueue(
        [self, kind, rec, sc] {
            if (ScriptedNetwork* me = self.get()) {
                me->completeLoad(kind, rec, sc.ok, sc.high);
            } else {
                finishLoad(*rec, AD_State::AD_LOAD_FAIL);  // the network is gone: the load still ends
            }
        },
        sc.delay);
}

void ScriptedNetwork::completeLoad(Kind kind, const RecordPtr& rec, bool ok, bool high) {
    // A failed load leaves the record's earlier isAdHigh as it was.
    if (ok) rec->isAdHigh = high;
    if (kind == Kind::Banner) {
        AdsHelper* h = hub();
        auto* banner = static_cast<AdPlacementBanner*>(rec.get());
        if (ok) {
            // isShow is the wish and isRealShow what is on screen. If hideBanner came during the
            // load, isShow is false by now and the banner loads without appearing.
            banner->isRealShow = banner->isShow;
            // Other networks' banners are hidden only when this one is to be visible and the hub
            // has this network as its current banner. On success the hub is told before
            // finishLoad, on failure after it.
            if (h && banner->isShow && h->bnCurrShow == adsType) h->hideOtherBanner(adsType);
            if (h) h->onBannerLoadOk(adsType);
            finishLoad(*rec, AD_State::AD_LOAD_OK);
        } else {
            finishLoad(*rec, AD_State::AD_LOAD_FAIL);
            if (h) h->onBannerLoadFail(adsType);
        }
        return;
    }
    // Collapsible and rectangle banners follow the same wish, but the hub is not told about them.
    if (ok && isBannerKind(kind)) {
        auto* banner = static_cast<AdPlacementBanner*>(rec.get());
        banner->isRealShow = banner->isShow;
    }
    finishLoad(*rec, ok ? AD_State::AD_LOAD_OK : AD_State::AD_LOAD_FAIL);
}

// ---------------------------------------------------------------- shows

bool ScriptedNetwork::startShow(Kind kind, const std::string& placement, AdCallBack cb) {
    // Uses find and not findOrMake, so a show never creates a record, though it may use the
    // default's loaded ad. On each false return the callback is neither kept nor called.
    RecordPtr rec = find(kind, placement);
    if (!rec || !rec->isloaded) return false;
    const ShowScript& sc = scriptFor(placement).show;
    // One record can be in one show at a time; a second request is refused until the first has
    // ended.
    if (!sc.accept || showing_.count(rec.get())) return false;
    // The cast needs a full-screen record, so only the open ad, native full, interstitial and
    // rewarded kinds may come through here.
    static_cast<AdPlacementFull*>(rec.get())->cbShow = std::move(cb);
    // There is one reward flag for the whole network. Clearing it keeps an earlier reward from
    // counting for this show.
    if (kind == Kind::Gift) isRewardCom = false;
    const std::uint64_t id = ++nextShowId_;
    showing_[rec.get()] = id;
    auto self = handle<ScriptedNetwork>();
    // All steps are queued now, so each delay counts from the start of the show and not from the
    // step before. The timeline needs a Dismissed or FailedToShow step: those are what take the
    // record out of showing_, and until then it cannot be shown again.
    for (const ShowStep& step : sc.timeline) {
        AdsProcessCB::Instance().Enqueue(
            [self, kind, placement, rec, id, event = step.event] {
                if (ScriptedNetwork* me = self.get()) me->runShowEvent(kind, placement, rec, id, event);
            },
            step.delay);
    }
    return true;
}

void ScriptedNetwork::runShowEvent(Kind kind, const std::string& placement, const RecordPtr& rec, std::uint64_t showId,
                                   ShowEvent event) {
    // Guards against steps left over from an earlier show of the same record. Say show 1 is
    // dismissed at 5 s with a Paid step still due at 7 s, and the ad is loaded and shown again as
    // show 2 at 6 s: the late step carries 1, finds 2, and is dropped.
    auto it = showing_.find(rec.get());
    if (it == showing_.end() || it->second != showId) return;  // that show is over
    auto* full = static_cast<AdPlacementFull*>(rec.get());
    // Uses up the ad and hands back the callback. The record is cleared before the callback runs,
    // so the callback may at once load or show the same placement again.
    auto endShow = [&] {
        AdCallBack cb = std::move(full->cbShow);
        // A moved-from callback is not guaranteed to be empty, so it is cleared explicitly.
        full->cbShow = nullptr;
        full->isloaded = false;
        full->isLoading = false;
        showing_.erase(rec.get());
        return cb;
    };
    // Runs last, after the caller's callback. An open ad has no close hook here.
    auto afterClose = [&] {
        if (kind == Kind::Gift) {
            onGiftClose(placement);
        } else if (kind == Kind::Full || kind == Kind::NativeFull) {
            onFullClose(placement);
        }
    };
    switch (event) {
        case ShowEvent::Displayed:
            note("displayed", placement);
            // Called in place and kept, since the same callback must still hear how the show ends.
            if (full->cbShow) full->cbShow(AD_State::AD_SHOW);
            break;
        case ShowEvent::Reward:
            note("reward", placement);
            // The reward is only remembered here; the caller hears of it at the dismissal. A
            // Reward step that comes after the dismissal has no effect.
            if (kind == Kind::Gift) isRewardCom = true;
            break;
        case ShowEvent::Paid:
            note("paid", placement);
            if (onPaid) onPaid(placement);
            break;
        case ShowEvent::Dismissed: {
            note("dismissed", placement);
            full->countLoad = 0;
            AdCallBack cb = endShow();
            // Read and cleared before any callback runs, because a callback may start the next
            // rewarded show, which uses the same flag.
            const bool rewarded = isRewardCom;
            isRewardCom = false;
            // A rewarded ad reports twice, first the reward's outcome and then AD_CLOSE. The other
            // kinds report AD_CLOSE alone.
            if (cb && kind == Kind::Gift) cb(rewarded ? AD_State::AD_REWARD_OK : AD_State::AD_REWARD_FAIL);
            if (cb) cb(AD_State::AD_CLOSE);
            afterClose();
            break;
        }
        case ShowEvent::FailedToShow: {
            note("failedToShow", placement);
            // A failed show also uses up the loaded ad, so a new load is needed before the next
            // try. A reward noted earlier in this show is discarded, and the caller gets
            // AD_SHOW_FAIL without a reward answer.
            AdCallBack cb = endShow();
            if (kind == Kind::Gift) isRewardCom = false;
            if (cb) cb(AD_State::AD_SHOW_FAIL);
            afterClose();
            break;
        }
    }
}

// ---------------------------------------------------------------- lifecycle

void ScriptedNetwork::AdsAwake() {
    note("AdsAwake");
    isEnable = startEnabled;
}

void ScriptedNetwork::InitAds() {
    note("InitAds");
    if (onInitAds) onInitAds();
}

void ScriptedNetwork::checkFloorInitRemote() { note("checkFloorInitRemote"); }

// ---------------------------------------------------------------- open ads, natives

void ScriptedNetwork::tryLoadOpenAd(const std::string& placement) { note("tryLoadOpenAd", placement); }
void ScriptedNetwork::loadOpenAd(const std::string& placement, AdCallBack cb) {
    note("loadOpenAd", placement);
    startLoad(Kind::OpenAd, placement, std::move(cb));
}
bool ScriptedNetwork::showOpenAd(const std::string& placement, bool, AdCallBack cb) {
    note("showOpenAd", placement);
    return startShow(Kind::OpenAd, placement, std::move(cb));
}

void ScriptedNetwork::tryLoadNativeFull(const std::string& placement) { note("tryLoadNativeFull", placement); }
void ScriptedNetwork::loadNativeFull(const std::string& placement, AdCallBack cb) {
    note("loadNativeFull", placement);
    startLoad(Kind::NativeFull, placement, std::move(cb));
}
bool ScriptedNetwork::showNativeFull(const std::string& placement, AdCallBack cb) {
    note("showNativeFull", placement);
    return startShow(Kind::NativeFull, placement, std::move(cb));
}

void ScriptedNetwork::tryLoadNtCl(const std::string& placement, AdCallBack) { note("tryLoadNtCl", placement); }
void ScriptedNetwork::loadNtCl(const std::string& placement, AdCallBack cb) {
    note("loadNtCl", placement);
    startLoad(Kind::NativeCl, placement, std::move(cb));
}
bool ScriptedNetwork::showNtCl(const std::string& placement, int, int, float, AdCallBack cb) {
    note("showNtCl", placement);
    RecordPtr rec = findOrMake(Kind::NativeCl, placement);
    if (!rec) return false;
    // Set before the load starts, so the wish to show stands while the ad is still on its way.
    static_cast<AdPlacementNative*>(rec.get())->isShow = true;
    // True means an ad was ready, and the callback gets AD_SHOW. Otherwise the callback goes with
    // the load and hears that outcome instead.
    if (rec->isloaded) {
        answerLater(std::move(cb), AD_State::AD_SHOW);
        return true;
    }
    startLoad(Kind::NativeCl, placement, std::move(cb));
    return false;
}
void ScriptedNetwork::hideNtCl() {
    note("hideNtCl");
    // The call names no placement, so each record of the kind loses its wish to show. Loaded ads
    // stay loaded.
    for (auto& [key, rec] : dicPLNativeCl)
        if (rec) rec->isShow = false;
}

// ---------------------------------------------------------------- interstitials and rewarded ads

void ScriptedNetwork::dropHeldAd(Kind kind, const std::string& placement) {
    RecordPtr rec = find(kind, placement);
    // Drops only an ordinary ad that is not on screen: a high ad is kept, and a running show keeps
    // its record intact. For a placement without its own record this acts on the default's ad.
    if (rec && rec->isloaded && !rec->isAdHigh && !showing_.count(rec.get())) rec->isloaded = false;
}

void ScriptedNetwork::clearCurrFull(const std::string& placement) {
    note("clearCurrFull", placement);
    dropHeldAd(Kind::Full, placement);
}
void ScriptedNetwork::tryLoadFull(const std::string& placement) { note("tryLoadFull", placement); }
void ScriptedNetwork::loadFull(const std::string& placement, AdCallBack cb) {
    note("loadFull", placement);
    startLoad(Kind::Full, placement, std::move(cb));
}
bool ScriptedNetwork::showFull(const std::string& placement, AdCallBack cb) {
    note("showFull", placement);
    return startShow(Kind::Full, placement, std::move(cb));
}

void ScriptedNetwork::clearCurrGift(const std::string& placement) {
    note("clearCurrGift", placement);
    dropHeldAd(Kind::Gift, placement);
}
void ScriptedNetwork::tryloadGift(const std::string& placement) { note("tryloadGift", placement); }
void ScriptedNetwork::loadGift(const std::string& placement, AdCallBack cb) {
    note("loadGift", placement);
    startLoad(Kind::Gift, placement, std::move(cb));
}
bool ScriptedNetwork::showGift(const std::string& placement, AdCallBack cb) {
    note("showGift", placement);
    return startShow(Kind::Gift, placement, std::move(cb));
}

// The four load-state queries are not noted in calls, so polling them does not disturb the counts.
int ScriptedNetwork::getOpenAdLoaded(const std::string& placement) { return loadState(Kind::OpenAd, placement); }
int ScriptedNetwork::getNativeFullLoaded(const std::string& placement) {
    return loadState(Kind::NativeFull, placement);
}
int ScriptedNetwork::getFullLoaded(const std::string& placement) { return loadState(Kind::Full, placement); }
int ScriptedNetwork::getGiftLoaded(const std::string& placement) { return loadState(Kind::Gift, placement); }

// ---------------------------------------------------------------- banners

bool ScriptedNetwork::showBannerKind(Kind kind, const std::string& placement, AdCallBack cb) {
    RecordPtr rec = findOrMake(kind, placement);
    if (!rec) {
        if (cb) cb(AD_State::AD_LOAD_FAIL);
        return false;
    }
    // Anything that is not Banner or Collapse lands in the rectangle dictionary, so callers must
    // pass one of the three banner kinds.
    auto& dic = kind == Kind::Banner ? dicPLBanner : kind == Kind::Collapse ? dicPLCl : dicPLRect;
    // At most one placement of a kind is shown, so the others lose both the wish and the visible
    // state.
    for (auto& [key, other] : dic) {
        if (other && other != rec) other->isShow = other->isRealShow = false;
    }
    auto* banner = static_cast<AdPlacementBanner*>(rec.get());
    // Has to be set before startLoad, since completeLoad copies it to isRealShow when the ad
    // arrives.
    banner->isShow = true;
    if (rec->isloaded) {
        banner->isRealShow = true;
        AdsHelper* h = hub();
        if (kind == Kind::Banner && h && h->bnCurrShow == adsType) h->hideOtherBanner(adsType);
        answerLater(std::move(cb), AD_State::AD_SHOW);
        return true;
    }
    // The callback now belongs to the load and hears its result, not AD_SHOW. False tells the
    // caller that nothing is visible yet.
    startLoad(kind, placement, std::move(cb));
    return false;
}

void ScriptedNetwork::hideBannerKind(Kind kind, bool destroy) {
    auto& dic = kind == Kind::Banner ? dicPLBanner : kind == Kind::Collapse ? dicPLCl : dicPLRect;
    for (auto& [key, rec] : dic) {
        if (!rec) continue;
        rec->isShow = rec->isRealShow = false;
        // Hiding keeps the loaded ad for the next show, destroying drops it. Neither cancels a
        // load under way; that one ends normally but stays invisible as long as isShow is false.
        if (destroy) rec->isloaded = false;
    }
}

void ScriptedNetwork::tryLoadBanner(const std::string& placement) { note("tryLoadBanner", placement); }
void ScriptedNetwork::loadBanner(const std::string& placement, bool, AdCallBack cb) {
    note("loadBanner", placement);
    startLoad(Kind::Banner, placement, std::move(cb));
}
bool ScriptedNetwork::showBanner(const std::string& placement, bool, int pos, int width, AdCallBack cb, float,
                                 bool) {
    note("showBanner", placement);
    bnPlCurrShow = placement;
    bnWidth = width;
    // The result is not passed on: showBanner returns true even when the banner has to load first,
    // unlike the collapsible and rectangle versions.
    showBannerKind(Kind::Banner, placement, std::move(cb));
    // The position is stored after the call because showBannerKind may just have created the
    // record. With createOnDemand off this can be the default's record.
    if (RecordPtr rec = find(Kind::Banner, placement)) static_cast<AdPlacementBanner*>(rec.get())->posBanner = pos;
    return true;
}
void ScriptedNetwork::hideBanner() {
    note("hideBanner");
    hideBannerKind(Kind::Banner, false);
}
void ScriptedNetwork::destroyBanner() {
    note("destroyBanner");
    hideBannerKind(Kind::Banner, true);
}

void ScriptedNetwork::tryLoadCollapseBanner(const std::string& placement) { note("tryLoadCollapseBanner", placement); }
void ScriptedNetwork::loadCollapseBanner(const std::string& placement, AdCallBack cb) {
    note("loadCollapseBanner", placement);
    startLoad(Kind::Collapse, placement, std::move(cb));
}
bool ScriptedNetwork::showCollapseBanner(const std::string& placement, const std::string&, int, int width, float,
                                         AdCallBack cb) {
    note("showCollapseBanner", placement);
    clPlCurrShow = placement;
    bnClWidth = width;
    // True only when a loaded ad could be shown at once. The unnamed arguments do not affect the
    // outcome.
    return showBannerKind(Kind::Collapse, placement, std::move(cb));
}
void ScriptedNetwork::hideCollapseBanner() {
    note("hideCollapseBanner");
    hideBannerKind(Kind::Collapse, false);
}
void ScriptedNetwork::destroyCollapseBanner() {
    note("destroyCollapseBanner");
    hideBannerKind(Kind::Collapse, true);
}

void ScriptedNetwork::tryLoadRectBanner(const std::string& placement) { note("tryLoadRectBanner", placement); }
void ScriptedNetwork::loadRectBanner(const std::string& placement, AdCallBack cb) {
    note("loadRectBanner", placement);
    startLoad(Kind::Rect, placement, std::move(cb));
}
bool ScriptedNetwork::showRectBanner(const std::string& placement, int, float width, float, float, AdCallBack cb) {
    note("showRectBanner", placement);
    rectPlCurrShow = placement;
    bnRectWidth = width;
    return showBannerKind(Kind::Rect, placement, std::move(cb));
}
void ScriptedNetwork::hideRectBanner() {
    note("hideRectBanner");
    hideBannerKind(Kind::Rect, false);
}
// Afterwards showRectBanner has to load again and returns false, whereas after hideRectBanner an
// ad still loaded is shown at once.
void ScriptedNetwork::destroyRectBanner() {
    note("destroyRectBanner");
    hideBannerKind(Kind::Rect, true);
}

}  // namespace app::standins
