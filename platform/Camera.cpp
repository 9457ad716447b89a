#include "platform/Camera.h"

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
    return r.height > 0 ? r.width / r.height : 1;
}

Vector3 Camera::ScreenToViewportPoint(Vector3 p) const {
    const Rect r = pixelRect();
    return {r.width != 0 ? (p.x - r.x) / r.width : 0, r.height != 0 ? (p.y - r.y) / r.height : 0, p.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 p) const {
    const Rect r = pixelRect();
    return {r.x + p.x * r.width, r.y + p.y * r.height, p.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 p) const {
    const Vector3 v = ScreenToViewportPoint(p);
    const Vector3 at = transform().localPosition();
    const float halfH = orthographicSize, halfW = orthographicSize * aspect();
    return {at.x + (v.x * 2 - 1) * halfW, at.y + (v.y * 2 - 1) * halfH, p.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 p) const {
    const Vector3 at = transform().localPosition();
    const float halfH = orthographicSize, halfW = orthographicSize * aspect();
    const Vector3 v{halfW != 0 ? ((p.x - at.x) / halfW + 1) / 2 : 0, halfH != 0 ? ((p.y - at.y) / halfH + 1) / 2 : 0,
                    p.z};
    return ViewportToScreenPoint(v);
}

}  // namespace platform
