/*
 * Starts the Adverty service and turns its unit events into billboard state. onStart applies the
 * settings, subscribes the handlers, calls Init and then hands over the camera. A unit event
 * enters at the helper, which finds the owning billboard with billboardOf and forwards the unit's
 * scene object. Only an activation changes state there, by marking the matching surface loaded and
 * showing the billboard; the other unit and session events are just logged.
 */
#include "ads/in_world/AdvertyHelper.h"

#include "foundation/SdkUtil.h"
#include "platform/Camera.h"
#include "platform/PlayerPrefs.h"
#include "sdk_hub/SDKManager.h"

namespace davazi::sdk {

namespace av = platform::adverty;

namespace {
// A stored consent string is handed to the service at start only when it is
// longer than this.
constexpr std::size_t kMinStoredConsent = 10;
}  // namespace

// ---- AdvertyHelper ----

void AdvertyHelper::onAwake() { setupPool(kPlaceholder); }

void AdvertyHelper::onStart() {
    av::AdvertySettings::SetSandboxMode(false);
    av::AdvertySettings::SetPlatform(av::AdvertyPlatform::Mobile);
    av::AdvertySettings::SetRestrictUserDataCollection(false);
    // Without the SDK hub the service runs outside sandbox mode.
    if (SDKManager::Instance && SDKManager::Instance->isAdCanvasSandbox) av::AdvertySettings::SetSandboxMode(true);

    av::UserData userData{av::AgeSegment::Unknown, av::Gender::Unknown, std::nullopt};
    const std::string consent = platform::PlayerPrefs::GetString(AdCanvasHelper::kKeyConsent, "");
    // The comparison is strict: a stored string of 10 characters is left out and one of 11 is
    // passed on. When left out, consentString stays nullopt, not an empty string.
    if (consent.size() > kMinStoredConsent) userData.consentString = consent;

    av::AdvertySettings::SetAPIKey(ANDROID_API_KEY);

    // The handlers reach this adapter through its handle: once it is gone they
    // do nothing.
    auto self = handle<AdvertyHelper>();
    auto session = [self](void (AdvertyHelper::*fn)()) {
        return [self, fn] {
            if (AdvertyHelper* a = self.get()) (a->*fn)();
        };
    };
    auto unit = [self](void (AdvertyHelper::*fn)(av::AdvertyUnit*)) {
        return [self, fn](av::AdvertyUnit* u) {
            if (AdvertyHelper* a = self.get()) (a->*fn)(u);
        };
    };
    // += adds a handler and none is removed in this class, so onStart must run once; a second run
    // would have each event handled twice.
    av::AdvertyEvents::SessionActivationFailed() += session(&AdvertyHelper::onSessionActivationFailed);
    av::AdvertyEvents::SessionTerminated() += session(&AdvertyHelper::onSessionTerminated);
    av::AdvertyEvents::SessionActivated() += session(&AdvertyHelper::onSessionActivated);
    av::AdvertyEvents::UnitActivated() += unit(&AdvertyHelper::onUnitActivated);
    av::AdvertyEvents::UnitActivationFailed() += unit(&AdvertyHelper::onUnitActivationFailed);
    av::AdvertyEvents::UnitDeactivated() += unit(&AdvertyHelper::onUnitDeactivated);
    av::AdvertyEvents::UnitViewed() += unit(&AdvertyHelper::onUnitViewed);
    av::AdvertyEvents::AdDelivered() += unit(&AdvertyHelper::onAdDelivered);
    av::AdvertyEvents::AdCompleted() += unit(&AdvertyHelper::onAdCompleted);

    // Init comes after the settings and the subscriptions, so that events raised while the service
    // starts already find their handlers.
    av::AdvertySdk::Init(userData);

    AdCanvasHelper* hub = AdCanvasHelper::Instance;
    onChangeCamera(hub ? hub->mainCam.get() : nullptr);
}

// A null argument falls back to the current main camera, as happens in onStart when there is no
// hub. The pool and the service are given the same camera.
void AdvertyHelper::onChangeCamera(platform::Camera* newCamera) {
    platform::Camera* cam = newCamera ? newCamera : platform::Camera::main();
    setMainCamera(cam);
    av::AdvertySettings::SetMainCamera(cam);
}

void AdvertyHelper::onShowCmpNative() { SdkUtil::logd("adcv adverty onShowCmpNative"); }

void AdvertyHelper::onCMPOK(const std::string& iABTCv2String) {
    // Sends a complete new record, with age and gender again unknown. The length test of onStart
    // is not applied here, so a short or empty string is passed on as it is.
    av::AdvertySdk::SetUserData(av::UserData{av::AgeSegment::Unknown, av::Gender::Unknown, iABTCv2String});
}

void AdvertyHelper::onUpdate() { stepBillboards(); }

BaseAdCanvasObject* AdvertyHelper::genAd(AdCanvasSize type, const std::string& placement,
                                         const platform::Vector3& pos, bool isDisableObj,
                                         const platform::Vector3& forward, platform::Transform* _target,
                                         int stateLookat, bool isFloowY) {
    return genAdFromPool(type, placement, pos, isDisableObj, forward, _target, stateLookat, isFloowY);
}

void AdvertyHelper::initClick(bool) {}

void AdvertyHelper::onSessionActivationFailed() { SdkUtil::logd("adcv adverty session activation failed"); }
void AdvertyHelper::onSessionTerminated() { SdkUtil::logd("adcv adverty session terminated"); }
void AdvertyHelper::onSessionActivated() { SdkUtil::logd("adcv adverty session activated"); }

AdvertyObject* AdvertyHelper::billboardOf(av::AdvertyUnit* unit) {
    // The destroyed test must come before gameObject() is used. A unit with fewer than two levels
    // above it, or whose root has no AdvertyObject, gives nullptr and its event is dropped.
    if (!unit || unit->isDestroyed()) return nullptr;
    platform::GameObject* frame = unit->gameObject().parent();
    platform::GameObject* root = frame ? frame->parent() : nullptr;
    return root ? root->GetComponent<AdvertyObject>() : nullptr;
}

void AdvertyHelper::onUnitActivated(av::AdvertyUnit* unit) {
    // billboardOf answers nullptr for a null or destroyed unit, so unit can be dereferenced inside
    // the branch. The other five unit handlers rely on the same rule.
    if (AdvertyObject* ob = billboardOf(unit)) ob->onUnitActivated(&unit->gameObject());
}
void AdvertyHelper::onUnitActivationFailed(av::AdvertyUnit* unit) {
    if (AdvertyObject* ob = billboardOf(unit)) ob->onUnitActivationFailed(&unit->gameObject());
}
void AdvertyHelper::onUnitDeactivated(av::AdvertyUnit* unit) {
    if (AdvertyObject* ob = billboardOf(unit)) ob->onUnitDeactivated(&unit->gameObject());
}
void AdvertyHelper::onUnitViewed(av::AdvertyUnit* unit) {
    if (AdvertyObject* ob = billboardOf(unit)) ob->onUnitViewed(&unit->gameObject());
}
void AdvertyHelper::onAdDelivered(av::AdvertyUnit* unit) {
    if (AdvertyObject* ob = billboardOf(unit)) ob->onAdDelivered(&unit->gameObject());
}
void AdvertyHelper::onAdCompleted(av::AdvertyUnit* unit) {
    if (AdvertyObject* ob = billboardOf(unit)) ob->onAdCompleted(&unit->gameObject());
}

// ---- AdvertyObject ----

AdvertyObject::AdvertyObject(const AdvertyObject& other)
    : platform::Copyable<AdvertyObject, PooledAdCanvasObject>(other),
      listAdInfo(other.listAdInfo),
      isAdLoaded(other.isAdLoaded),
      obTTDefault(other.obTTDefault),
      idxAniDf(other.idxAniDf) {}

void AdvertyObject::remapReferences(const platform::CloneMap& map) {
    PooledAdCanvasObject::remapReferences(map);
    surfaces::remap(listAdInfo, map);
}

void AdvertyObject::initAds(BaseAdCanvas* adhelper, const std::string& placement_,
                            std::shared_ptr<platform::Texture2D> ttdf) {
    BaseAdCanvasObject::initAds(adhelper, placement_, ttdf);
    surfaces::mapOnce(*this);
    // The default texture is not put on the surfaces: the service draws them.
    surfaces::showWhenLoaded(*this);
}

bool AdvertyObject::isLoaded() {
    // Recomputed from the surface records at each call, replacing what onUnitActivated stored. If
    // a unit matched no surface, the flag it set falls back to false here unless some record is
    // loaded.
    isAdLoaded = surfaces::anyLoaded(listAdInfo);
    return isAdLoaded;
}

void AdvertyObject::showAds() { surfaces::show(*this); }

void AdvertyObject::hideAds() { surfaces::hide(*this); }

void AdvertyObject::onUnitActivated(platform::GameObject* unitObject) {
    isAdLoaded = true;
    // Null keys are skipped, and the first entry for the unit's object ends the search. With no
    // map or no match the billboard is still marked loaded and shown, but no surface record
    // changes.
    if (dicAds)
        for (const auto& [key, idx] : *dicAds)
            if (key && key == unitObject) {
                listAdInfo[idx].isAdLoaded = true;
                break;
            }
    showAds();
}

// This handler and the four below leave isAdLoaded and the records alone, so a failed or
// deactivated unit does not hide the billboard.
void AdvertyObject::onUnitActivationFailed(platform::GameObject*) { SdkUtil::logd("adcv adverty unit activation failed"); }
void AdvertyObject::onUnitDeactivated(platform::GameObject*) { SdkUtil::logd("adcv adverty unit deactivated"); }
void AdvertyObject::onUnitViewed(platform::GameObject*) { SdkUtil::logd("adcv adverty unit viewed"); }
void AdvertyObject::onAdDelivered(platform::GameObject*) { SdkUtil::logd("adcv adverty ad delivered"); }
void AdvertyObject::onAdCompleted(platform::GameObject*) { SdkUtil::logd("adcv adverty ad completed"); }

void AdvertyObject::OnDestroy() {
    surfaces::dropMap(dicAds);
}

}  // namespace davazi::sdk
