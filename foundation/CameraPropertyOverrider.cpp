/*
 * Computes a viewport from the screen's safe area and a base rectangle, and writes it to the
 * camera when UpdateCameraProperty is called.
 */
#include "foundation/CameraPropertyOverrider.h"

#include <fmt/format.h>

#include "platform/Device.h"
#include "platform/Log.h"

namespace davazi::sdk {

using platform::Rect;

platform::Camera* CameraPropertyOverrider::camera() {
    // A camera that was already set wins; the lookup fills the handle only while it is empty.
    if (!myCamera)
        if (auto* own = gameObject().GetComponent<platform::Camera>()) myCamera = own->handle<platform::Camera>();
    return myCamera.get();
}

Rect CameraPropertyOverrider::RectSize() {
    auto* cam = camera();
    return cam ? cam->rect : Rect{0, 0, 1, 1};
}

bool CameraPropertyOverrider::safeSize(Rect& out) {
    const float w = float(platform::Screen::width());
    const float h = float(platform::Screen::height());
    const Rect safe = platform::Screen::safeArea();
    const Rect b = useFullSize ? Rect{0, 0, 1, 1} : RectSize();
    // Each of these values is a divisor below. On failure `out` is left untouched, which both
    // callers rely on.
    if (w == 0 || h == 0 || safe.width == 0 || safe.height == 0 || b.width == 0 || b.height == 0) return false;
    const float fw = safe.width / w;
    const float fh = safe.height / h;
    // With the full base, a 1000x2000 screen and a safe area at (0, 100) sized 1000x1800 give fw =
    // 1, fh = 0.9 and the viewport (0, 0.05, 1, 0.9).
    out = Rect{safe.x / w + b.x / fw, safe.y / h + b.y / fh, fw / b.width, fh / b.height};
    return true;
}

Rect CameraPropertyOverrider::SafeSize() {
    // The whole viewport is the result when safeSize fails.
    Rect r{0, 0, 1, 1};
    if (!safeSize(r))
        platform::Debug::LogWarning(
            fmt::format("CameraPropertyOverrider '{}': the safe area or the base rectangle is empty", name()));
    return r;
}

void CameraPropertyOverrider::UpdateCameraProperty(const Rect& /*offset*/) {
    auto* cam = camera();
    if (!cam) {
        platform::Debug::LogWarning(fmt::format("CameraPropertyOverrider '{}': no camera to adjust", name()));
        return;
    }
    if (isSafeAreaCamera) {
        Rect r;
        // Calls safeSize rather than SafeSize, so a failure keeps the present viewport instead of
        // applying the full one.
        if (!safeSize(r)) {
            platform::Debug::LogWarning(fmt::format(
                "CameraPropertyOverrider '{}': the safe area or the base rectangle is empty; viewport kept", name()));
            return;
        }
        cam->rect = r;
    } else if (useFullSize) {
        cam->rect = Rect{0, 0, 1, 1};
    }
}

}  // namespace davazi::sdk
