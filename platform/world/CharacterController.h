#pragma once
// A capsule (along the object's y axis) that code moves through the world:
// Move slides along the solid colliders it meets (triggers let it through) and
// moves the object's transform. It counts as a moving collider: it enters
// triggers and other moving colliders' triggers see it.
#include <cstdint>

#include "platform/world/Collider.h"

namespace platform {

// What the last Move touched, as bits.
enum class CollisionFlags : std::uint8_t { None = 0, Sides = 1, Above = 2, Below = 4 };

class CharacterController : public Copyable<CharacterController, Collider> {
public:
    float radius = 0.5f;
    float height = 2;
    // The gap kept between the capsule and what it touches.
    float skinWidth = 0.08f;
    // Surfaces steeper than this (degrees) are walls, not ground.
    float slopeLimit = 45;

    // Moves by `motion` (world units), stopping at and sliding along solid
    // colliders. Does nothing while disabled or inactive, or for a non-finite
    // motion.
    CollisionFlags Move(const Vector3& motion);
    // Whether the last Move ended touching ground below.
    bool isGrounded() const { return (flags_ & std::uint8_t(CollisionFlags::Below)) != 0; }
    CollisionFlags collisionFlags() const { return CollisionFlags(flags_); }
    // The distance of the last Move over the frame time.
    Vector3 velocity() const { return velocity_; }

private:
    std::uint8_t flags_ = 0;
    Vector3 velocity_;
};

}  // namespace platform
