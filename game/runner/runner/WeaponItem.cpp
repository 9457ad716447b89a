#include "game/runner/runner/WeaponItem.h"

#include "game/runner/runner/Projectile.h"

namespace Tovu {

void Gun::Active(platform::Transform* o) {}
void Gun::UpdateLogic() {}
void Gun::Fire() {}
void Gun::Shoot(const platform::Vector3& direction) {}
void Gun::remapReferences(const platform::CloneMap& map) {}
void Shotgun::Fire() {}

}  // namespace Tovu
