/*
 * Hands out pooled billboards that are shown as soon as they are set up. genAd takes one from the
 * pool; initAds builds its surface map once, applies the default texture, sets the loaded flag and
 * calls showAds. onAwake has to prepare the pool first, and onUpdate steps the billboards
 * afterwards.
 */
#include "ads/in_world/AdTestHelper.h"

#include "ads/in_world/AdCanvasHelper.h"

namespace davazi::sdk {

// ---- AdTestObject ----

AdTestObject::AdTestObject(const AdTestObject& other)
    : platform::Copyable<AdTestObject, PooledAdCanvasObject>(other),
      listAdInfo(other.listAdInfo),
      isAdLoaded(other.isAdLoaded) {}

void AdTestObject::remapReferences(const platform::CloneMap& map) {
    PooledAdCanvasObject::remapReferences(map);
    surfaces::remap(listAdInfo, map);
}

void AdTestObject::initAds(BaseAdCanvas* adhelper, const std::string& placement_,
                           std::shared_ptr<platform::Texture2D> ttdf) {
    BaseAdCanvasObject::initAds(adhelper, placement_, ttdf);
    if (!dicAds) {
        isFollowY = false;
        surfaces::buildMap(dicAds, listAdInfo);
        hideAds();
    }
    // Without a default texture the surfaces keep what they have, and a material with no main
    // texture is left alone. The texture goes into the shared material, so other renderers using
    // that material change too.
    if (ttdf) {
        for (auto& info : listAdInfo)
            if (platform::MeshRenderer* mesh = info.mesh.get())
                if (auto mat = mesh->sharedMaterial(); mat && mat->mainTexture) mat->mainTexture = ttdf;
    }
    isAdLoaded = true;
    showAds();
}

// Sets the flag as well as answering, so a billboard counts as loaded even before initAds has run.
bool AdTestObject::isLoaded() {
    isAdLoaded = true;
    return true;
}

void AdTestObject::showAds() {
    markShown(true);
    setStatusObj(disableObj);
    if (!dicAds) return;
    surfaces::switchAll(dicAds, listAdInfo, true, false);
}

void AdTestObject::hideAds() {
    markShown(false);
    surfaces::switchAll(dicAds, listAdInfo, false, false);
    hideBoards();
}

void AdTestObject::OnDestroy() {
    for (auto& info : listAdInfo) info.mesh.reset();
    surfaces::dropMap(dicAds);
}

// ---- AdTestHelper ----

void AdTestHelper::onAwake() { setupPool(kPlaceholder); }

void AdTestHelper::onChangeCamera(platform::Camera* newCamera) {
    setMainCamera(newCamera);
}

void AdTestHelper::onUpdate() { stepBillboards(); }

BaseAdCanvasObject* AdTestHelper::genAd(AdCanvasSize type, const std::string& placement,
                                        const platform::Vector3& pos, bool isDisableObj,
                                        const platform::Vector3& forward, platform::Transform* _target,
                                        int stateLookat, bool isFloowY) {
    return genAdFromPool(type, placement, pos, isDisableObj, forward, _target, stateLookat, isFloowY);
}

}  // namespace davazi::sdk
