#pragma once
// A close weapon: a slash effect per hit, cycling through its effects, and the
// fighter's damage split by the number of effects.
#include <vector>

#include "game/core/fighter/Weapon.h"

namespace Tovu {

class Melee : public platform::Copyable<Melee, Weapon> {
public:
    std::vector<platform::Handle<platform::GameObject>> fxSkills;  // effect templates
    std::vector<platform::Handle<platform::GameObject>> tfSpawns;  // index-aligned spawn points
    int indexCombo = 0;

    void TriggerSkill(Controller* controller, Controller* target) override;
    void remapReferences(const platform::CloneMap& map) override;
};

}  // namespace Tovu
