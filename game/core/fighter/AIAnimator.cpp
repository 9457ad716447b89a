/*
 * Links a fighter's attack clips to its weapon. Starting an attack picks the weapon's next move,
 * UpdateTarget records who it is aimed at, and the clip's event later spends that target on a
 * single strike.
 */
#include "game/core/fighter/AIAnimator.h"

#include "game/core/fighter/Controller.h"
#include "game/core/fighter/Retarget.h"
#include "game/core/fighter/Weapon.h"

namespace Tovu {

AIAnimator::AIAnimator() { registerEvents(); }

AIAnimator::AIAnimator(const AIAnimator& other)
    : Copyable<AIAnimator, AnimatorHandle>(other),
      currentWeapon(other.currentWeapon),
      target(other.target),
      indexSkill(other.indexSkill) {
    // The callback captures this, so a copy must register its own to strike with its own weapon
    // and target.
    registerEvents();
}

void AIAnimator::registerEvents() {
    registerMethod("TriggerSkill", [this] { TriggerSkill(); });
}

void AIAnimator::ResetAnimator() {
    if (auto* a = animator()) a->Rebind();
    gameObject().SetActive(true);
    indexSkill = 0;
}

void AIAnimator::PlayAttackAnimation() {
    Weapon* w = currentWeapon.get();
    if (!w || w->moveSets.empty()) return;
    // The weapon may have been swapped for one with fewer moves, so a stale index restarts at 0.
    if (indexSkill < 0 || indexSkill >= int(w->moveSets.size())) indexSkill = 0;
    PlayAnimation(w->moveSets[std::size_t(indexSkill)].animationName, 0.1f, 1, false);
    // With three moves the order is 0, 1, 2, then 0 again.
    indexSkill = indexSkill < int(w->moveSets.size()) - 1 ? indexSkill + 1 : 0;
}

void AIAnimator::UpdateTarget(Controller* newTarget) {
    Retarget(target, newTarget);
}

void AIAnimator::TriggerSkill() {
    // The target is taken first: the hit may end the fight, and the battle may
    // then give this fighter a new target or pose.
    Controller* victim = target.get();
    // A second event before the next UpdateTarget passes a null victim.
    target = nullptr;
    Weapon* w = currentWeapon.get();
    Controller* owner = controller.get();
    if (w && owner) w->TriggerSkill(owner, victim);
}

void AIAnimator::remapReferences(const platform::CloneMap& map) {
    AnimatorHandle::remapReferences(map);
    currentWeapon = map.remap(currentWeapon);
    target = map.remap(target);
}

}  // namespace Tovu
