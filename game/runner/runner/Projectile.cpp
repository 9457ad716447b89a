/*
 * Moves a projectile in a straight line, queues its trigger contacts until LateUpdate and hands
 * the object back to the pool when its timer ends. Initialize must run for each launch, since a
 * reused object still carries the flags, visuals and contacts of its last flight. Arrow adds the
 * launch rotation, the lifetime and the hit on a chaser.
 */
#include "game/runner/runner/Projectile.h"

#include "game/runner/crowd/CourseLinks.h"
#include "platform/Time.h"
#include "platform/world/Pool.h"

using platform::GameObject;

namespace Tovu {

void Projectile::Initialize(const platform::Vector3& d, const DamageInfo& info) {
    direction = d;
    damageInfo = info;
    if (auto* c = gameObject().GetComponent<platform::Collider>()) c->setEnabled(true);
    if (GameObject* o = display.get()) o->SetActive(true);
    if (GameObject* o = impact.get()) o->SetActive(false);
    lifeTimer = 0;
    isActive = true;
    isPooled = false;
    pending_.clear();
}

void Projectile::UpdateLogic() {
    if (isActive) Move();
}

void Projectile::Move() {
    transform().setPosition(transform().position() + direction * (speed * platform::Time::deltaTime()));
}

void Projectile::Deactive(float time) {
    lifeTimer = time;
    // A positive time only arms the countdown in Update. isPooled keeps that countdown from
    // despawning the object a second time.
    if (time <= 0) {
        lifeTimer = 0;
        isPooled = true;
        platform::PoolManager::Despawn(&gameObject());
    }
}

void Projectile::Update() {
    UpdateLogic();
    if (lifeTimer > 0 && !isPooled) {
        lifeTimer -= platform::Time::deltaTime();
        if (lifeTimer <= 0) {
            isPooled = true;
            lifeTimer = 0;
            platform::PoolManager::Despawn(&gameObject());
        }
    }
}

void Projectile::OnTriggerEnter(const platform::Collider& other) { pending_.push_back(other.gameObject().handle()); }

void Projectile::LateUpdate() {
    if (pending_.empty()) return;
    // The queue is moved out first, so a contact added while OnCollision runs waits for the next
    // LateUpdate instead of changing the vector being looped over.
    auto contacts = std::move(pending_);
    pending_.clear();
    for (auto& h : contacts)
        if (GameObject* o = h.get()) OnCollision(o);
}

void Projectile::remapReferences(const platform::CloneMap& map) {
    display = map.remap(display);
    impact = map.remap(impact);
    pending_.clear();
}

void Arrow::Initialize(const platform::Vector3& d, const DamageInfo& info) {
    Projectile::Initialize(d, info);
    if (GameObject* o = display.get())
        if (d.sqrMagnitude() > 0) o->transform().setRotation(platform::Quaternion::LookRotation(d));
    Deactive(3);
}

void Arrow::OnCollision(GameObject* other) {
    if (!isActive || !links::hasChaser(other)) return;
    links::hurtChaser(other, damageInfo);
    // The arrow swaps its display for the impact and stops, but the launch timer runs on: after a
    // hit at 1 s the impact stays for about 2 s more.
    if (GameObject* o = impact.get()) o->SetActive(true);
    if (GameObject* o = display.get()) o->SetActive(false);
    isActive = false;
}

}  // namespace Tovu
