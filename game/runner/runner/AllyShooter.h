#pragma once
// A runner's gun holder: holds one gun instance and fires it while active.
#include "platform/Scene.h"

namespace Tovu {

class AllyRunner;
class WeaponItem;

class AllyShooter : public platform::Copyable<AllyShooter> {
public:
    platform::Handle<AllyRunner> allyRunner;
    platform::Handle<WeaponItem> currentWeapon;
    bool isActive = false;

    void Initialize(AllyRunner* runner);
    // Replaces the held gun by a fresh copy of `weapon`, armed on this shooter.
    void EquipWeapon(WeaponItem* weapon);
    // Active and holding the crowd's current gun.
    void Active();
    void Deactive();
    // Fires the held gun while active, unless the game state is MENU.
    void UpdateLogic();
    void remapReferences(const platform::CloneMap& map) override;
};

}  // namespace Tovu
