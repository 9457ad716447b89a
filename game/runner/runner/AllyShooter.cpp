#include "game/runner/runner/AllyShooter.h"

#include "game/runner/runner/WeaponItem.h"

namespace Tovu {

void AllyShooter::Initialize(AllyRunner* runner) {}
void AllyShooter::EquipWeapon(WeaponItem* weapon) {}
void AllyShooter::Active() {}
void AllyShooter::Deactive() {}
void AllyShooter::UpdateLogic() {}
void AllyShooter::remapReferences(const platform::CloneMap& map) {}

}  // namespace Tovu
