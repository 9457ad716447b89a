/*
 * Runs banners, interstitials and rewarded ads through the MAX SDK and turns its events into
 * callback states. A load or show brings the placement record in line with the configured id,
 * stores the caller's callback there and asks the SDK. The matching event is accepted only for the
 * id that record requests; it updates the flags and answers the callback. InitAds must come first,
 * since loads fail until the SDK reports itself initialised. Failed full-screen loads are retried,
 * and cycle counters stop retries that a newer load or a rebuilt record has overtaken.
 */
#include "ads/adapters/AdsMax.h"

#include <exception>
#include <utility>

#include <fmt/format.h>

#include "ads/orchestration/AdsHelper.h"
#include "ads/orchestration/GameAdsHelperBridge.h"
#include "foundation/AdsProcessCB.h"
#include "foundation/SdkUtil.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "sdk_hub/FIRhelper.h"
#include "sdk_hub/SDKManager.h"

namespace davazi::sdk {

namespace mx = platform::max;
using mx::MaxSdk;
using mx::MaxSdkCallbacks;

namespace {

// Runs `fn` at the next frame through the main-thread queue (at once, logged, without one).
void onNextFrame(std::function<void()> fn, float delaySeconds = 0) {
    // Without a queue the delay is dropped and fn runs inside this call, so whatever the caller
    // does afterwards happens after fn instead of before it.
    if (!AdsProcessCB::Exists()) {
        platform::Debug::LogWarning("mysdk: max no main-thread queue, answered at once");
        fn();
        return;
    }
    AdsProcessCB::Instance().Enqueue(std::move(fn), delaySeconds);
}

// Queues the states to `cb` in order, one queue entry, so nothing can come between them.
void answerInOrder(AdCallBack cb, std::vector<AD_State> states) {
    if (!cb) return;
    // The queued entry owns its callback, so a caller may clear the record's copy straight after
    // this call without losing the answer.
    onNextFrame([cb = std::move(cb), states = std::move(states)] {
        for (AD_State s : states) cb(s);
    });
}

// Takes the stored load callback off the record and answers it at once.
void failPendingLoad(AdPlacementBase& rec) {
    // The record is emptied before the call, because the callback may start another load and store
    // a new callback there. The explicit null is needed since a moved-from std::function has no
    // specified content.
    AdCallBack cb = std::move(rec.cbLoad);
    rec.cbLoad = nullptr;
    if (cb) cb(AD_State::AD_LOAD_FAIL);
}

// A full-screen record whose ad arrived: the load ends and its caller hears so
// at the next frame.
void markLoaded(AdPlacementBase& rec) {
    // A zero count gives the next load its full number of tries.
    rec.countLoad = 0;
    rec.isLoading = false;
    rec.isloaded = true;
    AdCallBack cb = std::move(rec.cbLoad);
    rec.cbLoad = nullptr;
    answerInOrder(std::move(cb), {AD_State::AD_LOAD_OK});
}

// A full-screen record that holds no ad and loads none.
void markEmpty(AdPlacementBase& rec) {
    // cbLoad is left alone: after a failed load the retry still owes its caller an answer.
    rec.isLoading = false;
    rec.isloaded = false;
}

// Keeps `cb` beside a callback already stored: both are answered with the same state.
AdCallBack joined(AdCallBack first, AdCallBack next) {
    // With one side empty the other is returned unwrapped, so two empty callbacks give an empty
    // one and the null checks elsewhere still work.
    if (!first) return next;
    if (!next) return first;
    return [first = std::move(first), next = std::move(next)](AD_State s) {
        first(s);
        next(s);
    };
}

}  // namespace

// ---- Set-up ----

void AdsMax::AdsAwake() { isEnable = true; }

void AdsMax::Start() {
    // Start has to build the records, because syncPlacement replaces an existing record but does
    // not create a missing one.
    buildPlacement(Kind::Banner);
    buildPlacement(Kind::Full);
    buildPlacement(Kind::Gift);
}

void AdsMax::OnDestroy() {
    for (auto& s : subs_)
        if (s.cancel) s.cancel();
    subs_.clear();
    // Lowering the flag lets startAds subscribe again after a new InitAds.
    formatsSubscribed_ = false;
}

template <typename E, typename F>
void AdsMax::listen(E& event, F&& fn) {
    // The cancel step keeps a reference to the event, so the event object must outlive the
    // subscription.
    const platform::SubscriptionId id = event.subscribe(std::forward<F>(fn));
    subs_.push_back(Subscription{[&event, id] { event.unsubscribe(id); }});
}

void AdsMax::InitAds() {
    isAdsInited = false;
    isEnable = true;
    platform::Handle<AdsMax> me = handle<AdsMax>();
    // Subscribed before InitializeSdk, so the notification cannot arrive unheard. With an adsType
    // other than 6 the adapter listens but does not start the SDK itself.
    listen(MaxSdkCallbacks::OnSdkInitializedEvent(), [me](const mx::SdkConfiguration&) {
        if (AdsMax* a = me.get()) a->onSdkInitialized();
    });
    if (adsType == 6) {
        MaxSdk::SetSdkKey(appId);
        MaxSdk::InitializeSdk();
    }
}

void AdsMax::onSdkInitialized() {
    if (isAdsInited) return;  // one SDK start per process
    // Raised before the hub hears of the start, because tryLoadFull and its siblings refuse while
    // it is false. startAds comes next so that the format handlers exist before the first load is
    // requested.
    isAdsInited = true;
    startAds();
    if (adsType != 6) return;
    if (AdsHelper* h = hub()) h->onAdsInitSuc();
    platform::Handle<AdsMax> me = handle<AdsMax>();
    onNextFrame(
        [me] {
            AdsMax* a = me.get();
            // If the adapter is gone by now, the global hub still gets its preloads; with neither,
            // nothing happens.
            AdsHelper* h = a ? a->hub() : AdsHelper::Instance;
            if (!h) return;
            h->loadFull4ThisTurn(PLFullDefault, false, 99, false, nullptr);
            h->loadGift4ThisTurn(PLFullDefault, 99, nullptr);
        },
        0.1f);
    consentStep();
}

void AdsMax::consentStep() {
    using platform::PlayerPrefs;
    // Any nonzero stored value ends the step. Otherwise -1 in the second key takes the not-shown
    // path, while a missing key reads as 0 and shows the form.
    if (PlayerPrefs::GetInt("mem_show_CMP", 0) != 0) return;
    if (PlayerPrefs::GetInt("user_allow_track_ads", 0) == -1) {
        GameAdsHelperBridge::unityOnNotShowCMP();
    } else {
        SDKManager::ShowCMPiOS();
    }
}

void AdsMax::startAds() {
    // A second round of subscriptions would run each handler twice per event, for example counting
    // one paid impression as two.
    if (formatsSubscribed_) return;
    formatsSubscribed_ = true;
    platform::Handle<AdsMax> me = handle<AdsMax>();
    using B = MaxSdkCallbacks::Banner;
    using I = MaxSdkCallbacks::Interstitial;
    using R = MaxSdkCallbacks::Rewarded;
    // These helpers fit handlers that need only the id onto the SDK's different signatures. The
    // handle is resolved on each event, so an event after the adapter's end does nothing.
    auto info = [me](void (AdsMax::*fn)(const std::string&)) {
        return [me, fn](const std::string& id, const mx::AdInfo&) {
            if (AdsMax* a = me.get()) (a->*fn)(id);
        };
    };
    auto error = [me](void (AdsMax::*fn)(const std::string&)) {
        return [me, fn](const std::string& id, const mx::ErrorInfo&) {
            if (AdsMax* a = me.get()) (a->*fn)(id);
        };
    };
    auto displayFailed = [me](void (AdsMax::*fn)(const std::string&)) {
        return [me, fn](const std::string& id, const mx::ErrorInfo&, const mx::AdInfo&) {
            if (AdsMax* a = me.get()) (a->*fn)(id);
        };
    };
    auto revenue = [me](Kind kind) {
        return [me, kind](const std::string& id, const mx::AdInfo& i) {
            AdsMax* a = me.get();
            // Revenue uses the wider isOwnId test, so a payment still counts when the configured
            // id has changed but the record has not been rebuilt yet.
            if (a && a->isOwnId(kind, id)) a->reportRevenue(id, i);
        };
    };

    listen(B::OnAdLoadedEvent(), info(&AdsMax::onBannerLoaded));
    listen(B::OnAdLoadFailedEvent(), error(&AdsMax::onBannerLoadFailed));
    listen(B::OnAdClickedEvent(), [me](const std::string& id, const mx::AdInfo&) {
        AdsMax* a = me.get();
        if (!a || !a->isOwnId(Kind::Banner, id)) return;
        if (SDKManager* s = SDKManager::Instance) s->onClickAd();
    });
    listen(B::OnAdRevenuePaidEvent(), revenue(Kind::Banner));

    // Load handlers need the network name or the error text, so they get their own lambdas instead
    // of the id-only helpers.
    listen(I::OnAdLoadedEvent(), [me](const std::string& id, const mx::AdInfo& i) {
        if (AdsMax* a = me.get()) a->onFullLoaded(id, i);
    });
    listen(I::OnAdLoadFailedEvent(), [me](const std::string& id, const mx::ErrorInfo& e) {
        if (AdsMax* a = me.get()) a->onFullLoadFailed(id, e);
    });
    listen(I::OnAdDisplayedEvent(), info(&AdsMax::onFullDisplayed));
    listen(I::OnAdDisplayFailedEvent(), displayFailed(&AdsMax::onFullDisplayFailed));
    listen(I::OnAdHiddenEvent(), info(&AdsMax::onFullHidden));
    listen(I::OnAdRevenuePaidEvent(), revenue(Kind::Full));

    listen(R::OnAdLoadedEvent(), [me](const std::string& id, const mx::AdInfo& i) {
        if (AdsMax* a = me.get()) a->onGiftLoaded(id, i);
    });
    listen(R::OnAdLoadFailedEvent(), [me](const std::string& id, const mx::ErrorInfo& e) {
        if (AdsMax* a = me.get()) a->onGiftLoadFailed(id, e);
    });
    listen(R::OnAdDisplayFailedEvent(), displayFailed(&AdsMax::onGiftDisplayFailed));
    listen(R::OnAdDisplayedEvent(), info(&AdsMax::onGiftDisplayed));
    listen(R::OnAdClickedEvent(), [](const std::string&, const mx::AdInfo&) {});
    listen(R::OnAdReceivedRewardEvent(), [me](const std::string& id, const mx::Reward&, const mx::AdInfo&) {
        AdsMax* a = me.get();
        if (!a || !a->isMine(Kind::Gift, id)) return;
        // A reward before the close leaves the flag up for onGiftHidden to pass on. When
        // rewarded() has taken it for the closed show, the flag drops again so that it does not
        // count for another one.
        a->isRewardCom = true;
        // A reward just after the close pays the show that closed.
        if (a->lateReward_.rewarded()) a->isRewardCom = false;
    });
    listen(R::OnAdHiddenEvent(), info(&AdsMax::onGiftHidden));
    listen(R::OnAdRevenuePaidEvent(), revenue(Kind::Gift));
}

// ---- Placements and the notification filter ----

std::string AdsMax::requestedId(const AdPlacementBase& rec) {
    const auto& l = rec.adECPM.list;
    const auto i = static_cast<std::size_t>(rec.adECPM.idxCurrEcpm);
    // The sign is tested on the original index, before the unsigned copy is compared. With one id
    // in the list, index 0 returns it and index 1 returns an empty string.
    if (rec.adECPM.idxCurrEcpm < 0 || i >= l.size() || !l[i]) return {};
    return l[i]->adsId;
}

std::string AdsMax::idFromField(const std::string& field) {
    // Uses the same parser as buildPlacement, so both sides of the comparison in syncPlacement
    // have the same form. The first entry is the right one because a new record starts at index 0.
    AdECPMs tmp;
    tmp.listFromDstring(field);
    return tmp.list.empty() ? std::string{} : tmp.list.front()->adsId;
}

void AdsMax::buildPlacement(Kind kind) {
    auto fill = [](auto& dic, const char* name, const std::string& ids) {
        using Rec = typename std::decay_t<decltype(dic)>::mapped_type::element_type;
        // Clearing releases only the map's reference. syncPlacement keeps its own pointer to the
        // old record, because it still has to answer the callback stored there.
        dic.clear();
        auto rec = std::make_shared<Rec>();
        rec->placement = name;
        rec->adECPM.idxHighPriority = -1;
        rec->adECPM.idxCurrEcpm = 0;
        rec->adECPM.listFromDstring(ids);
        dic[name] = rec;
    };
    switch (kind) {
        case Kind::Banner: fill(dicPLBanner, PLBnDefault, bannerId); break;
        case Kind::Full: fill(dicPLFull, PLFullDefault, fullId); break;
        case Kind::Gift: fill(dicPLGift, PLGiftDefault, giftId); break;
    }
}

// The id fields can change after the records were built, so loads, shows, hides and readiness
// checks call this before they touch a record. If the id is unchanged it does nothing.
void AdsMax::syncPlacement(Kind kind) {
    switch (kind) {
        case Kind::Banner: {
            auto it = dicPLBanner.find(PLBnDefault);
            if (it == dicPLBanner.end() || !it->second) return;
            std::shared_ptr<AdPlacementBanner> old = it->second;
            const std::string was = requestedId(*old);
            if (was == idFromField(bannerId)) return;
            SdkUtil::logd("mysdk: max banner id changed, placement rebuilt");
            // The old banner has to be destroyed under its old id while that is still known. If
            // bannerId goes from "abcd" to "efgh", "abcd" is destroyed and the new record asks for
            // "efgh".
            if (isBnCreate && !was.empty()) MaxSdk::DestroyBanner(was);
            isBnCreate = false;
            buildPlacement(kind);
            // Answered last, so a callback that loads again at once finds the new record and not
            // the one being replaced.
            failPendingLoad(*old);
            return;
        }
        case Kind::Full:
        case Kind::Gift: {
            const bool full = kind == Kind::Full;
            auto& dic = full ? dicPLFull : dicPLGift;
            auto it = dic.find(full ? PLFullDefault : PLGiftDefault);
            if (it == dic.end() || !it->second) return;
            std::shared_ptr<AdPlacementFull> old = it->second;
            if (requestedId(*old) == idFromField(full ? fullId : giftId)) return;
            // Replacing the record during a show would make isMine reject the close event of the
            // old id, and the show's callback would miss its answer.
            if (full ? fullShowing_ : giftShowing_) return;  // rebuilt after the close
            SdkUtil::logd("mysdk: max full/gift id changed, placement rebuilt");
            buildPlacement(kind);
            ++(full ? fullCycle_ : giftCycle_);  // an old retry finds a new cycle
            failPendingLoad(*old);
            return;
        }
    }
}

bool AdsMax::isMine(Kind kind, const std::string& adUnitId) const {
    // requestedId is also empty for a record without a usable id, so an empty id from the SDK
    // would otherwise match it.
    if (adUnitId.empty()) return false;
    std::shared_ptr<AdPlacementBase> rec;
    switch (kind) {
        case Kind::Banner:
            if (auto it = dicPLBanner.find(PLBnDefault); it != dicPLBanner.end()) rec = it->second;
            break;
        case Kind::Full:
            if (auto it = dicPLFull.find(PLFullDefault); it != dicPLFull.end()) rec = it->second;
            break;
        case Kind::Gift:
            if (auto it = dicPLGift.find(PLGiftDefault); it != dicPLGift.end()) rec = it->second;
            break;
    }
    return rec && requestedId(*rec) == adUnitId;
}

bool AdsMax::isOwnId(Kind kind, const std::string& adUnitId) const {
    if (adUnitId.empty()) return false;
    // Accepts the id the record requests or the one now in the field; the two differ between a
    // change of the field and the next sync.
    if (isMine(kind, adUnitId)) return true;
    switch (kind) {
        case Kind::Banner: return adUnitId == bannerId;
        case Kind::Full: return adUnitId == fullId;
        case Kind::Gift: return adUnitId == giftId;
    }
    return false;
}

// ---- Banners ----

float AdsMax::adaptiveWidth() {
    // Converts pixels to density-independent units: 1080 px at 480 dpi gives 1080 * 160 / 480 =
    // 360. The negated test also catches NaN, and the fallback of 160 makes one pixel one unit.
    // The product is 64-bit so that a large width cannot overflow.
    float dpi = platform::Screen::dpi();
    if (!(dpi > 0)) dpi = 160;
    const std::int64_t px = static_cast<std::int64_t>(platform::Screen::width()) * 160;
    return static_cast<float>(px) / dpi;
}

void AdsMax::loadBanner(const std::string& placement, bool isCollapse, AdCallBack cb) {
    syncPlacement(Kind::Banner);
    auto pl = getPlBanner(placement, 0);
    if (!pl) {
        if (cb) cb(AD_State::AD_LOAD_FAIL);
        return;
    }
    // Joined before the attempt, so an earlier caller still waiting gets the same answer as this
    // one, including an immediate failure.
    pl->cbLoad = joined(std::move(pl->cbLoad), std::move(cb));
    if (pl->isLoading) return;
    pl->countLoad = 0;
    pl->adECPM.idxCurrEcpm = 0;
    tryLoadBanner(placement);
}

void AdsMax::tryLoadBanner(const std::string& placement) {
    syncPlacement(Kind::Banner);
    auto pl = getPlBanner(placement, 0);
    if (!pl) return;
    const std::string id = requestedId(*pl);
    // An attempt that cannot succeed is answered here and not left waiting. An empty id list ends
    // here too, since index 0 is already not below size 0.
    if (!isAdsInited || pl->countLoad >= toTryLoad ||
        pl->adECPM.idxCurrEcpm >= static_cast<std::int32_t>(pl->adECPM.list.size()) || id.size() < 3) {
        failPendingLoad(*pl);
        return;
    }
    if (isBnCreate) MaxSdk::DestroyBanner(id);
    pl->isLoading = false;
    // For a banner, isloaded means that it exists in the SDK, not that an ad has arrived.
    // showBanner relies on this to show it without another load; the arrival itself is handled in
    // onBannerLoaded, which answers cbLoad.
    pl->isloaded = true;
    bnCurrPos = pl->posBanner == static_cast<int>(AD_BANNER_POS::TOP) ? mx::TopCenter : mx::BottomCenter;
    if (bnWidth > 0) MaxSdk::SetBannerWidth(id, static_cast<float>(bnWidth));
    createBannerAndShow(*pl, bnWidth <= -2 ? "true" : "false");
}

void AdsMax::createBannerAndShow(AdPlacementBanner& adpl, const std::string& adaptivebn) {
    const std::string id = requestedId(adpl);
    MaxSdk::SetBannerExtraParameter(id, "adaptive_banner", adaptivebn);
    MaxSdk::CreateBanner(id, bnCurrPos);
    isBnCreate = true;
    adpl.countLoad = 0;
    // isShow is what the caller wants, isRealShow whether the banner has already been put on
    // screen. Only a banner shown before needs its position moved, as a new one was created at
    // bnCurrPos.
    if (adpl.isShow) {
        if (AdsHelper* h = hub()) h->hideOtherBanner(adsType);
        if (bnWidth > 0) MaxSdk::SetBannerWidth(id, static_cast<float>(bnWidth));
        if (adpl.isRealShow) {
            MaxSdk::UpdateBannerPosition(id, bnCurrPos);
        } else {
            adpl.isRealShow = true;
        }
        MaxSdk::ShowBanner(id);
    } else {
        adpl.isShow = false;
        adpl.isRealShow = false;
        // An unwanted banner is still created, so it can load out of sight and be ready for a
        // later showBanner.
        MaxSdk::HideBanner(id);
    }
}

bool AdsMax::showBanner(const std::string& placement, bool isCollapse, int pos, int width, AdCallBack cb,
                        float dxCenter, bool highP) {
    syncPlacement(Kind::Banner);
    auto pl = getPlBanner(placement, 0);
    if (!pl) {
        if (cb) cb(AD_State::AD_LOAD_FAIL);
        return false;
    }
    // The wish is stored before the loaded check, because a load started below reads it:
    // tryLoadBanner takes position and width from here, and createBannerAndShow takes isShow.
    pl->posBanner = pos;
    pl->isShow = true;
    bnWidth = width;
    if (!pl->isloaded) {
        // False means that the show now depends on the load, which takes over cb. When the banner
        // already exists the function returns true and leaves cb unused.
        loadBanner(placement, false, std::move(cb));
        return false;
    }
    const std::string id = requestedId(*pl);
    bnCurrPos = pos == static_cast<int>(AD_BANNER_POS::TOP) ? mx::TopCenter : mx::BottomCenter;
    if (width <= -2) {
        MaxSdk::SetBannerWidth(id, adaptiveWidth());
        MaxSdk::SetBannerExtraParameter(id, "adaptive_banner", "true");
    } else {
        MaxSdk::SetBannerExtraParameter(id, "adaptive_banner", "false");
        // Widths from -1 to 9 are not real sizes and select the standard one, 728 on a tablet and
        // 320 otherwise. A width of 300 is used as given, and -2 or less took the adaptive branch
        // above.
        const float w = width <= 9 ? (MaxSdk::IsTablet() ? 728.0f : 320.0f) : static_cast<float>(width);
        MaxSdk::SetBannerWidth(id, w);
    }
    MaxSdk::UpdateBannerPosition(id, bnCurrPos);
    MaxSdk::ShowBanner(id);
    return true;
}

void AdsMax::hideBanner() {
    syncPlacement(Kind::Banner);
    std::string id = bannerId;
    if (auto it = dicPLBanner.find(PLBnDefault); it != dicPLBanner.end() && it->second) {
        // With a load still pending, the wish is withdrawn so that onBannerLoaded keeps the
        // arriving banner hidden.
        if (it->second->cbLoad) it->second->isShow = false;
        // The record's id is preferred, because the raw field may hold a list and not a single id.
        if (const std::string r = requestedId(*it->second); !r.empty()) id = r;
    }
    if (id.size() > 3) MaxSdk::HideBanner(id);
}

void AdsMax::destroyBanner() {
    // Hiding first also syncs the record, so the id looked up below is the current one.
    hideBanner();
    std::string id = bannerId;
    if (auto it = dicPLBanner.find(PLBnDefault); it != dicPLBanner.end() && it->second) {
        AdPlacementBanner& pl = *it->second;
        // Gone from the screen and from the SDK: a later show loads again.
        pl.isLoading = false;
        pl.isloaded = false;
        pl.isShow = false;
        pl.isRealShow = false;
        if (const std::string r = requestedId(pl); !r.empty()) id = r;
        failPendingLoad(pl);  // the destroyed banner reports nothing more
    }
    MaxSdk::DestroyBanner(id);
}

void AdsMax::onBannerLoaded(const std::string& id) {
    if (!isMine(Kind::Banner, id)) return;
    // A copy of the shared pointer, not a reference into the map: the callback below may rebuild
    // the placement, and the record must survive that.
    auto pl = dicPLBanner[PLBnDefault];
    AdsHelper* h = hub();
    if (h) h->onGetBanner(adsType, MaxSdk::GetBannerLayout(id));
    if (pl->cbLoad) {
        AdCallBack cb = std::move(pl->cbLoad);
        pl->cbLoad = nullptr;
        cb(AD_State::AD_LOAD_OK);
    }
    // The hub is fetched again because the callback may have changed or removed it. isShow is read
    // after the callback for the same reason, so a hide made there takes effect.
    h = hub();
    if (h) h->onBannerLoadOk(adsType);
    if (!pl->isShow) {
        pl->isRealShow = false;
        MaxSdk::HideBanner(id);
        return;
    }
    if (bnWidth > 0) MaxSdk::SetBannerWidth(id, static_cast<float>(bnWidth));
    if (pl->isRealShow) {
        MaxSdk::UpdateBannerPosition(id, bnCurrPos);
    } else {
        pl->isRealShow = true;
        MaxSdk::ShowBanner(id);
    }
    h = hub();
    // Other banners are hidden only when the hub counts this adapter's banner as the current one.
    if (h && h->bnCurrShow == adsType) h->hideOtherBanner(adsType);
}

void AdsMax::onBannerLoadFailed(const std::string& id) {
    if (!isMine(Kind::Banner, id)) return;
    auto pl = dicPLBanner[PLBnDefault];
    failPendingLoad(*pl);
    if (AdsHelper* h = hub()) {
        // The delayed notice holds the hub's handle and the type number, not the adapter, so it
        // reaches the hub even if this adapter is destroyed within the second.
        platform::Handle<AdsHelper> target = h->handle<AdsHelper>();
        const int type = adsType;
        onNextFrame(
            [target, type] {
                if (AdsHelper* me = target.get()) me->onBannerLoadFail(type);
            },
            1.0f);
    }
    hideBanner();
    // Nothing is on screen and nothing is held: a later show loads again.
    pl->isloaded = false;
    pl->isShow = false;
    pl->isRealShow = false;
}

// ---- Interstitials and rewarded ads ----

int AdsMax::getAdsType(const std::string& adsname) {
    if (adsname.empty()) return 6;
    static const std::pair<const char*, int> table[] = {
        {"Google AdMob", 0}, {"Facebook", 1},   {"Unity Ads", 2},         {"AdColony", 40}, {"Chartboost", 41},
        {"Fyber", 42},       {"Google Ad Manager", 43}, {"InMobis", 44}, {"IronSource", 3}, {"Mintegral", 45},
        {"Tapjoy", 46},      {"Pangle", 47},
    };
    // Matches by substring, case-sensitively, and the first hit wins: a name such as "Pangle
    // Bidding" gives 47. Unknown and empty names give 6.
    for (const auto& [name, code] : table)
        if (adsname.find(name) != std::string::npos) return code;
    return 6;
}

void AdsMax::loadFull(const std::string& placement, AdCallBack cb) {
    syncPlacement(Kind::Full);
    auto pl = getPlFull(placement);
    if (!pl) {
        if (cb) cb(AD_State::AD_LOAD_FAIL);
        return;
    }
    // A load waiting for its retry joins the new cycle with its callback.
    if (!pl->isLoading && !pl->isloaded && pl->cbLoad) {
        cb = joined(std::move(pl->cbLoad), std::move(cb));
        pl->cbLoad = nullptr;
    }
    if (!beginLoad(*pl, std::move(cb))) return;
    // Raised before the attempt, so a retry queued by this load carries the new number. One queued
    // under cycle 4 finds 5 and stops.
    ++fullCycle_;
    pl->isLoading = false;  // tryLoadFull marks it loading when it asks the SDK
    pl->countLoad = 0;
    pl->adECPM.idxCurrEcpm = 0;
    tryLoadFull(placement);
}

void AdsMax::tryLoadFull(const std::string& placement) {
    syncPlacement(Kind::Full);
    auto pl = getPlFull(placement);
    if (!pl) return;
    // countLoad starts at 0 and grows by one per retry, so toTryLoad is the number of requests
    // made: with 2, counts 0 and 1 ask the SDK and count 2 fails the caller.
    if (!isAdsInited || pl->countLoad >= toTryLoad ||
        pl->adECPM.idxCurrEcpm >= static_cast<std::int32_t>(pl->adECPM.list.size())) {
        pl->isLoading = false;
        failPendingLoad(*pl);
        return;
    }
    pl->isLoading = true;
    pl->isloaded = false;
    // The network is unknown until onFullLoaded derives it from the ad that arrives.
    adsFullSubType = -1;
    MaxSdk::LoadInterstitial(requestedId(*pl));
}

void AdsMax::loadGift(const std::string& placement, AdCallBack cb) {
    syncPlacement(Kind::Gift);
    auto pl = getPlGift(placement);
    if (!pl) {
        if (cb) cb(AD_State::AD_LOAD_FAIL);
        return;
    }
    if (!pl->isLoading && !pl->isloaded && pl->cbLoad) {
        cb = joined(std::move(pl->cbLoad), std::move(cb));
        pl->cbLoad = nullptr;
    }
    if (!beginLoad(*pl, std::move(cb))) return;
    // Interstitials and rewarded ads count their cycles separately, so a new load of one kind does
    // not cancel the other's retry.
    ++giftCycle_;
    pl->isLoading = false;
    pl->countLoad = 0;
    pl->adECPM.idxCurrEcpm = 0;
    tryloadGift(placement);
}

void AdsMax::tryloadGift(const std::string& placement) {
    syncPlacement(Kind::Gift);
    auto pl = getPlGift(placement);
    if (!pl) return;
    if (!isAdsInited || pl->countLoad >= toTryLoad ||
        pl->adECPM.idxCurrEcpm >= static_cast<std::int32_t>(pl->adECPM.list.size())) {
        pl->isLoading = false;
        failPendingLoad(*pl);
        return;
    }
    // Marked as loading before the request, so the flags are already right if the SDK answers from
    // inside the call.
    pl->isLoading = true;
    pl->isloaded = false;
    MaxSdk::LoadRewardedAd(requestedId(*pl));
}

void AdsMax::retryLater(Kind kind) {
    platform::Handle<AdsMax> me = handle<AdsMax>();
    const bool full = kind == Kind::Full;
    // A weak pointer, so a waiting retry does not keep a replaced record alive. The cycle number
    // is copied now, to be compared with the live counter a second later.
    std::weak_ptr<AdPlacementFull> rec = full ? dicPLFull[PLFullDefault] : dicPLGift[PLGiftDefault];
    const std::uint64_t cycle = full ? fullCycle_ : giftCycle_;
    onNextFrame(
        [me, rec, cycle, full] {
            AdsMax* a = me.get();
            auto pl = rec.lock();
            if (!a || !pl) return;
            auto& dic = full ? a->dicPLFull : a->dicPLGift;
            auto it = dic.find(full ? PLFullDefault : PLGiftDefault);
            // Only the retry of the cycle still running does anything.
            if (it == dic.end() || it->second != pl || cycle != (full ? a->fullCycle_ : a->giftCycle_)) return;
            if (pl->isLoading || pl->isloaded) return;
            // The count is raised even when no tries are left; the tryLoad call then sees the
            // limit and fails the waiting callback.
            pl->countLoad += 1;
            if (full) {
                a->tryLoadFull(PLFullDefault);
            } else {
                a->tryloadGift(PLGiftDefault);
            }
        },
        1.0f);
}

void AdsMax::onFullLoaded(const std::string& id, const mx::AdInfo& info) {
    if (!isMine(Kind::Full, id)) return;
    auto pl = dicPLFull[PLFullDefault];
    nameFullCurr = info.NetworkName;
    // Name and type are set before markLoaded, because without a queue its callback runs at once
    // and may read them.
    adsFullSubType = getAdsType(info.NetworkName);
    markLoaded(*pl);
}

void AdsMax::onFullLoadFailed(const std::string& id, const mx::ErrorInfo& err) {
    if (!isMine(Kind::Full, id)) return;
    SdkUtil::logd("mysdk: max full load fail err=", err.Message);
    markEmpty(*dicPLFull[PLFullDefault]);
    // The caller hears nothing yet: its callback stays in the record until a retry brings an ad or
    // the tries run out.
    retryLater(Kind::Full);
}

void AdsMax::onFullDisplayed(const std::string& id) {
    if (!isMine(Kind::Full, id)) return;
    auto pl = dicPLFull[PLFullDefault];
    // Passed as a copy, because the record's callback is needed again when the ad closes.
    answerInOrder(pl->cbShow, {AD_State::AD_SHOW});
}

void AdsMax::onFullDisplayFailed(const std::string& id) {
    if (!isMine(Kind::Full, id)) return;
    auto pl = dicPLFull[PLFullDefault];
    markEmpty(*pl);
    AdCallBack cb = std::move(pl->cbShow);
    pl->cbShow = nullptr;
    // Cleared before the answer goes out, so a callback that runs at once finds the show ended and
    // syncPlacement free to rebuild the record.
    fullShowing_ = false;
    answerInOrder(std::move(cb), {AD_State::AD_SHOW_FAIL});
    onFullClose(PLFullDefault);
}

void AdsMax::onFullHidden(const std::string& id) {
    if (!isMine(Kind::Full, id)) return;
    auto pl = dicPLFull[PLFullDefault];
    markEmpty(*pl);
    // Queued like AD_SHOW, so the close never overtakes it.
    answerInOrder(pl->cbShow, {AD_State::AD_CLOSE});
    onFullClose(PLFullDefault);
    // The queued close has its own copy, so the record can let go of the callback here.
    pl->cbShow = nullptr;
    pl->countLoad = 0;
    fullShowing_ = false;
}

void AdsMax::onGiftLoaded(const std::string& id, const mx::AdInfo& info) {
    if (!isMine(Kind::Gift, id)) return;
    auto pl = dicPLGift[PLGiftDefault];
    nameGiftCurr = info.NetworkName;
    markLoaded(*pl);
}

void AdsMax::onGiftLoadFailed(const std::string& id, const mx::ErrorInfo& err) {
    if (!isMine(Kind::Gift, id)) return;
    SdkUtil::logd("mysdk: max gift load fail err=", err.Message);
    markEmpty(*dicPLGift[PLGiftDefault]);
    retryLater(Kind::Gift);
}

void AdsMax::onGiftDisplayed(const std::string& id) {
    if (!isMine(Kind::Gift, id)) return;
    answerInOrder(dicPLGift[PLGiftDefault]->cbShow, {AD_State::AD_SHOW});
}

void AdsMax::onGiftDisplayFailed(const std::string& id) {
    if (!isMine(Kind::Gift, id)) return;
    auto pl = dicPLGift[PLGiftDefault];
    markEmpty(*pl);
    AdCallBack cb = std::move(pl->cbShow);
    pl->cbShow = nullptr;
    giftShowing_ = false;
    isRewardCom = false;
    // Both states share one queue entry, so the caller learns that the reward is lost before it
    // learns that the show failed.
    answerInOrder(std::move(cb), {AD_State::AD_REWARD_FAIL, AD_State::AD_SHOW_FAIL});
    onGiftClose(PLGiftDefault);
}

void AdsMax::onGiftHidden(const std::string& id) {
    if (!isMine(Kind::Gift, id)) return;
    auto pl = dicPLGift[PLGiftDefault];
    markEmpty(*pl);
    // dismissed needs the callback and the reward flag as this show left them, so it must run
    // before both are cleared below.
    lateReward_.dismissed(pl->cbShow, isRewardCom);
    onGiftClose(PLGiftDefault);
    isRewardCom = false;
    pl->cbShow = nullptr;
    giftShowing_ = false;
}

bool AdsMax::showFull(const std::string& placement, AdCallBack cb) {
    syncPlacement(Kind::Full);
    auto pl = getPlFull(placement);
    if (!pl) return false;
    // Dropped even if this show is refused, so a callback left from an earlier show cannot receive
    // a later ad's states. On false the new cb is not called.
    pl->cbShow = nullptr;
    if (getFullLoaded(placement) == 0) return false;
    pl->cbShow = std::move(cb);
    pl->countLoad = 0;
    // Raised before the SDK call, so an id change from here on waits until the ad has closed.
    fullShowing_ = true;
    MaxSdk::ShowInterstitial(requestedId(*pl));
    return true;
}

bool AdsMax::showGift(const std::string& placement, AdCallBack cb) {
    syncPlacement(Kind::Gift);
    auto pl = getPlGift(placement);
    if (!pl || getGiftLoaded(placement) == 0) return false;
    pl->cbShow = std::move(cb);
    // Both reward trackers are reset before the SDK is asked, since the reward event reads them
    // and may follow at any time after that.
    isRewardCom = false;  // only this show's reward counts
    lateReward_.showStarted();
    giftShowing_ = true;
    MaxSdk::ShowRewardedAd(requestedId(*pl));
    return true;
}

int AdsMax::getFullLoaded(const std::string& placement) {
    syncPlacement(Kind::Full);
    auto pl = getPlFull(placement);
    return (pl && pl->isloaded) ? 1 : 0;
}

int AdsMax::getGiftLoaded(const std::string& placement) {
    syncPlacement(Kind::Gift);
    auto pl = getPlGift(placement);
    if (!pl || !pl->isloaded) return 0;
    // The record's flag alone is not enough here: the SDK must also confirm that the ad can still
    // be shown. Interstitials are judged by the flag only.
    return MaxSdk::IsRewardedAdReady(requestedId(*pl)) ? 1 : 0;
}

void AdsMax::clearCurrFull(const std::string& placement) {
    // The ad is forgotten only in the record and the SDK is not told; showFull then refuses until
    // another load has arrived.
    if (getFullLoaded(placement) == 1)
        if (auto pl = getPlFull(placement)) pl->isloaded = false;
}

void AdsMax::clearCurrGift(const std::string& placement) {
    if (getGiftLoaded(placement) == 1)
        if (auto pl = getPlGift(placement)) pl->isloaded = false;
}

void AdsMax::reportRevenue(const std::string& adUnitId, const mx::AdInfo& info) {
    // Revenue is reported from inside an SDK event, so a standard exception is logged and stopped
    // here and does not travel back into the SDK.
    try {
        FIRhelper::logEventAdsPaidMax(adUnitId, info.AdUnitIdentifier, info.NetworkName, info.AdFormat, info.Revenue,
                                      MaxSdk::GetSdkConfiguration().CountryCode, info.NetworkPlacement);
    } catch (const std::exception& e) {
        platform::Debug::LogWarning(fmt::format("mysdk: max revenue report ex={}", e.what()));
    }
}

}  // namespace davazi::sdk
