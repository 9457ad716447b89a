/*
 * Keeps the placement-id groups and the billboard pool of one in-world ad adapter, and passes its
 * clicks to OpenAdHoldBack. The stored id list is parsed at start; genAd answers nullptr, while
 * getAdsWithType is the path that takes a billboard from the pool. A billboard makes sure of its
 * surface map at set-up, then shows or hides its surfaces by isAdLoaded. The click and pause
 * handlers share Google_clicking and stateClick, so both must pass the same two fields.
 */
#include "ads/in_world/GoogleHelper.h"

#include "ads/in_world/OpenAdHoldBack.h"
#include "foundation/SdkUtil.h"
#include "foundation/TextUtil.h"
#include "platform/Camera.h"
#include "platform/PlayerPrefs.h"
#include "platform/ProcessState.h"

namespace davazi::sdk {

GoogleHelper* GoogleHelper::Instance = nullptr;

TANDREL_PROCESS_RESET(resetGoogleHelperStatics) { GoogleHelper::Instance = nullptr; }

// ---- GoogleHelper ----

void GoogleHelper::Awake() {
    // Awake fills the slot only when it is empty, whereas onAwake takes it over whatever it holds.
    if (!Instance) Instance = this;
}

void GoogleHelper::OnDestroy() {
    PooledAdCanvas::OnDestroy();
    // The check keeps a helper that has been replaced from clearing the pointer to its successor.
    if (Instance == this) Instance = nullptr;
}

void GoogleHelper::OnApplicationPause(bool paused) { OpenAdHoldBack::onPause(*this, paused, Google_clicking, stateClick); }

void GoogleHelper::onAwake() {
    Instance = this;
    setupPool(kPlaceholder);
}

void GoogleHelper::onStart() { initListIds(platform::PlayerPrefs::GetString(kKeyIdList, "")); }

void GoogleHelper::onChangeCamera(platform::Camera* newCamera) {
    setMainCamera(newCamera);
}

void GoogleHelper::onShowCmpNative() { SdkUtil::logd("adcv google onShowCmpNative"); }
void GoogleHelper::onCMPOK(const std::string& iABTCv2String) { SdkUtil::logd("adcv google onCMPOK=", iABTCv2String); }
void GoogleHelper::onUpdate() {}

BaseAdCanvasObject* GoogleHelper::genAd(AdCanvasSize, const std::string&, const platform::Vector3&, bool,
                                        const platform::Vector3&, platform::Transform*, int, bool) {
    return nullptr;
}

void GoogleHelper::initClick(bool) {}

void GoogleHelper::initListIds(const std::string& slist) {
    // Clearing first makes a repeated call replace the groups instead of adding to them. For
    // example, "a;b#c" gives two records, one with ids a and b and one with c, both with idxCurr
    // 0.
    listIds.clear();
    for (const auto& group : text::split(slist, '#')) {
        GooglePlacementId pl;
        pl.ids = text::splitCopy(group, ';');
        listIds.push_back(std::move(pl));
    }
}

void GoogleHelper::onclickGoogle() {
    OpenAdHoldBack::onClick(*this, kClickEvent, OpenAdHoldBack::kBitOthers, Google_clicking, stateClick);
}

// Both bounds are exclusive, so a point exactly on the viewport's edge counts as outside, and NaN
// fails as well.
bool GoogleHelper::Is01(float a) { return a > 0 && a < 1; }

bool GoogleHelper::PointInCameraView(const platform::Vector3& point, const platform::Camera* camera) {
    if (!camera) return false;
    const platform::Vector3 v = camera->WorldToViewportPoint(point);
    // A point behind the camera can still project to x and y between 0 and 1, so the depth must be
    // positive too.
    return Is01(v.x) && Is01(v.y) && v.z > 0;
}

GoogleObject* GoogleHelper::getPrefab(AdCanvasSize type) const {
    // The cast gives null for an empty entry or a template of another class, and the loop then
    // moves on.
    for (const auto& h : AdsPrefabs)
        if (auto* t = dynamic_cast<GoogleObject*>(h.get()); t && t->adType == type) return t;
    return nullptr;
}

GoogleObject* GoogleHelper::getAdsWithType(AdCanvasSize, const std::string& placement, const platform::Vector3& pos,
                                           const platform::Vector3& forward, platform::Transform* _target, int,
                                           bool isFloowY) {
    constexpr AdCanvasSize kSize = AdCanvasSize::Size6x5;
    auto use = listAdsUse.find(kSize);
    // Without an entry for this size the request ends here, before the pool is asked.
    if (use == listAdsUse.end()) return nullptr;
    for (const auto& h : use->second.listAds)
        if (h) return nullptr;  // one billboard in use at most
    return dynamic_cast<GoogleObject*>(
        takeFromPool(kSize, placement, pos, forward, _target, BaseAdCanvasObject::kLookAtEveryFrame, isFloowY));
}

// ---- GoogleObject ----

GoogleObject::GoogleObject(const GoogleObject& other)
    : platform::Copyable<GoogleObject, PooledAdCanvasObject>(other),
      listAdInfo(other.listAdInfo),
      isAdLoaded(other.isAdLoaded),
      obTTDefault(other.obTTDefault),
      idxAniDf(other.idxAniDf),
      tLookAt(other.tLookAt),
      tloadFail(other.tloadFail),
      isCallStart(other.isCallStart),
      isLoading(other.isLoading),
      isLoadOther(other.isLoadOther),
      idxFloor(other.idxFloor) {}

void GoogleObject::remapReferences(const platform::CloneMap& map) {
    PooledAdCanvasObject::remapReferences(map);
    // The copy constructor takes listAdInfo over as it is, so its references have to be translated
    // through the clone map.
    surfaces::remap(listAdInfo, map);
}

void GoogleObject::initAds(BaseAdCanvas* adhelper, const std::string& placement_,
                           std::shared_ptr<platform::Texture2D> ttdf) {
    BaseAdCanvasObject::initAds(adhelper, placement_, ttdf);
    surfaces::mapOnce(*this);
    if (isAdLoaded)
        showAds();
    else
        hideAds();
    // Read again at each set-up, with 1 when the key is not stored.
    isLoadOther = platform::PlayerPrefs::GetInt(kKeyLoadOther, 1);
}

void GoogleObject::showAds() { surfaces::show(*this); }

void GoogleObject::hideAds() { surfaces::hide(*this); }

void GoogleObject::OnAdLoaded() { showAds(); }
void GoogleObject::OnAdLoadFail() { SdkUtil::logd("adcv google OnAdLoadFail"); }
void GoogleObject::OnAdImplession() { SdkUtil::logd("adcv google OnAdImplession"); }
void GoogleObject::OnAdClick() { SdkUtil::logd("adcv google OnAdClick"); }

void GoogleObject::OnEnable() {
    // Nothing happens until Start has set isCallStart, nor while an ad is loaded or loading.
    if (!isCallStart || isAdLoaded || isLoading) return;
    const std::int64_t now = SdkUtil::CurrentTimeMilis();
    // Both are 64-bit millisecond counts of the same clock: the difference fits.
    if (now - tloadFail >= kLoadRetryMs) {
        // Stamped before the call, so the wait runs from the last attempt: after one at 100000 ms,
        // enabling at 110000 does nothing and at 115000 calls loadAd again.
        tloadFail = now;
        loadAd(false);
    }
}

void GoogleObject::Start() {
    isCallStart = true;
    isAdLoaded = false;
}

void GoogleObject::OnDestroy() {
    for (auto& info : listAdInfo) info.mesh.reset();
    surfaces::dropMap(dicAds);
}

}  // namespace davazi::sdk
