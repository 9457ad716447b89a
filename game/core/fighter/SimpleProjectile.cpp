/*
 * Moves fired shots and delivers their damage. Active arms a shot with its target, damage and
 * sound; Update then steers it every frame until Collision applies the hit or AutoDestroy removes
 * it. Thunder replaces Active and does the whole strike within that call, without any flight.
 */
#include "game/core/fighter/SimpleProjectile.h"
#include "game/core/fighter/Thunder.h"

#include "game/core/fighter/Controller.h"
#include "game/core/fighter/FightServices.h"
#include "platform/Time.h"

namespace Tovu {

SimpleProjectile::SimpleProjectile() { registerMethods(); }

SimpleProjectile::SimpleProjectile(const SimpleProjectile& other)
    : Copyable<SimpleProjectile>(other),
      isActive(other.isActive),
      impactSound(other.impactSound),
      display(other.display),
      impact(other.impact),
      damageInfo(other.damageInfo),
      target(other.target),
      speed(other.speed),
      lifeTime(other.lifeTime) {
    // The lambda captures `this`, so each copy needs its own registration for its timer to remove
    // the copy and not the template.
    registerMethods();
}

void SimpleProjectile::registerMethods() {
    registerMethod("AutoDestroy", [this] { AutoDestroy(); });
}

void SimpleProjectile::Active(Controller* newTarget, const DamageInfo& info, const std::string& sound) {
    // A null target is accepted; the next Update then finds none and removes the shot.
    target = newTarget ? newTarget->handle<Controller>() : platform::Handle<Controller>();
    damageInfo = info;
    isActive = true;
    impactSound = sound;
    // Sets both visuals explicitly, whatever state the copied template had them in.
    if (auto* d = display.get()) d->SetActive(true);
    if (auto* i = impact.get()) i->SetActive(false);
    Invoke("AutoDestroy", lifeTime);
}

void SimpleProjectile::Update() {
    // Tested before isActive, so a shot already showing its impact also goes when the fight ends.
    if (!IsFighting()) {
        AutoDestroy();
        return;
    }
    if (!isActive) return;
    Controller* t = target.get();
    if (!t) {
        AutoDestroy();
        return;
    }
    platform::Transform& self = transform();
    const platform::Vector3 here = self.position();
    const platform::Vector3 there = t->transform().position();
    platform::Vector3 direction = (there - here).normalized();
    direction.y = 0;
    // A target straight above or below leaves no horizontal direction to look along, so the
    // rotation is kept.
    if (direction.sqrMagnitude() > 0) self.LookAt(here + direction);
    self.setPosition(here + direction * (speed * platform::Time::deltaTime()));
    const platform::Vector3 now = self.position();
    // The target is brought to the shot's own height: a shot at (9.6, 1, 0) and a target at (10,
    // 0, 0) are 0.4 apart and count as a hit.
    const platform::Vector3 level{there.x, now.y, there.z};
    if (platform::Vector3::Distance(now, level) <= 0.5f) Collision();
}

void SimpleProjectile::Collision() {
    // Stops Update from flying on and hitting again during the 2 seconds the object remains.
    isActive = false;
    PlayFighterSound(impactSound);
    // The hit comes last: it may end the fight, and this projectile is done by then.
    if (auto* d = display.get()) d->SetActive(false);
    if (auto* i = impact.get()) i->SetActive(true);
    platform::GameObject::Destroy(&gameObject(), 2.0f);
    if (Controller* t = target.get()) t->OnTakeDamage(damageInfo);
}

void SimpleProjectile::AutoDestroy() { platform::GameObject::Destroy(&gameObject()); }

void SimpleProjectile::remapReferences(const platform::CloneMap& map) {
    display = map.remap(display);
    impact = map.remap(impact);
    target = map.remap(target);
}

// Leaves isActive alone, since nothing has to fly. Removal is scheduled before the damage is
// dealt, because that call may end the fight.
void Thunder::Active(Controller* newTarget, const DamageInfo& info, const std::string& sound) {
    impactSound = sound;
    if (!newTarget) return;
    target = newTarget->handle<Controller>();
    damageInfo = info;
    transform().setPosition(newTarget->transform().position());
    platform::GameObject::Destroy(&gameObject(), 2.0f);
    newTarget->OnTakeDamage(info);
}

}  // namespace Tovu
