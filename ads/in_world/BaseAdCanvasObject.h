#pragma once
// A billboard: its size, owner, request and look-at mode; and one ad surface.
#include <memory>
#include <string>

#include "ads/in_world/AdCanvasSize.h"
#include "platform/Camera.h"
#include "platform/Image.h"
#include "platform/Math.h"
#include "platform/Scene.h"
#include "platform/world/Renderer.h"

namespace davazi::sdk {

class BaseAdCanvas;

// One ad surface of a billboard (adapters derive their surface records from it).
struct BaseAdInfo {
    // The surface's renderer; its parent object carries the frame's renderer.
    platform::Handle<platform::MeshRenderer> mesh;
    // The renderer of a house default image, may be none.
    platform::Handle<platform::Renderer> defaultMesh;
    bool isLoadDefault = false;
    bool isAdLoaded = false;
};

class BaseAdCanvasObject : public platform::Component {
public:
    // Look-at modes.
    static constexpr int kLookAtNone = 0;
    static constexpr int kLookAtEveryFrame = 1;
    static constexpr int kLookAtOnce = 2;

    AdCanvasSize adType = AdCanvasSize::Size6x5;
    // The adapter that owns it (set by the billboard).
    platform::Handle<BaseAdCanvas> adCanvasHelper;
    bool disableObj = false;
    std::string placement;
    platform::Vector3 pos;
    platform::Vector3 forward;
    // The object to face and to follow in height.
    platform::Handle<platform::GameObject> target;
    int stateLoockat = kLookAtNone;

    // Stores the placement and the owner; `ttdf` is the default texture.
    virtual void initAds(BaseAdCanvas* adhelper, const std::string& placement,
                         std::shared_ptr<platform::Texture2D> ttdf);
    virtual void setPlacement(const std::string& placement);
    virtual void onchangeCamera(platform::Camera* cam) {}
    virtual void onUpdate() = 0;
    virtual bool isLoaded() = 0;
    virtual void enableMesh() = 0;
    virtual void setFollowY(bool isfl, float yTaget) = 0;
    virtual void setStatusObj(bool isDisable) = 0;

    // The owner, or nullptr when it is gone.
    BaseAdCanvas* owner() const;
    // The target's transform, or nullptr when there is none.
    platform::Transform* targetTransform() const;

protected:
    BaseAdCanvasObject() = default;
    BaseAdCanvasObject(const BaseAdCanvasObject&) = default;
};

}  // namespace davazi::sdk
