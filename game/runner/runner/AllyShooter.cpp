/*
 * Gives a runner its own copy of the crowd's current weapon. Active makes the copy, the runner's
 * Update drives it through UpdateLogic, and Deactive destroys it.
 */
#include "game/runner/runner/AllyShooter.h"

#include "game/runner/crowd/CourseLinks.h"
#include "game/runner/crowd/CrowdController.h"
#include "game/runner/runner/AllyRunner.h"
#include "game/runner/runner/WeaponItem.h"

namespace Tovu {

void AllyShooter::Initialize(AllyRunner* runner) {
    isActive = false;
    allyRunner = runner ? runner->handle<AllyRunner>() : platform::Handle<AllyRunner>();
}

// The old copy is destroyed before a new one is made, and passing null just leaves the runner
// unarmed.
void AllyShooter::EquipWeapon(WeaponItem* weapon) {
    if (WeaponItem* held = currentWeapon.get()) platform::GameObject::Destroy(&held->gameObject());
    currentWeapon.reset();
    if (!weapon) return;
    if (auto* gun = platform::GameObject::Instantiate(weapon, &gameObject())) {
        currentWeapon = gun->handle<WeaponItem>();
        gun->Active(&transform());
    }
}

void AllyShooter::Active() {
    isActive = true;
    auto* crowd = platform::Scene::FindObjectOfType<CrowdController>();
    // Without a crowd the shooter is active but holds no weapon, so UpdateLogic has nothing to
    // drive.
    EquipWeapon(crowd ? crowd->current.get() : nullptr);
}

void AllyShooter::Deactive() {
    isActive = false;
    if (WeaponItem* held = currentWeapon.get()) platform::GameObject::Destroy(&held->gameObject());
    currentWeapon.reset();
}

void AllyShooter::UpdateLogic() {
    if (!isActive || links::inMenu()) return;
    if (WeaponItem* gun = currentWeapon.get()) gun->UpdateLogic();
}

void AllyShooter::remapReferences(const platform::CloneMap& map) {
    allyRunner = map.remap(allyRunner);
    currentWeapon = map.remap(currentWeapon);
}

}  // namespace Tovu
