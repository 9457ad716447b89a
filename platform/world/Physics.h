#pragma once
// Queries against the physics world, and how it steps.
//
// The world steps once after the fixed updates of each fixed step (0.02 s of
// scaled time). Before the step every collider takes its object's current
// pose (static and kinematic ones follow their transforms; a dynamic body
// whose transform was moved is teleported); after it dynamic bodies write
// their poses back. Queries see the transforms, and the colliders enabled, as
// they are at the call; a change of a collider's own fields (size, radius,
// trigger flag) or of a rigid body shows from the next step or frame.
//
// Contacts: after each step the world compares the pairs of touching
// colliders with those of the step before and delivers, in one walk ordered
// by the colliders' ages (oldest first), Enter for a new pair, Stay for a
// lasting one and Exit for one that ended, to both sides. A trigger pair needs
// a rigid body or a character controller on one side; a collision pair a
// dynamic (not kinematic) body. Nothing is delivered while the world moves; a
// callback may move, disable or destroy anything: a side destroyed during the
// walk receives nothing more, and its partners still get what was found.
// A collider that is disabled, or whose object is deactivated, ends its pairs:
// its partners get Exit after the next step (the disabled side gets none). A
// destroyed collider's pairs end silently: no Exit names a removed object.
#include <limits>
#include <vector>

#include "platform/Math.h"
#include "platform/world/Collider.h"
#include "platform/world/LayerMask.h"
#include "platform/world/Ray.h"
#include "platform/world/Rigidbody.h"

namespace platform {

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    // The collider hit; valid until the end of the frame.
    Collider* collider = nullptr;
    Transform* transform() const { return collider ? &collider->transform() : nullptr; }
    Rigidbody* rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
};

struct Physics {
    // Longer rays are cut to this length.
    static constexpr float kMaxRayLength = 100000;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The nearest enabled collider (triggers included) on a layer of `layerMask`
    // that the ray meets within `maxDistance`. A ray starting inside a collider
    // does not hit that collider.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        int layerMask = LayerMask::kDefaultRaycastLayers);
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity, int layerMask = LayerMask::kDefaultRaycastLayers) {
        return Raycast(Ray(origin, direction), hit, maxDistance, layerMask);
    }
    // Every such collider, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                              int layerMask = LayerMask::kDefaultRaycastLayers);
    // The enabled colliders (triggers included) on a layer of `layerMask` that
    // touch the sphere, in scene order (objects, then components on one object).
    static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius,
                                                int layerMask = LayerMask::kAllLayers);

    // The acceleration of bodies that use gravity (default (0, -9.81, 0)).
    static Vector3 gravity();
    static void setGravity(const Vector3& g);
};

}  // namespace platform
