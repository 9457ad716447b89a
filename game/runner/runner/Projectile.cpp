#include "game/runner/runner/Projectile.h"

namespace Tovu {

void Projectile::Initialize(const platform::Vector3& d, const DamageInfo& damageInfo) {}
void Projectile::UpdateLogic() {}
void Projectile::Move() {}
void Projectile::Deactive(float time) {}
void Projectile::Update() {}
void Projectile::OnTriggerEnter(const platform::Collider& other) {}
void Projectile::LateUpdate() {}
void Projectile::remapReferences(const platform::CloneMap& map) {}
void Arrow::Initialize(const platform::Vector3& d, const DamageInfo& damageInfo) {}
void Arrow::OnCollision(platform::GameObject* other) {}

}  // namespace Tovu
