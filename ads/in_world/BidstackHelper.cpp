/*
 * Sets up the billboard pool on awake but answers each ad request with null, while consent events
 * are only logged. The billboard class still does its full work: set-up stores owner and
 * placement, maps the surfaces, then shows them according to their load state. Placement ids are
 * handed out separately, in turn per format.
 */
#include "ads/in_world/BidstackHelper.h"

#include "platform/Log.h"

namespace davazi::sdk {

// ---- BidstackHelper ----

void BidstackHelper::onAwake() { setupPool(kPlaceholder); }

void BidstackHelper::onStart() {}

void BidstackHelper::onChangeCamera(platform::Camera* newCamera) {
    setMainCamera(newCamera);
}

void BidstackHelper::onShowCmpNative() { platform::Debug::Log("mysdk: adcv Bidstack onShowCmpiOS"); }

void BidstackHelper::onCMPOK(const std::string& iABTCv2String) {
    platform::Debug::Log("mysdk: adcv Bidstack onCMPOK=" + iABTCv2String);
}

void BidstackHelper::onUpdate() {}

BaseAdCanvasObject* BidstackHelper::genAd(AdCanvasSize, const std::string&, const platform::Vector3&, bool,
                                          const platform::Vector3&, platform::Transform*, int, bool) {
    return nullptr;
}

void BidstackHelper::initClick(bool) {}

std::optional<std::string> BidstackHelper::getPlacementId(BidstackPlacementType type) {
    // Only the first entry of a format is used; a later one of the same type is not reached. With
    // three ids and idx 0, the calls return ids 0, 1, 2 and then 0 again.
    for (auto& entry : listPlacementsWithType) {
        if (entry.type != type) continue;
        const int n = static_cast<int>(entry.listPlacements.size());
        // This also covers an empty list: n is 0, so idx 0 is already out of range and there is no
        // id.
        if (entry.idx < 0 || entry.idx >= n) return std::nullopt;
        std::string id = entry.listPlacements[static_cast<std::size_t>(entry.idx)];
        if (++entry.idx >= n) entry.idx = 0;
        return id;
    }
    return std::nullopt;
}

// ---- BidstackObject ----

BidstackObject::BidstackObject(const BidstackObject& other)
    : platform::Copyable<BidstackObject, PooledAdCanvasObject>(other),
      placementType(other.placementType),
      listAdInfo(other.listAdInfo),
      isAdLoaded(other.isAdLoaded) {}

void BidstackObject::remapReferences(const platform::CloneMap& map) {
    PooledAdCanvasObject::remapReferences(map);
    // The copied records still hold the source's handles; remapping points them at the copy's own
    // surfaces.
    surfaces::remap(listAdInfo, map);
}

void BidstackObject::initAds(BaseAdCanvas* adhelper, const std::string& placement_,
                             std::shared_ptr<platform::Texture2D> ttdf) {
    BaseAdCanvasObject::initAds(adhelper, placement_, ttdf);
    surfaces::mapOnce(*this);
    setPlacement(placement_);
    surfaces::showWhenLoaded(*this);
}

bool BidstackObject::isLoaded() {
    isAdLoaded = surfaces::anyLoaded(listAdInfo);
    return isAdLoaded;
}

void BidstackObject::showAds() { surfaces::show(*this); }

void BidstackObject::hideAds() { surfaces::hide(*this); }

void BidstackObject::OnDestroy() {
    for (auto& info : listAdInfo) {
        info.mesh.reset();
        info.defaultMesh.reset();
    }
    surfaces::dropMap(dicAds);
}

}  // namespace davazi::sdk
