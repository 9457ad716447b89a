#pragma once
// A gun lying on the course: it spins, and the first collected runner's touch
// gives it to the whole crowd and hides it.
#include "platform/Scene.h"
#include "platform/world/Collider.h"

namespace Tovu {

class WeaponItem;

class GroundWeapon : public platform::Copyable<GroundWeapon> {
public:
    platform::Handle<WeaponItem> weaponItem;

    void Update() override;
    void OnTriggerEnter(const platform::Collider& other) override;
    void LateUpdate() override;
    void remapReferences(const platform::CloneMap& map) override;

private:
    bool pending_ = false;
};

}  // namespace Tovu
