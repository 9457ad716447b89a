#pragma once
// Fits a camera's viewport to the screen's safe area (the part not covered by
// notches or system bars). Nothing runs on its own: a scene binding calls
// UpdateCameraProperty.
#include "platform/Camera.h"
#include "platform/Math.h"
#include "platform/Scene.h"

namespace davazi::sdk {

class CameraPropertyOverrider : public platform::Component {
public:
    bool isSafeAreaCamera = true;
    // The base rectangle is the whole viewport rather than the camera's own one.
    bool useFullSize = true;
    // The camera to adjust; when not set, the camera on the same object.
    platform::Handle<platform::Camera> myCamera;

    // The viewport becomes SafeSize() with isSafeAreaCamera, else the whole screen
    // with useFullSize, else stays as it is. `offset` is not read. Without a camera,
    // or when the safe area or the base rectangle is empty, nothing changes (logged).
    void UpdateCameraProperty(const platform::Rect& offset);

    // The camera's current viewport (taking the camera on this object when
    // myCamera is not set); the whole screen when there is no camera.
    platform::Rect RectSize();
    // The safe area (sx, sy, sw, sh) over the base rectangle b:
    // (sx/W + b.x/(sw/W), sy/H + b.y/(sh/H), (sw/W)/b.width, (sh/H)/b.height).
    // With the whole viewport as base, the safe area as fractions of the screen.
    platform::Rect SafeSize();

private:
    platform::Camera* camera();
    // SafeSize when every divisor is non-zero.
    bool safeSize(platform::Rect& out);
};

}  // namespace davazi::sdk
