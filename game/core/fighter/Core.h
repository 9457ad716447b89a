#pragma once
// The movement core of a character: a child object holding `Core`, and below
// it the `Movement` that drives the character's navigation agent and capsule.
#include "platform/Math.h"
#include "platform/Scene.h"
#include "platform/world/CharacterController.h"
#include "platform/world/NavMesh.h"

namespace Tovu {

class Controller;
class Movement;

class Core : public platform::Copyable<Core> {
public:
    platform::Handle<Controller> controller;
    platform::Handle<Movement> movement;
    bool pause = false;

    // Stores the controller, finds the movement among the core object's
    // children and initialises it, clears `pause`.
    void Initialize(Controller* owner);
    // Clears `pause` and shows the core object.
    void Active();
    // Hides the core object and disables the movement.
    void Deactive();
    void Pause() { pause = true; }
    void Resume() { pause = false; }
    void UpdateLogicCore() {}

    void remapReferences(const platform::CloneMap& map) override;
};

class CoreComponent : public platform::Component {
public:
    platform::Handle<Core> core;
    virtual void Initialize(Core* owner);

protected:
    CoreComponent() = default;
    CoreComponent(const CoreComponent& other) = default;
};

class Movement : public platform::Copyable<Movement, CoreComponent> {
public:
    platform::Handle<platform::NavMeshAgent> agent;  // on the character object, may be absent
    platform::Handle<platform::CharacterController> characterController;  // may be absent

    // Stores the core; takes the agent of the core's controller object (and
    // disables it) and its character controller.
    void Initialize(Core* owner) override;
    void SetMotion(const platform::Vector3& motion);
    // Enables the agent and heads it for `target`.
    void SetTarget(const platform::Vector3& target);
    // Clears the agent's path and disables it.
    void StopAgent();
    // Disables the agent and the capsule's collider, whichever is present.
    void DisableMovement();
    void UpdateLogic() {}

    void remapReferences(const platform::CloneMap& map) override;
};

}  // namespace Tovu
