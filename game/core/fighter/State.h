#pragma once
// The fighter's states: chase the nearest opponent, attack it in range.
// States belong to their fighter and live as long as it does.
#include <string>

#include "platform/Scene.h"

namespace Tovu {

class AICharacter;
class Controller;

class State {
public:
    State(std::string name, Controller* owner) : stateName(std::move(name)), controller(owner) {}
    virtual ~State() = default;
    std::string stateName;
    Controller* controller = nullptr;  // the owning fighter

    virtual void EnterState() = 0;
    virtual void UpdateLogic() = 0;
    virtual void UpdatePhysic() = 0;
    virtual void ExitState() = 0;
};

class AttackState : public State {
public:
    explicit AttackState(AICharacter* owner);
    AICharacter* aiCharacter = nullptr;
    platform::Handle<AICharacter> currentTarget;
    float attackTimer = 0;  // seconds until the next attack may start

    void EnterState() override;
    void UpdateLogic() override;
    void UpdatePhysic() override {}
    void ExitState() override {}
};

class ChaseState : public State {
public:
    explicit ChaseState(AICharacter* owner);
    AICharacter* aiCharacter = nullptr;
    platform::Handle<AICharacter> target;  // kept between visits of the state

    void EnterState() override {}
    void UpdateLogic() override;
    void UpdatePhysic() override {}
    void ExitState() override {}
};

}  // namespace Tovu
