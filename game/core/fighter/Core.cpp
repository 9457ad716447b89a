/*
 * Connects a character to the parts that move it. Core::Initialize finds a Movement below its own
 * object, and Movement::Initialize goes back through the core to the character's object for the
 * agent and character controller. Later calls act on whichever of these was found.
 */
#include "game/core/fighter/Core.h"

#include "game/core/fighter/Controller.h"

namespace Tovu {

void Core::Initialize(Controller* owner) {
    // Stored before the movement is initialised, because Movement::Initialize reads the controller
    // from this core.
    controller = owner ? owner->handle<Controller>() : platform::Handle<Controller>();
    // Cleared first, so that a repeated call finding no movement does not keep the old one.
    movement = nullptr;
    for (auto* m : gameObject().GetComponentsInChildren<Movement>(true)) {
        if (&m->gameObject() == &gameObject()) continue;  // among the children only
        movement = m->handle<Movement>();
        break;
    }
    if (Movement* m = movement.get()) m->Initialize(this);
    pause = false;
}

void Core::Active() {
    pause = false;
    gameObject().SetActive(true);
}

void Core::Deactive() {
    gameObject().SetActive(false);
    // The agent and capsule sit on the character's object, so hiding the core object alone would
    // leave them enabled.
    if (Movement* m = movement.get()) m->DisableMovement();
}

void Core::remapReferences(const platform::CloneMap& map) {
    controller = map.remap(controller);
    movement = map.remap(movement);
}

void CoreComponent::Initialize(Core* owner) { core = owner ? owner->handle<Core>() : platform::Handle<Core>(); }

void Movement::Initialize(Core* owner) {
    CoreComponent::Initialize(owner);
    agent = nullptr;
    characterController = nullptr;
    Controller* c = owner ? owner->controller.get() : nullptr;
    // Without a controller both handles stay empty, and the movement calls then do nothing.
    if (!c) return;
    if (auto* a = c->gameObject().GetComponent<platform::NavMeshAgent>()) {
        agent = a->handle<platform::NavMeshAgent>();
        // Kept off until SetTarget, so the agent does not steer the character before it has
        // somewhere to go.
        a->setEnabled(false);
    }
    if (auto* cc = c->gameObject().GetComponent<platform::CharacterController>())
        characterController = cc->handle<platform::CharacterController>();
}

void Movement::SetMotion(const platform::Vector3& motion) {
    if (auto* cc = characterController.get()) cc->Move(motion);
}

void Movement::SetTarget(const platform::Vector3& target) {
    auto* a = agent.get();
    if (!a) return;
    // Enabled first, since an agent must be active to take a destination.
    a->setEnabled(true);
    a->SetDestination(target);
}

void Movement::StopAgent() {
    auto* a = agent.get();
    if (!a) return;
    // The path is cleared while the agent is still enabled, for the same reason as in SetTarget.
    a->ResetPath();
    a->setEnabled(false);
}

void Movement::DisableMovement() {
    if (auto* a = agent.get()) a->setEnabled(false);
    if (auto* cc = characterController.get()) cc->setEnabled(false);
}

void Movement::remapReferences(const platform::CloneMap& map) {
    core = map.remap(core);
    agent = map.remap(agent);
    characterController = map.remap(characterController);
}

}  // namespace Tovu
