#pragma once
// The Gadsme billboard adapter and its billboard: the SDK start with the
// camera and the consent string, taps on billboards, the click event and the
// open-ad hold-back, and the placements' content events.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ads/in_world/BaseAdCanvasObject.h"
#include "ads/in_world/PooledAdCanvas.h"
#include "ads/in_world/PooledAdCanvasObject.h"
#include "ads/in_world/SurfaceAdInfo.h"
#include "platform/Gadsme.h"

namespace davazi::sdk {

enum class GadsmePlacementType : std::int32_t { P_300x250 = 0, P_300x50 = 1, P_V4x3 = 2, P_300x600 = 3, P_960x540 = 4 };

struct GadsmePlacementIdWithType {
    GadsmePlacementType type = GadsmePlacementType::P_300x250;
    int idx = 0;
};

using GadsmeObjectWithType = AdCanvasObjectWithType;

// One surface: the shared record and its placement component.
struct GadsmeInfo : BaseAdInfo {
    platform::Handle<platform::gadsme::GadsmePlacement> placement;
};

struct TTAdCanvas;

class GadsmeObject : public platform::Copyable<GadsmeObject, PooledAdCanvasObject> {
public:
    GadsmePlacementType placementType = GadsmePlacementType::P_300x250;
    std::vector<GadsmeInfo> listAdInfo;
    // Each surface (index into listAdInfo) by its renderer's object; absent
    // before the first set-up.
    SurfaceMap dicAds;
    bool isAdLoaded = false;
    std::shared_ptr<TTAdCanvas> obTTDefault;
    int idxAniDf = 0;
    float tLookAt = 2000;

    GadsmeObject() = default;
    // A copy starts without surfaces map or subscriptions: it sets itself up.
    GadsmeObject(const GadsmeObject& other);

    void initAds(BaseAdCanvas* adhelper, const std::string& placement,
                 std::shared_ptr<platform::Texture2D> ttdf) override;
    bool isLoaded() override;
    void onPoolCopy() override;

    void showAds();
    void hideAds();

    void onRenderChangeEvent(platform::gadsme::GadsmePlacement* ad, bool ischange);
    void onInteractEvent(platform::gadsme::GadsmePlacement* ad);
    void onEnableChangeEvent(platform::gadsme::GadsmePlacement* ad, bool ischange);
    void onContentFailedEvent(platform::gadsme::GadsmePlacement* ad);
    void onContentLoadedEvent(platform::gadsme::GadsmePlacement* ad);

    // The surface whose renderer sits on `obj`, or nullptr.
    GadsmeInfo* surfaceOf(const platform::GameObject* obj);

    void remapReferences(const platform::CloneMap& map) override;
    void OnDestroy() override;

private:
    // Subscriptions to this billboard's placements, dropped at destroy.
    std::vector<std::pair<platform::Handle<platform::gadsme::GadsmePlacement>, std::vector<platform::SubscriptionId>>>
        subs_;
};

class GadsmeHelper : public PooledAdCanvas {
public:
    static constexpr const char* kPlaceholder = "cvgm_default";
    static constexpr const char* kClickEvent = "Gadsme_onclick";
    // A tap: at most this many pixels of movement per axis, this long.
    static constexpr float kTapSlopPixels = 10;
    static constexpr std::int64_t kTapMaxMs = 2000;

    std::string _gdprString;
    bool Gadsme_clicking = false;
    int stateClick = 0;
    platform::Vector2 posClick;
    platform::Handle<platform::gadsme::GadsmePlacement> placementClick;
    std::int64_t tClickDown = 0;

    void onAwake() override;
    void onStart() override;
    void onChangeCamera(platform::Camera* newCamera) override;
    void onShowCmpNative() override;
    void onCMPOK(const std::string& iABTCv2String) override;
    void onUpdate() override;
    BaseAdCanvasObject* genAd(AdCanvasSize type, const std::string& placement, const platform::Vector3& pos,
                              bool isDisableObj, const platform::Vector3& forward, platform::Transform* _target,
                              int stateLookat, bool isFloowY) override;
    void initClick(bool isClick) override;

    void OnApplicationPause(bool paused) override;

    // Tap detection of one frame; false when there is no camera at all.
    bool detectTap();
    // An accepted tap: the event and the open-ad hold-back.
    void onClickAd();
};

}  // namespace davazi::sdk
