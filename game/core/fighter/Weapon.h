#pragma once
// A weapon turns an attack animation's hit moment into damage. It sits on the
// fighter's animation handle; every hit goes through the target's OnTakeDamage.
#include <vector>

#include "game/core/data/MoveSetInfo.h"
#include "platform/Scene.h"

namespace Tovu {

class Controller;

class Weapon : public platform::Component {
public:
    float attackRange = 0;  // read by the player-steered fighter only
    std::vector<MoveSetInfo> moveSets;  // entry 0 also gives the weapon's sounds

    // The hit moment of `controller`'s attack; `target` may be absent.
    virtual void TriggerSkill(Controller* controller, Controller* target) = 0;
    virtual void OnEquip() {}
    virtual void OnUnequip() {}
    virtual void OnUpdate() {}

protected:
    Weapon() = default;
    Weapon(const Weapon& other) = default;
};

}  // namespace Tovu
