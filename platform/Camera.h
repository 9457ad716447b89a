#pragma once
// Cameras: viewport, projection parameters and depth as data, with the
// screen/viewport/world conversions the game's input needs (orthographic).
#include <vector>

#include "platform/Math.h"
#include "platform/Scene.h"

namespace platform {

class Camera : public Copyable<Camera> {
public:
    // Viewport as fractions of the screen, y from the bottom.
    Rect rect{0, 0, 1, 1};
    bool orthographic = false;
    float orthographicSize = 5;
    float fieldOfView = 60;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    // Cameras draw in rising depth; the deepest is on top.
    float depth = 0;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 0};
    int cullingMask = -1;

    // The first enabled camera on an active object tagged "MainCamera", or nullptr.
    static Camera* main();
    // Every enabled camera on an active object, in scene order.
    static std::vector<Camera*> allCameras();

    // The viewport in screen pixels.
    Rect pixelRect() const;
    float aspect() const;  // width / height of the viewport (1 when empty)

    Vector3 ScreenToViewportPoint(Vector3 p) const;
    Vector3 ViewportToScreenPoint(Vector3 p) const;
    // Orthographic projection about the object's local position (rotation is not
    // modelled); z passes through.
    Vector3 ScreenToWorldPoint(Vector3 p) const;
    Vector3 WorldToScreenPoint(Vector3 p) const;
};

}  // namespace platform
