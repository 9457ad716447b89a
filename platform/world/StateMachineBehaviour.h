#pragma once
// Behaviours attached to the states of an animator controller.
//
// The controller's data names a behaviour type per state (StateBehaviourData);
// the game registers a factory under each type name it uses. An animator makes
// its own instance of every behaviour of its controller when it is given the
// controller, and tells it when its state is entered (at the animator's step
// that first plays the state: after a Play, when a cross-fade into it begins,
// and for the default states after a rebind).
//
// Registrations describe types, not process state: they stay across process
// resets, and registering a type name again replaces its factory.
#include <functional>
#include <memory>
#include <string>

#include "platform/world/AnimatorControllerData.h"

namespace platform {

class Animator;
struct AnimatorStateInfo;

class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;

    virtual void OnStateEnter(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex) {}

    // Makes a behaviour from its authored data.
    using Factory = std::function<std::unique_ptr<StateMachineBehaviour>(const StateBehaviourData&)>;
    static void Register(const std::string& type, Factory factory);
    static bool IsRegistered(const std::string& type);
    // A new behaviour of `data.type`, or nullptr (logged) for a type nobody
    // registered or a factory that made none.
    static std::unique_ptr<StateMachineBehaviour> Create(const StateBehaviourData& data);
};

}  // namespace platform
