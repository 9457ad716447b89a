/*
 * Converts points between screen pixels, viewport fractions and world space for a camera. Screen
 * conversions go through the pixel rectangle, which is worked out from the current screen size on
 * each call; world conversions rotate into the camera's own space and divide by the extent of its
 * view. The combined conversions chain these two stages, so z passes through as the distance in
 * front of the camera.
 */
#include "platform/Camera.h"

#include <cmath>

#include "platform/Device.h"

namespace platform {

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (auto* c : Scene::FindObjectsOfType<Camera>())
        if (c->enabled()) out.push_back(c);
    return out;
}

Camera* Camera::main() {
    for (auto* c : allCameras())
        if (c->gameObject().tag == "MainCamera") return c;
    return nullptr;
}

Rect Camera::pixelRect() const {
    const float w = float(Screen::width()), h = float(Screen::height());
    return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

float Camera::aspect() const {
    const Rect r = pixelRect();
    // An empty viewport yields 1, which avoids a division by zero and keeps the projection width
    // finite.
    return r.height > 0 ? r.width / r.height : 1;
}

Vector3 Camera::ScreenToViewportPoint(Vector3 p) const {
    const Rect r = pixelRect();
    // An axis on which the viewport has no size maps to 0.
    return {r.width != 0 ? (p.x - r.x) / r.width : 0, r.height != 0 ? (p.y - r.y) / r.height : 0, p.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 p) const {
    const Rect r = pixelRect();
    return {r.x + p.x * r.width, r.y + p.y * r.height, p.z};
}

namespace {
// Half the view's height and width one unit in front of a perspective camera,
// or at any distance for an orthographic one.
struct Extent {
    float halfH, halfW;
};
Extent extentOf(const Camera& c) {
    // A field of view of 60 degrees gives tan(30°), about 0.577, so at distance 10 the view
    // reaches 5.77 above its centre.
    const float halfH = c.orthographic ? c.orthographicSize : std::tan(c.fieldOfView * 0.5f * 3.14159265f / 180.0f);
    return {halfH, halfH * c.aspect()};
}
}  // namespace

Vector3 Camera::WorldToViewportPoint(Vector3 p) const {
    const Transform& t = transform();
    const Vector3 local = Quaternion::Inverse(t.rotation()) * (p - t.position());
    const Extent e = extentOf(*this);
    // Perspective extents grow with depth. Behind the camera local.z is negative, which mirrors x
    // and y, so callers must check the sign of the returned z.
    const float scale = orthographic ? 1 : local.z;
    const float w = e.halfW * scale, h = e.halfH * scale;
    return {w != 0 ? (local.x / w + 1) * 0.5f : 0.5f, h != 0 ? (local.y / h + 1) * 0.5f : 0.5f, local.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 p) const {
    const Transform& t = transform();
    const Extent e = extentOf(*this);
    const float scale = orthographic ? 1 : p.z;
    const Vector3 local{(p.x * 2 - 1) * e.halfW * scale, (p.y * 2 - 1) * e.halfH * scale, p.z};
    return t.position() + t.rotation() * local;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 p) const { return ViewportToWorldPoint(ScreenToViewportPoint(p)); }

Vector3 Camera::WorldToScreenPoint(Vector3 p) const { return ViewportToScreenPoint(WorldToViewportPoint(p)); }

Ray Camera::ViewportPointToRay(Vector3 p) const {
    const Transform& t = transform();
    const Extent e = extentOf(*this);
    const float x = (p.x * 2 - 1), y = (p.y * 2 - 1);
    if (orthographic) {
        const Vector3 origin = t.position() + t.rotation() * Vector3{x * e.halfW, y * e.halfH, nearClipPlane};
        return Ray(origin, t.forward());
    }
    // With a local z of 1, scaling by nearClipPlane puts the origin exactly on the near plane,
    // even for slanted rays.
    const Vector3 dir = t.rotation() * Vector3{x * e.halfW, y * e.halfH, 1};
    return Ray(t.position() + dir * nearClipPlane, dir);
}

Ray Camera::ScreenPointToRay(Vector3 p) const { return ViewportPointToRay(ScreenToViewportPoint(p)); }

}  // namespace platform
