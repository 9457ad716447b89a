#pragma once
// A half-line in the world: an origin and a unit direction.
#include "platform/Math.h"

namespace platform {

struct Ray {
    Ray() = default;
    // The direction is normalised (a zero direction stays zero).
    Ray(const Vector3& origin, const Vector3& direction) : origin(origin), direction(direction.normalized()) {}
    Vector3 origin;
    Vector3 direction{0, 0, 1};
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace platform
