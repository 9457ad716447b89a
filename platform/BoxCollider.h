#pragma once
// A box-shaped collider: the volume, in the object's local space, that takes
// taps and contacts for its object. Data only; the host's input reads it.
#include "platform/Math.h"
#include "platform/Scene.h"

namespace platform {

class BoxCollider : public Component {
public:
    Vector3 center;
    Vector3 size{1, 1, 1};
};

}  // namespace platform
