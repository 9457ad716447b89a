/*
 * Declares a billboard whose loaded state depends on no outside event, and the pool helper that
 * hands it out. The helper passes set-up, camera, per-frame and request calls to its pool base,
 * while its start, consent and click hooks are empty.
 */
#pragma once
// The test billboard adapter: billboards that need no network, always count
// as loaded and show the hub's default texture.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ads/in_world/PooledAdCanvas.h"
#include "ads/in_world/PooledAdCanvasObject.h"
#include "ads/in_world/SurfaceAdInfo.h"

namespace davazi::sdk {

using AdTestObjectWithType = AdCanvasObjectWithType;

// One surface: its mesh renderer only.
struct AdTestInfo {
    platform::Handle<platform::MeshRenderer> mesh;
};

class AdTestObject : public platform::Copyable<AdTestObject, PooledAdCanvasObject> {
public:
    std::vector<AdTestInfo> listAdInfo;
    // Empty until the first initAds. Its entries hold indexes into listAdInfo, so that list must
    // keep its order and length while the map exists.
    SurfaceMap dicAds;
    bool isAdLoaded = false;

    AdTestObject() = default;
    // Copies the records and the loaded flag but not dicAds, so the copy builds its own map at its
    // first initAds.
    AdTestObject(const AdTestObject& other);

    void initAds(BaseAdCanvas* adhelper, const std::string& placement,
                 std::shared_ptr<platform::Texture2D> ttdf) override;
    bool isLoaded() override;

    void showAds();
    void hideAds();

    void remapReferences(const platform::CloneMap& map) override;
    void OnDestroy() override;
};

class AdTestHelper : public PooledAdCanvas {
public:
    static constexpr const char* kPlaceholder = "cvtest_default";

    void onAwake() override;
    void onStart() override {}
    void onChangeCamera(platform::Camera* newCamera) override;
    void onShowCmpNative() override {}
    void onCMPOK(const std::string&) override {}
    void onUpdate() override;
    BaseAdCanvasObject* genAd(AdCanvasSize type, const std::string& placement, const platform::Vector3& pos,
                              bool isDisableObj, const platform::Vector3& forward, platform::Transform* _target,
                              int stateLookat, bool isFloowY) override;
    void initClick(bool) override {}
};

}  // namespace davazi::sdk
