#pragma once
// A ranged weapon: each hit moment fires a fresh copy of its projectile at the
// target, carrying the fighter's damage.
#include "game/core/fighter/Weapon.h"

namespace Tovu {

class SimpleProjectile;

class Range : public platform::Copyable<Range, Weapon> {
public:
    platform::Handle<SimpleProjectile> projectile;   // the template
    platform::Handle<platform::GameObject> spawnPos;  // where the shot leaves

    void TriggerSkill(Controller* controller, Controller* target) override;
    void remapReferences(const platform::CloneMap& map) override;
};

}  // namespace Tovu
