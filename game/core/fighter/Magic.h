#pragma once
// A magic weapon: plays its effect for `timeLife` seconds and hits at once
// with the fighter's full damage.
#include "game/core/fighter/Weapon.h"
#include "platform/world/ParticleSystem.h"

namespace Tovu {

class Magic : public platform::Copyable<Magic, Weapon> {
public:
    Magic();
    Magic(const Magic& other);

    platform::Handle<platform::ParticleSystem> fxSkill;
    float timeLife = 0;

    void TriggerSkill(Controller* controller, Controller* target) override;
    // Stops the effect (called by name `timeLife` seconds after a hit).
    void StopFX();

    void remapReferences(const platform::CloneMap& map) override;
};

}  // namespace Tovu
