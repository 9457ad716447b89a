/*
 * Runs Gadsme billboards: the helper forwards camera and consent to the SDK, takes billboards from
 * the shared pool and turns screen taps into placement clicks. Each billboard subscribes to its
 * placements' events at its first set-up, and content events then update the surface's load flag
 * and show the billboard. The subscriptions last until the billboard is destroyed, so reuse from
 * the pool does not add them twice. Each frame the helper checks for a tap before it steps the
 * billboards.
 */
#include "ads/in_world/GadsmeHelper.h"

#include <cmath>

#include "ads/in_world/AdCanvasHelper.h"
#include "ads/in_world/OpenAdHoldBack.h"
#include "foundation/PlayerPrefsBase.h"
#include "foundation/SdkUtil.h"
#include "platform/Input.h"
#include "platform/world/LayerMask.h"
#include "platform/world/Physics.h"
#include "platform/ui/EventSystem.h"

namespace davazi::sdk {

using platform::gadsme::GadsmePlacement;
using platform::gadsme::GadsmeSDK;

// ---- GadsmeObject ----

GadsmeObject::GadsmeObject(const GadsmeObject& other)
    : platform::Copyable<GadsmeObject, PooledAdCanvasObject>(other),
      placementType(other.placementType),
      listAdInfo(other.listAdInfo),
      isAdLoaded(other.isAdLoaded),
      obTTDefault(other.obTTDefault),
      idxAniDf(other.idxAniDf),
      tLookAt(other.tLookAt) {}

void GadsmeObject::remapReferences(const platform::CloneMap& map) {
    PooledAdCanvasObject::remapReferences(map);
    surfaces::remap(listAdInfo, map);
    for (auto& info : listAdInfo) {
        // The shared remap handles the base surface fields; the placement handle is Gadsme's own
        // and needs this extra step, or a copy would listen to the source's placements.
        info.placement = map.remap(info.placement);
    }
}

GadsmeInfo* GadsmeObject::surfaceOf(const platform::GameObject* obj) {
    // The null test matters because initAds stores a null key for a record without a mesh, and a
    // null argument would otherwise match it.
    if (!dicAds || !obj) return nullptr;
    for (const auto& [key, idx] : *dicAds)
        if (key == obj && idx < listAdInfo.size()) return &listAdInfo[idx];
    return nullptr;
}

void GadsmeObject::initAds(BaseAdCanvas* adhelper, const std::string& placement_,
                           std::shared_ptr<platform::Texture2D> ttdf) {
    BaseAdCanvasObject::initAds(adhelper, placement_, ttdf);
    // An absent map marks the first set-up. Mapping and subscribing happen only then; the code
    // below this block runs at each set-up.
    if (!dicAds) {
        isFollowY = false;
        dicAds.emplace();
        for (std::size_t i = 0; i < listAdInfo.size(); ++i) {
            platform::MeshRenderer* mesh = listAdInfo[i].mesh.get();
            dicAds->emplace_back(mesh ? &mesh->gameObject() : nullptr, i);
            GadsmePlacement* pl = listAdInfo[i].placement.get();
            if (!pl) continue;
            // The handlers hold a handle: a billboard that is gone hears nothing.
            auto self = handle<GadsmeObject>();
            // The order of these ids is a contract with OnDestroy, which unsubscribes by position:
            // render 0, interact 1, enable 2, failed 3, loaded 4. Change both places together.
            std::vector<platform::SubscriptionId> ids;
            ids.push_back(pl->onRenderChange.subscribe([self](GadsmePlacement* ad, bool f) {
                if (auto* me = self.get()) me->onRenderChangeEvent(ad, f);
            }));
            ids.push_back(pl->onInteract.subscribe([self](GadsmePlacement* ad) {
                if (auto* me = self.get()) me->onInteractEvent(ad);
            }));
            ids.push_back(pl->onEnableChange.subscribe([self](GadsmePlacement* ad, bool f) {
                if (auto* me = self.get()) me->onEnableChangeEvent(ad, f);
            }));
            ids.push_back(pl->onContentFailed.subscribe([self](GadsmePlacement* ad) {
                if (auto* me = self.get()) me->onContentFailedEvent(ad);
            }));
            ids.push_back(pl->onContentLoaded.subscribe([self](GadsmePlacement* ad) {
                if (auto* me = self.get()) me->onContentLoadedEvent(ad);
            }));
            subs_.emplace_back(listAdInfo[i].placement, std::move(ids));
        }
        hideAds();
    }
    if (ttdf) {
        // Clears the fallback left from an earlier use. If the billboard is shown below, showAds
        // assigns the hub's default texture again.
        for (auto& info : listAdInfo)
            if (GadsmePlacement* pl = info.placement.get()) {
                pl->fallbackTexture.reset();
                pl->showFallbackWhileLoading = false;
            }
    }
    isAdLoaded = surfaces::anyLoaded(listAdInfo);
    // With the setting at 1 the billboard counts as loaded and is shown at once, even if no
    // surface has content. Otherwise it is shown only when a surface is loaded.
    if (AdCanvasHelper::cf_adcanvas_alshow == 1) {
        isAdLoaded = true;
        showAds();
    } else if (isAdLoaded) {
        showAds();
    } else {
        hideAds();
    }
}

bool GadsmeObject::isLoaded() {
    isAdLoaded = surfaces::anyLoaded(listAdInfo);
    return isAdLoaded;
}

void GadsmeObject::onPoolCopy() {
    // A copy starts with the default-image flags of its source, so they are cleared to let it load
    // its own.
    for (auto& info : listAdInfo) info.isLoadDefault = false;
}

void GadsmeObject::showAds() {
    markShown(true);
    setStatusObj(disableObj);
    AdCanvasHelper* hub = AdCanvasHelper::Instance;
    const bool useDefault = hub && hub->useMyDefault;
    // Before the first set-up there is no map, so only the shown mark and the object's state
    // change.
    if (!dicAds) return;
    surfaces::switchAll(dicAds, listAdInfo, true, useDefault);
    for (const auto& [key, idx] : *dicAds)
        if (GadsmePlacement* pl = listAdInfo[idx].placement.get())
            pl->fallbackTexture = hub ? hub->textureDefault : nullptr;
}

void GadsmeObject::hideAds() {
    markShown(false);
    surfaces::switchAll(dicAds, listAdInfo, false, false);
    hideBoards();
}

void GadsmeObject::onRenderChangeEvent(GadsmePlacement*, bool ischange) {
    SdkUtil::logd("adcv gadsme render change ", ischange);
}
void GadsmeObject::onInteractEvent(GadsmePlacement*) { SdkUtil::logd("adcv gadsme interact"); }
void GadsmeObject::onEnableChangeEvent(GadsmePlacement*, bool ischange) {
    SdkUtil::logd("adcv gadsme enable change ", ischange);
}

void GadsmeObject::onContentFailedEvent(GadsmePlacement* ad) {
    if (isDestroyed()) return;
    // The surface's flag is cleared first because isLoaded() recounts from the surfaces. With two
    // loaded and one failing, the other still keeps the billboard shown.
    if (GadsmeInfo* info = surfaceOf(ad ? &ad->gameObject() : nullptr)) info->isAdLoaded = false;
    if (isLoaded()) showAds();
}

void GadsmeObject::onContentLoadedEvent(GadsmePlacement* ad) {
    if (isDestroyed()) return;
    isAdLoaded = true;
    if (GadsmeInfo* info = surfaceOf(ad ? &ad->gameObject() : nullptr)) info->isAdLoaded = true;
    showAds();
}

void GadsmeObject::OnDestroy() {
    for (auto& [h, ids] : subs_)
        if (GadsmePlacement* pl = h.get()) {
            pl->onRenderChange.unsubscribe(ids[0]);
            pl->onInteract.unsubscribe(ids[1]);
            pl->onEnableChange.unsubscribe(ids[2]);
            pl->onContentFailed.unsubscribe(ids[3]);
            pl->onContentLoaded.unsubscribe(ids[4]);
        }
    subs_.clear();
    for (auto& info : listAdInfo) info.mesh.reset();
    surfaces::dropMap(dicAds);
}

// ---- GadsmeHelper ----

void GadsmeHelper::onAwake() { setupPool(kPlaceholder); }

void GadsmeHelper::onStart() {
    AdCanvasHelper* hub = AdCanvasHelper::Instance;
    onChangeCamera(hub ? hub->mainCam.get() : nullptr);
    GadsmeSDK::Init();
    const std::string consent = PlayerPrefsBase::Instance().getString(AdCanvasHelper::kKeyConsent, "");
    // A saved string of 10 characters or fewer, including none at all, is not passed on; 11 or
    // more are. A string arriving later through onCMPOK is forwarded at any length.
    if (consent.size() > 10) GadsmeSDK::SetGdprConsentString(consent);
    GadsmeSDK::SetDebugLogs(false);
}

void GadsmeHelper::onChangeCamera(platform::Camera* newCamera) {
    // The camera is kept in two places: the adapter's own copy, used for tap rays, and the SDK's.
    // Both must change together.
    setMainCamera(newCamera);
    GadsmeSDK::SetMainCamera(newCamera);
}

void GadsmeHelper::onShowCmpNative() { SdkUtil::logd("adcv gadsme consent form done"); }

void GadsmeHelper::onCMPOK(const std::string& iABTCv2String) { GadsmeSDK::SetGdprConsentString(iABTCv2String); }

BaseAdCanvasObject* GadsmeHelper::genAd(AdCanvasSize type, const std::string& placement,
                                        const platform::Vector3& pos, bool isDisableObj,
                                        const platform::Vector3& forward, platform::Transform* _target,
                                        int stateLookat, bool isFloowY) {
    return genAdFromPool(type, placement, pos, isDisableObj, forward, _target, stateLookat, isFloowY);
}

void GadsmeHelper::initClick(bool) {}

void GadsmeHelper::OnApplicationPause(bool paused) {
    OpenAdHoldBack::onPause(*this, paused, Gadsme_clicking, stateClick);
}

// Returns false only when a press needs a camera and there is none, which makes onUpdate skip the
// billboard step for that frame. With no pool, no hub or clicks turned off it returns true, so
// billboards still step.
bool GadsmeHelper::detectTap() {
    AdCanvasHelper* hub = AdCanvasHelper::Instance;
    if (poolSizes().empty() || !hub || !hub->isEnableClick()) return true;
    if (platform::Input::GetMouseButtonDown(0)) {
        tClickDown = 0;
        // Each press forgets the previous target, so a release counts only if this press hit a
        // placement.
        placementClick.reset();
        const platform::Vector3 mp = platform::Input::mousePosition();
        posClick = platform::Vector2{mp.x, mp.y};
        bool uiPress = false;
        if (platform::ui::EventSystem::current()) {
            const std::string& ignore = hub->nameUiObIgnore();
            for (const auto& hit : platform::ui::raycastAll(posClick)) {
                // This is a substring test: an object is ignored if its whole name occurs
                // somewhere in the ignore string. The first hit that is not ignored makes the
                // press a UI press, and no ray is cast.
                if (hit.gameObject && ignore.find(hit.gameObject->name()) != std::string::npos) continue;
                uiPress = true;
                break;
            }
        }
        if (!uiPress) {
            platform::Camera* cam = cameraOrMain();
            if (!cam) return false;
            platform::RaycastHit hit;
            // The ray covers the default layer as well as the billboard layer, so an ordinary
            // object in front of a billboard takes the hit. It has no placement, so placementClick
            // stays empty.
            const int mask = platform::LayerMask::GetMask("Default", "AdCanvasLayer");
            if (platform::Physics::Raycast(cam->ScreenPointToRay(mp), hit, hub->lenghtRayClick(), mask)) {
                GadsmePlacement* pl = hit.collider ? hit.collider->gameObject().GetComponent<GadsmePlacement>() : nullptr;
                placementClick = pl ? pl->handle<GadsmePlacement>() : platform::Handle<GadsmePlacement>();
                tClickDown = SdkUtil::CurrentTimeMilis();
            }
        }
    }
    if (platform::Input::GetMouseButtonUp(0) && placementClick) {
        const platform::Vector3 mp = platform::Input::mousePosition();
        const std::int64_t now = SdkUtil::CurrentTimeMilis();
        // Movement is checked per axis rather than as a distance: a press at (100, 200) released
        // at (104, 197) is tested as 4 and 3 against the slop. The time limit keeps a long hold
        // from counting as a tap.
        if (std::fabs(mp.y - posClick.y) <= kTapSlopPixels && std::fabs(mp.x - posClick.x) <= kTapSlopPixels &&
            now - tClickDown <= kTapMaxMs) {
            // The placement may have been destroyed between press and release, so it is resolved
            // again; onClickAd runs either way.
            if (GadsmePlacement* pl = placementClick.get()) pl->Interact();
            onClickAd();
        }
    }
    return true;
}

void GadsmeHelper::onClickAd() {
    OpenAdHoldBack::onClick(*this, kClickEvent, OpenAdHoldBack::kBitGadsme, Gadsme_clicking, stateClick);
}

void GadsmeHelper::onUpdate() {
    if (!detectTap()) return;
    stepBillboards();
}

}  // namespace davazi::sdk
