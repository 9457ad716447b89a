#pragma once
// The Adverty billboard adapter: a billboard pool of AdvertyObject per size,
// the start of the Adverty service when the hub starts, consent forwarded to
// the service, and the service's unit events turned into the loaded and shown
// state of the billboards. The service draws the ads onto the surfaces itself.
//
// Billboard layout the unit events rely on: the billboard root carries the
// AdvertyObject, its child (the frame) the frame's renderer, and the frame's
// child (the surface) the surface renderer `mesh` and the service's unit. A
// unit event goes to the AdvertyObject two levels above the unit's object and
// is matched to a surface by the unit's own object.
#include <cstddef>
#include <utility>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/in_world/AdCanvasHelper.h"
#include "ads/in_world/PooledAdCanvas.h"
#include "ads/in_world/PooledAdCanvasObject.h"
#include "ads/in_world/SurfaceAdInfo.h"
#include "platform/Adverty.h"

namespace davazi::sdk {

class AdvertyObject;

// One pool list (the family's holder shape).
using AdvertyObjectWithType = AdCanvasObjectWithType;

class AdvertyHelper : public PooledAdCanvas {
public:
    static constexpr const char* kPlaceholder = "cvav_default";

    // The app's API keys for the service (settings; 88 characters of Base64
    // text each). Secrets of the account: never logged.
    std::string ANDROID_API_KEY;
    std::string IOS_API_KEY;
    std::string _gdprString;
    // Hold-back state; this adapter detects no taps and never holds back.
    bool Adverty_clicking = false;
    int stateClick = 0;

    AdvertyHelper() { TypeAdCanvas = AdCanvasType::AdVerty; }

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

    // The service's events.
    void onSessionActivationFailed();
    void onSessionTerminated();
    void onSessionActivated();
    void onUnitActivated(platform::adverty::AdvertyUnit* unit);
    void onUnitActivationFailed(platform::adverty::AdvertyUnit* unit);
    void onUnitDeactivated(platform::adverty::AdvertyUnit* unit);
    void onUnitViewed(platform::adverty::AdvertyUnit* unit);
    void onAdDelivered(platform::adverty::AdvertyUnit* unit);
    void onAdCompleted(platform::adverty::AdvertyUnit* unit);

    // The billboard two levels above the unit's object, or nullptr.
    static AdvertyObject* billboardOf(platform::adverty::AdvertyUnit* unit);
};

class AdvertyObject : public platform::Copyable<AdvertyObject, PooledAdCanvasObject> {
public:
    std::vector<BaseAdInfo> listAdInfo;
    // Surface record (index into listAdInfo) by the object that carries its
    // `mesh`, in list order; built at the first set-up, dropped at destruction.
    SurfaceMap dicAds;
    bool isAdLoaded = false;
    std::shared_ptr<TTAdCanvas> obTTDefault;
    int idxAniDf = 0;

    AdvertyObject() = default;
    // A copy builds its own surface map at its first set-up.
    AdvertyObject(const AdvertyObject& other);

    void initAds(BaseAdCanvas* adhelper, const std::string& placement,
                 std::shared_ptr<platform::Texture2D> ttdf) override;
    // Some surface has content.
    bool isLoaded() override;

    void showAds();
    void hideAds();

    // The unit handlers, each with the unit's scene object.
    void onUnitActivated(platform::GameObject* unitObject);
    void onUnitActivationFailed(platform::GameObject* unitObject);
    void onUnitDeactivated(platform::GameObject* unitObject);
    void onUnitViewed(platform::GameObject* unitObject);
    void onAdDelivered(platform::GameObject* unitObject);
    void onAdCompleted(platform::GameObject* unitObject);

    void remapReferences(const platform::CloneMap& map) override;
    void OnDestroy() override;
};

}  // namespace davazi::sdk
