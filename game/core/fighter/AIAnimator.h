#pragma once
// The animation handle of the battle fighters: plays the weapon's attack moves
// in turn and, at the hit moment of each attack clip (the animation event
// "TriggerSkill"), hands the remembered target to the weapon.
#include "game/core/fighter/AnimatorHandle.h"

namespace Tovu {

class Weapon;

class AIAnimator : public platform::Copyable<AIAnimator, AnimatorHandle> {
public:
    AIAnimator();
    AIAnimator(const AIAnimator& other);

    platform::Handle<Weapon> currentWeapon;
    platform::Handle<Controller> target;  // the opponent of the attack in progress
    int indexSkill = 0;                   // the next move set to play

    // Rebinds the animator, shows the model, plays from move 0 again.
    void ResetAnimator() override;
    void UpdateLogic() override {}
    // Cross-fades to the next move set's state (0.1, layer 1) and advances.
    virtual void PlayAttackAnimation();
    void UpdateTarget(Controller* newTarget);
    // The hit moment: the weapon strikes the remembered target (absent when it
    // died since), which is then forgotten.
    void TriggerSkill();

    void remapReferences(const platform::CloneMap& map) override;

private:
    void registerEvents();
};

}  // namespace Tovu
