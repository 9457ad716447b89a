/*
 * Times the guns' shots and launches them from the pool. Active must come first, because it stores
 * the owner whose forward gives the direction; UpdateLogic then counts down and calls the virtual
 * Fire, which passes one or more directions to Shoot. The shots start at the gun's own position,
 * not the owner's.
 */
#include "game/runner/runner/WeaponItem.h"

#include "game/core/fighter/DamageInfo.h"
#include "game/runner/runner/Projectile.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/world/Pool.h"

using platform::Quaternion;
using platform::Vector3;

namespace Tovu {

void Gun::Active(platform::Transform* o) {
    owner = o;
    // Firing goes through this handle, not the raw pointer, so once the owner's object is gone
    // Fire does nothing.
    ownerObject_ = (o && o->gameObject()) ? o->gameObject()->handle() : platform::Handle<platform::GameObject>();
    timer = platform::Random::Range(0.0f, 1.0f);
}

void Gun::UpdateLogic() {
    timer -= platform::Time::deltaTime();
    if (timer > 0) return;
    Fire();
    // The wait restarts in full and drops any overshoot: with an interval of 0.8 s and the timer
    // at -0.02, the next shot is due in 0.8 s, not 0.78 s.
    timer = interval();
}

void Gun::Fire() {
    if (platform::GameObject* o = ownerObject_.get()) Shoot(o->transform().forward());
}

void Shotgun::Fire() {
    platform::GameObject* o = ownerObject_.get();
    if (!o) return;
    const Vector3 forward = o->transform().forward();
    Shoot(forward);
    Shoot(Quaternion::AngleAxis(15, Vector3::up()) * forward);
    Shoot(Quaternion::AngleAxis(-15, Vector3::up()) * forward);
}

void Gun::Shoot(const Vector3& direction) {
    Projectile* templ = projectile.get();
    if (!templ) {
        platform::Debug::LogError("Gun: no projectile template");
        return;
    }
    platform::GameObject* shot = platform::PoolManager::Spawn("Projectile", &templ->gameObject(),
                                                              transform().position(), Quaternion::identity());
    if (!shot) return;
    auto* p = shot->GetComponent<Projectile>();
    if (!p) {
        platform::Debug::LogError("Gun: the projectile template carries no Projectile");
        return;
    }
    DamageInfo damage;
    damage.damage = 1;
    p->Initialize(direction, damage);
}

void Gun::remapReferences(const platform::CloneMap& map) {
    projectile = map.remap(projectile);
    ownerObject_ = map.remap(ownerObject_);
}

}  // namespace Tovu
