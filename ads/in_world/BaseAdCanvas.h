#pragma once
// A billboard network adapter as the hub drives it.
#include <string>

#include "ads/in_world/AdCanvasSize.h"
#include "platform/Camera.h"
#include "platform/Math.h"
#include "platform/Scene.h"

namespace davazi::sdk {

class BaseAdCanvasObject;

class BaseAdCanvas : public platform::Component {
public:
    // The registry key of the adapter (scene value).
    AdCanvasType TypeAdCanvas = AdCanvasType::GadsMe;

    // Once, at the hub's set-up.
    virtual void onAwake() = 0;
    // Once, at the hub's start.
    virtual void onStart() = 0;
    virtual void onChangeCamera(platform::Camera* newCamera) = 0;
    // The consent form was shown or skipped.
    virtual void onShowCmpNative() = 0;
    // A consent string arrived.
    virtual void onCMPOK(const std::string& iABTCv2String) = 0;
    // Every frame, through the hub.
    virtual void onUpdate() = 0;
    // A billboard for a request the rotation gives this adapter, or nullptr.
    virtual BaseAdCanvasObject* genAd(AdCanvasSize type, const std::string& placement, const platform::Vector3& pos,
                                      bool isDisableObj, const platform::Vector3& forward,
                                      platform::Transform* _target, int stateLookat, bool isFloowY) = 0;
    virtual void initClick(bool isClick) = 0;
    // Returns one billboard (nullptr: nothing).
    virtual void freeAd(BaseAdCanvasObject* ad) = 0;
    // Returns every billboard.
    virtual void freeAll() = 0;
};

}  // namespace davazi::sdk
