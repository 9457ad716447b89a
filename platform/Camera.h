#pragma once
// Cameras: viewport, projection parameters and depth as data, with the
// screen/viewport/world conversions the game's input needs.
#include <vector>

#include "platform/Math.h"
#include "platform/Scene.h"
#include "platform/world/Ray.h"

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

    // Projection through the camera's world position and rotation (it looks
    // along its forward axis), perspective with `fieldOfView` (vertical,
    // degrees) or orthographic with `orthographicSize` (half the height).
    // Viewport points run 0 to 1 across the viewport, y up; their z, and that
    // of screen points, is the distance in front of the camera.
    Vector3 WorldToViewportPoint(Vector3 p) const;
    Vector3 ViewportToWorldPoint(Vector3 p) const;
    Vector3 ScreenToWorldPoint(Vector3 p) const;
    Vector3 WorldToScreenPoint(Vector3 p) const;
    // The ray from the near plane through a screen point (z ignored).
    Ray ScreenPointToRay(Vector3 p) const;
    Ray ViewportPointToRay(Vector3 p) const;
};

}  // namespace platform
