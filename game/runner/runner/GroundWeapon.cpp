#include "game/runner/runner/GroundWeapon.h"

#include "game/runner/runner/WeaponItem.h"

namespace Tovu {

void GroundWeapon::Update() {}
void GroundWeapon::OnTriggerEnter(const platform::Collider& other) {}
void GroundWeapon::LateUpdate() {}
void GroundWeapon::remapReferences(const platform::CloneMap& map) {}

}  // namespace Tovu
