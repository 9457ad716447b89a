#pragma once
// The Gadsme in-world ad SDK as the billboard adapter uses it: the start, the
// main camera, the consent string, one switch of its own, and the placement
// component that draws one ad surface.
//
// Everything runs on the main thread: the SDK raises the placement events
// there, in the frame that brings them. A port implements GadsmeSDK and the
// placement's Interact, OnEnable and OnDisable (the host: host/sim/GadsmeSim).
#include <memory>
#include <string>

#include "platform/Camera.h"
#include "platform/Event.h"
#include "platform/Image.h"
#include "platform/Scene.h"

namespace platform::gadsme {

// One ad surface. It sits on the object of the surface's renderer; the SDK
// fills it with content while it is enabled and active, after the SDK started.
class GadsmePlacement : public Copyable<GadsmePlacement> {
public:
    GadsmePlacement() = default;
    // A copy takes the settings, none of the subscribers.
    GadsmePlacement(const GadsmePlacement& other);

    // Names the placement in logs.
    std::string placementId;
    // Drawn while no content is there.
    std::shared_ptr<Texture2D> fallbackTexture;
    // Shows the fallback texture while content loads.
    bool showFallbackWhileLoading = true;

    Event<GadsmePlacement*, bool> onRenderChange;
    Event<GadsmePlacement*> onInteract;
    Event<GadsmePlacement*, bool> onEnableChange;
    Event<GadsmePlacement*> onContentFailed;
    Event<GadsmePlacement*> onContentLoaded;

    // The user interacts with the ad: the SDK opens the advertiser's link.
    void Interact();

    void OnEnable() override;
    void OnDisable() override;
};

struct GadsmeSDK {
    static void Init();
    static bool IsInitialized();
    // The camera the SDK measures visibility with (nullptr: none).
    static void SetMainCamera(Camera* camera);
    // The IAB TCF version 2 consent text.
    static void SetGdprConsentString(const std::string& consent);
    // Whether the SDK writes its own diagnostics.
    static void SetDebugLogs(bool enabled);
};

}  // namespace platform::gadsme
