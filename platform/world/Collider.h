#pragma once
// Colliders: the shapes, in an object's local space, that the physics world
// steps, queries hit and the pointer taps. A collider takes part while it is
// enabled and its object is active; it sits on its object's layer.
//
// Contacts reach every active, enabled component of the collider's object (and
// of its rigid body's object, when that is another one) after the physics step
// that found them (Physics.h says when and in what order).
#include <cstdint>

#include "platform/Math.h"
#include "platform/Scene.h"

namespace platform {

class Rigidbody;

class Collider : public Component {
public:
    // A trigger reports overlaps and stops nothing.
    bool isTrigger = false;
    // The shape's centre in the object's local space.
    Vector3 center;

    // The rigid body on the collider's object, or nullptr (the collider is then
    // static: it follows its transform and pushes bodies away).
    Rigidbody* attachedRigidbody() const;

    // Join and leave the physics world.
    void OnEnable() override;
    void OnDisable() override;

protected:
    Collider() = default;
    Collider(const Collider&) = default;
};

class BoxCollider : public Copyable<BoxCollider, Collider> {
public:
    Vector3 size{1, 1, 1};
};

class SphereCollider : public Copyable<SphereCollider, Collider> {
public:
    float radius = 0.5f;
};

// A capsule along the object's local y axis: `height` from end to end (at
// least twice the radius).
class CapsuleCollider : public Copyable<CapsuleCollider, Collider> {
public:
    float radius = 0.5f;
    float height = 2;
};

}  // namespace platform
