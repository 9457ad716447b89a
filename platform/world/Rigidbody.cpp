/*
 * Splits pushes in two: pendingForce_ accumulates for the physics step, while velocity changes
 * immediately.
 */
#include "platform/world/Rigidbody.h"

#include <cmath>

namespace platform {

void Rigidbody::AddForce(const Vector3& f, ForceMode mode) {
    if (isKinematic || !std::isfinite(f.x) || !std::isfinite(f.y) || !std::isfinite(f.z)) return;
    const float m = mass > 0 ? mass : 1;
    switch (mode) {
        case ForceMode::Force: pendingForce_ += f; break;
        // Stored as a force: with mass 2, an acceleration of 3 adds 6.
        case ForceMode::Acceleration: pendingForce_ += f * m; break;
        case ForceMode::Impulse: velocity += f / m; break;
        case ForceMode::VelocityChange: velocity += f; break;
    }
}

}  // namespace platform
