/*
 * Resolves placement names to ad records, tracks each record's load from start to answer, and
 * keeps the ad-unit ids in use. A name goes through a getPl lookup, which may rewrite it and falls
 * back to the kind's default record, so several placements can share one record and its load
 * state. An adapter brackets its network load with beginLoad and finishLoad, which share the
 * record's isLoading, isloaded and cbLoad. Reloads after a close and answers for ads already
 * loaded go through the main-thread queue, so they run after the caller has returned, except where
 * no queue exists.
 */
#include "ads/orchestration/AdsBase.h"

#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "ads/orchestration/AdsHelper.h"
#include "foundation/AdsProcessCB.h"
#include "foundation/TextUtil.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"

namespace davazi::sdk {

namespace {

// Uses find, so a miss adds no entry to the dictionary. A name stored with a null record counts as
// absent and falls through to the default.
template <typename T>
std::shared_ptr<T> lookup(const AdsBase::PlacementDic<T>& dic, const std::string& name, const char* dfName) {
    if (auto it = dic.find(name); it != dic.end() && it->second) return it->second;
    if (auto it = dic.find(dfName); it != dic.end() && it->second) return it->second;
    return nullptr;
}

// Gives only 0 or 1; the value 2 for a high-priority id has to come from an adapter's override.
template <typename T>
int loadedState(const std::shared_ptr<T>& record) {
    return (record && record->isloaded) ? 1 : 0;
}

}  // namespace

std::string AdsBase::keyMemBannerId(int type) { return fmt::format("mem_df{}_bn_id", type); }
std::string AdsBase::keyMemFullId(int type) { return fmt::format("mem_df{}_full_id", type); }
std::string AdsBase::keyMemGiftId(int type) { return fmt::format("mem_df{}_gift_id", type); }

void AdsBase::Awake() {
    using platform::PlayerPrefs;
    appId = android_app_id;
    // A remembered id wins over the scene's id, which serves only while nothing is stored under
    // the key. The key contains adsType, so that must be set before Awake runs.
    bannerId = PlayerPrefs::GetString(keyMemBannerId(adsType), android_bn_id);
    bannerCollapseId = android_bncl_id;
    nativeId = android_native_id;
    nativeFullId = android_native_full_id;
    fullId = PlayerPrefs::GetString(keyMemFullId(adsType), android_full_id);
    giftId = PlayerPrefs::GetString(keyMemGiftId(adsType), android_gift_id);
    timeLoadBN = 0;
    timeLoadFull = 0;
    timeLoadGift = 0;
    isEnable = false;
    adsFullSubType = adsType;
    // Runs last so that the adapter's own step finds the ids set, and so that an isEnable it sets
    // is not cleared again.
    AdsAwake();
}

int AdsBase::getOpenAdLoaded(const std::string& placement) { return loadedState(getPlOpenAd(placement)); }
int AdsBase::getNativeFullLoaded(const std::string& placement) { return loadedState(getPlNtFull(placement)); }
int AdsBase::getFullLoaded(const std::string& placement) { return loadedState(getPlFull(placement)); }
int AdsBase::getGiftLoaded(const std::string& placement) { return loadedState(getPlGift(placement)); }

std::shared_ptr<AdPlacementFull> AdsBase::getPlOpenAd(const std::string& placement) {
    // Both "full_home" and "home" become "openad_home", while "openad_home" stays as it is.
    std::string name = placement;
    if (text::startsWith(name, "full_")) {
        name = text::replaceAll(name, "full_", "openad_");
    } else if (!text::startsWith(name, "openad_")) {
        name = "openad_" + name;
    }
    return lookup(dicPLOpenAd, name, PLOpenDefault);
}

std::shared_ptr<AdPlacementBanner> AdsBase::getPlBanner(const std::string& placement, int type) {
    if (type == 0) return lookup(dicPLBanner, placement, PLBnDefault);
    if (type == 1) return lookup(dicPLCl, placement, PLClDefault);
    return lookup(dicPLRect, placement, PLRectDefault);
}

std::shared_ptr<AdPlacementNative> AdsBase::getPlNt(const std::string& placement) {
    return lookup(dicPLNative, placement, PLNtDefault);
}

std::shared_ptr<AdPlacementNative> AdsBase::getPlNtCl(const std::string& placement) {
    // The default has the same name as that of the collapsible banners, but it is looked up in
    // dicPLNativeCl, so the records are separate.
    return lookup(dicPLNativeCl, placement, PLClDefault);
}

std::shared_ptr<AdPlacementFull> AdsBase::getPlNtFull(const std::string& placement) {
    const std::string name = text::startsWith(placement, "full_") ? placement : "full_" + placement;
    return lookup(dicPLNtFull, name, PLFullDefault);
}

std::shared_ptr<AdPlacementFull> AdsBase::getPlFull(const std::string& placement) {
    return lookup(dicPLFull, placement, PLFullDefault);
}

std::shared_ptr<AdPlacementFull> AdsBase::getPlGift(const std::string& placement) {
    return lookup(dicPLGift, placement, PLGiftDefault);
}

void AdsBase::setBannerId(const std::string& adid) {
    if (adid.size() <= 3) return;
    bannerId = adid;
    platform::PlayerPrefs::SetString(keyMemBannerId(adsType), adid);
}

void AdsBase::setFullId(const std::string& adid) {
    if (adid.size() <= 3) return;
    fullId = adid;
    platform::PlayerPrefs::SetString(keyMemFullId(adsType), adid);
}

void AdsBase::setGiftId(const std::string& adid) {
    if (adid.size() <= 3) return;
    giftId = adid;
    platform::PlayerPrefs::SetString(keyMemGiftId(adsType), adid);
}

AdsHelper* AdsBase::hub() const {
    if (AdsHelper* h = advhelper.get()) return h;
    return AdsHelper::Instance;
}

void AdsBase::onFullClose(const std::string& placement) {
    AdsHelper* h = hub();
    if (!h || !h->isFullLoadWhenClose) return;
    // The hub may be destroyed during the two seconds, so the queued call holds a handle and does
    // nothing when it no longer resolves.
    platform::Handle<AdsHelper> target = h->handle<AdsHelper>();
    AdsProcessCB::Instance().Enqueue(
        [target, placement] {
            if (AdsHelper* me = target.get())
                me->loadFull4ThisTurn(placement, false, me->levelCurr4Full, false, nullptr);
        },
        2.0f);
}

void AdsBase::onGiftClose(const std::string& placement) {
    AdsHelper* h = hub();
    if (!h || !h->isGiftLoadWhenClose) return;
    platform::Handle<AdsHelper> target = h->handle<AdsHelper>();
    AdsProcessCB::Instance().Enqueue(
        [target, placement] {
            if (AdsHelper* me = target.get()) me->loadGift4ThisTurn(placement, me->levelCurr4Gift, nullptr);
        },
        2.0f);
}

bool AdsBase::beginLoad(AdPlacementBase& record, AdCallBack cb) {
    // Tested before isLoading: a held ad answers the request even if the record is also marked as
    // loading. A null callback is accepted in every branch.
    if (record.isloaded) {
        if (cb) answerLater(std::move(cb), AD_State::AD_LOAD_OK);
        return false;
    }
    if (record.isLoading) {
        if (cb) {
            if (record.cbLoad) {
                // Each further request wraps the stored chain, so callbacks A, B and C run in that
                // order from a single call of cbLoad.
                record.cbLoad = [first = std::move(record.cbLoad), next = std::move(cb)](AD_State s) {
                    first(s);
                    next(s);
                };
            } else {
                record.cbLoad = std::move(cb);
            }
        }
        return false;
    }
    record.isLoading = true;
    record.cbLoad = std::move(cb);
    return true;
}

void AdsBase::finishLoad(AdPlacementBase& record, AD_State state) {
    if (record.isLoading) {
        record.isLoading = false;
        record.isloaded = (state == AD_State::AD_LOAD_OK);
    }
    // Emptied before the call because a callback may start a new load of the same record. Its new
    // cbLoad would be lost if the field were cleared afterwards.
    AdCallBack waiting = std::move(record.cbLoad);
    record.cbLoad = nullptr;
    if (waiting) waiting(state);
}

void AdsBase::answerLater(AdCallBack cb, AD_State state, float delaySeconds) {
    if (!cb) return;
    // Without a queue the callback runs inside the caller, so code using this must cope with being
    // re-entered.
    if (!AdsProcessCB::Exists()) {
        platform::Debug::LogWarning("mysdk: ads no main-thread queue, load answered at once");
        cb(state);
        return;
    }
    AdsProcessCB::Instance().Enqueue([cb = std::move(cb), state] { cb(state); }, delaySeconds);
}

}  // namespace davazi::sdk
