#pragma once
// A rigid body: makes the first collider on its object move under gravity,
// forces and contacts in the physics steps, and writes the pose back to the
// object's transform after each step. A kinematic body follows its transform
// (moved by code) and pushes dynamic bodies; a body without a collider on its
// object is not simulated.
//
// Fields are read at each step. Moving the transform of a dynamic body
// teleports it; setting `velocity` replaces the body's velocity.
#include "platform/Math.h"
#include "platform/Scene.h"

namespace platform {

enum class ForceMode { Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 5 };

class Rigidbody : public Copyable<Rigidbody> {
public:
    float mass = 1;
    // Linear damping per second (0: none).
    float drag = 0;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    // Units per second, written back after each step.
    Vector3 velocity;
    // Radians per second about each world axis, written back after each step.
    Vector3 angularVelocity;

    // Force and Acceleration act during the next step; Impulse and
    // VelocityChange change the velocity at once. Nothing on a kinematic body
    // or with a non-finite vector.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);

    // Host bookkeeping: the force to apply during the next step.
    Vector3& pendingForce() { return pendingForce_; }

private:
    Vector3 pendingForce_;
};

}  // namespace platform
