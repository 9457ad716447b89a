#pragma once
// A capsule character controller's shape, as a template gives it to the
// physics service.
#include "platform/Math.h"

namespace platform {

struct CharacterControllerSettings {
    Vector3 center;      // local to the object
    float radius = 0.5f;
    float height = 2;    // >= 2 * radius
    float slopeLimit = 45;  // degrees
    float stepOffset = 0.3f;
};

}  // namespace platform
