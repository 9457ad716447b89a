/*
 * Drives one pooled chaser from spawn to death. Initialize must run after the chaser has been
 * placed, because it picks the corners ahead from its position and heading. From then on Update
 * grows it, moves it in chase and turns it in turnAtCorners, which share turningTimer and
 * turnAngle. Deaths end in returnToPool, with isActive cleared first so that a second hit or
 * contact in the same frame does nothing. A ragdoll from the "FX" pool may be left in its place.
 */
#include "game/runner/backward/EnemyChaser.h"

#include <algorithm>

#include "game/core/audio/AudioManager.h"
#include "game/core/base/GameStates.h"
#include "game/core/fighter/DamageInfo.h"
#include "game/runner/backward/EndingDefend.h"
#include "game/runner/backward/EnemyFactory.h"
#include "game/runner/crowd/CrowdController.h"
#include "game/runner/crowd/Utilities.h"
#include "game/runner/runner/AllyRunner.h"
#include "platform/Device.h"
#include "platform/Time.h"
#include "platform/world/Animator.h"
#include "platform/world/Material.h"
#include "platform/world/Pool.h"
#include "platform/world/Renderer.h"
#include "platform/world/Rigidbody.h"

namespace Tovu {

using platform::GameObject;
using platform::Quaternion;
using platform::Vector3;

void TriggerKill::Initialize(EnemyChaser* c) { chaser = c ? c->handle<EnemyChaser>() : platform::Handle<EnemyChaser>{}; }

void TriggerKill::OnTriggerEnter(const platform::Collider& other) {
    if (auto* r = other.gameObject().GetComponent<AllyRunner>()) pending_.push_back(r->gameObject().handle());
}

// The list is moved out before the walk, so a contact reported while the deaths are handled waits
// for the next call. Contacts left over for an inactive chaser are dropped.
void TriggerKill::LateUpdate() {
    if (pending_.empty()) return;
    auto touched = std::move(pending_);
    pending_.clear();
    for (auto& h : touched) {
        EnemyChaser* c = chaser.get();
        // A chaser that has died (or was taken back by the pool) kills nobody.
        if (!c || !c->isActive) return;
        GameObject* o = h.get();
        AllyRunner* runner = o ? o->GetComponent<AllyRunner>() : nullptr;
        if (!runner || runner->isDead) continue;
        // Die clears isActive, so the next pass of the loop returns: one chaser takes at most one
        // runner, however many it touched. Runners already dead are skipped without using it up.
        c->Die();
        runner->Die();
    }
}

void TriggerKill::remapReferences(const platform::CloneMap& map) { chaser = map.remap(chaser); }

// The first call records the rest pose of the body parts, inactive ones included. Every call puts
// them back into that pose before the push, since a pooled body still lies as its last fall left
// it.
void DeadBody::Active(float force, int direction) {
    if (!hasInit) {
        hasInit = true;
        bodyPart.clear();
        originPositions.clear();
        originEulers.clear();
        for (auto* rb : gameObject().GetComponentsInChildren<platform::Rigidbody>(true)) {
            bodyPart.push_back(rb->handle<platform::Rigidbody>());
            originPositions.push_back(rb->transform().localPosition());
            originEulers.push_back(rb->transform().localEulerAngles());
            rb->isKinematic = true;
        }
    }
    for (std::size_t i = 0; i < bodyPart.size(); ++i) {
        platform::Rigidbody* rb = bodyPart[i].get();
        if (!rb) continue;
        rb->transform().setLocalPosition(originPositions[i]);
        rb->transform().setLocalEulerAngles(originEulers[i]);
        rb->isKinematic = false;
        float fx, fz;
        // With force 5, direction 1 gives an impulse of (-3, 3, z) with z drawn between -5 and 5;
        // direction 2 mirrors x, and other values fix z at -3 and draw x.
        if (direction == 1) {
            fx = -3;
            fz = platform::Random::Range(-force, force);
        } else if (direction == 2) {
            fx = 3;
            fz = platform::Random::Range(-force, force);
        } else {
            fx = platform::Random::Range(-force, force);
            fz = -3;
        }
        rb->AddForce({fx, 3, fz}, platform::ForceMode::Impulse);
    }
}

void DeadBody::remapReferences(const platform::CloneMap& map) {
    for (auto& h : bodyPart) h = map.remap(h);
}

void EnemyChaser::Initialize(EnemyFactory* f, CrowdController* c) {
    // Runs once per instance; a chaser reused from the pool keeps these references and its own
    // materials.
    if (!hasInit) {
        hasInit = true;
        factory = f ? f->handle<EnemyFactory>() : platform::Handle<EnemyFactory>{};
        crowdController = c ? c->handle<CrowdController>() : platform::Handle<CrowdController>{};
        if (!triggerKill)
            if (auto* tk = gameObject().GetComponentInChildren<TriggerKill>()) triggerKill = tk->handle<TriggerKill>();
        if (auto* tk = triggerKill.get()) tk->Initialize(this);
        skinnedMeshes.clear();
        materials.clear();
        GameObject* root = animator ? &animator->gameObject() : &gameObject();
        for (auto* r : root->GetComponentsInChildren<platform::SkinnedMeshRenderer>(true)) {
            skinnedMeshes.push_back(r->handle<platform::SkinnedMeshRenderer>());
            materials.push_back(r->material());
        }
        baseSpeed_ = speed;
    }
    // A chaser taken again from the pool starts at its template's speed, not
    // at the speed its last run ended with.
    speed = baseSpeed_;
    setIntensity(1);
    currentHealthPoint = healthPoint;
    transform().setLocalScale({0, 0, 0});
    damageTimer = 0;
    timer = 4.5f;
    isActive = true;
    if (auto* a = animator.get()) a->SetFloat("MoveAmount", 1);
    // Only corners in front of the spawn point are kept, out of those the factory has not yet used
    // up. One already behind would trigger a turn at once.
    triggerChanges.clear();
    const Vector3 p = transform().position(), fwd = transform().forward();
    if (EnemyFactory* fac = factory.get())
        for (auto& corner : fac->triggerChanges)
            if (auto* t = corner.get())
                if (Vector3::Dot(t->transform().position() - p, fwd) > 0) triggerChanges.push_back(corner);
    state = 0;
    endingState = 0;
    invincible = false;
    turnAngle = transform().eulerAngles().y;
}

void EnemyChaser::setIntensity(float value) {
    for (auto& m : materials)
        if (m) m->SetFloat("_intesity", value);
}

void EnemyChaser::TakeDamage(const DamageInfo& damageInfo) { TakeDamage(damageInfo.damage); }

// Health of exactly zero is death: with 3 points, hits of 1 leave 2, then 1, and the third kills.
// Hits on an inactive or invincible chaser are ignored, without a flash.
void EnemyChaser::TakeDamage(float damage) {
    if (!isActive || invincible) return;
    currentHealthPoint -= damage;
    setIntensity(2);
    damageTimer = 0.1f;
    if (currentHealthPoint > 0) return;
    isActive = false;
    if (auto* am = AudioManager::Instance()) am->PlayOneShot("impact", 0.5f, 0);
    playDeathEffect();
    if (auto* f = factory.get()) f->OnEnemyDie(this);
    // The defence is looked up before the chaser goes back to the pool and told last, when the
    // factory's list no longer holds this chaser.
    EndingDefend* defence = endingDefend.get();
    returnToPool();
    if (defence) defence->OnUnitDie();
}

// Death by contact: no sound and no ragdoll, and unlike TakeDamage it ignores invincible.
void EnemyChaser::Die() {
    if (!isActive) return;
    isActive = false;
    if (auto* f = factory.get()) f->OnEnemyDie(this);
    EndingDefend* defence = endingDefend.get();
    returnToPool();
    if (defence) defence->OnUnitDie();
}

// Leaves the factory's list alone and does not call OnUnitDie, so the caller has to account for
// the removed chaser itself.
void EnemyChaser::AutoKill() {
    isActive = false;
    gameObject().SetActive(false);
    if (auto* am = AudioManager::Instance()) am->PlayOneShot("impact", 0.5f, 0);
    playDeathEffect();
    returnToPool();
}

void EnemyChaser::StartAttack(EndingDefend* e) {
    endingDefend = e ? e->handle<EndingDefend>() : platform::Handle<EndingDefend>{};
}

void EnemyChaser::playDeathEffect() {
    GameObject* fx = deadFX.get();
    if (!fx) return;
    GameObject* body = platform::PoolManager::Spawn("FX", fx, transform().position(), Quaternion::identity());
    if (!body) return;
    if (auto* dead = body->GetComponent<DeadBody>()) dead->Active(5, currentDirection);
    platform::PoolManager::Despawn(body, 2);
}

// Moved under the pool's object first, so that it does not stay attached to whatever parent it had
// while running.
void EnemyChaser::returnToPool() {
    if (auto* pool = platform::PoolManager::Get("Character")) {
        transform().SetParent(&pool->transform(), true);
        pool->Despawn(&gameObject());
    } else {
        platform::PoolManager::Despawn(&gameObject());
    }
}

void EnemyChaser::Update() {
    const float dt = platform::Time::deltaTime();
    Vector3 s = transform().localScale();
    // Initialize sets the scale to zero; at 5 per second full size is reached after 0.2 seconds.
    // This and the flash below run in any game state, ahead of the INGAME check.
    if (s.x < 1) {
        const float grown = std::min(1.0f, s.x + 5 * dt);
        transform().setLocalScale({grown, grown, grown});
    }
    if (damageTimer > 0) {
        damageTimer -= dt;
        if (damageTimer <= 0) setIntensity(1);
    }
    if (!isActive || GameStates::GameState != GameState::INGAME) return;
    chase();
    turnAtCorners();
}

// Moves first, then rotates, so a step follows the heading of the previous frame unless state 2
// aims at the crowd. With an empty crowd the chaser stands still and its timer stops too.
void EnemyChaser::chase() {
    CrowdController* crowd = crowdController.get();
    if (!crowd || crowd->Count() == 0) return;
    const float dt = platform::Time::deltaTime();
    const Vector3 crowdForward = crowd->transform().forward();
    if (timer > 0) {
        timer -= dt;
        if (timer <= 0) {
            // State 0 keeps the template's speed for 4.5 seconds. State 1 runs at half the
            // standard crowd speed for 0.5 to 2 seconds. State 2 raises that to 0.65 of it (0.5
            // times 1.3), but only if chaser and crowd face exactly opposite ways when the timer
            // runs out; otherwise state 1 goes on.
            if (state == 0) {
                state = 1;
                speed = 0.5f * Utilities::CROWDS_STANDARD_MOVING_SPEED;
                timer = platform::Random::Range(0.5f, 2.0f);
            } else if (state == 1 && (transform().forward() + crowdForward).sqrMagnitude() < 1e-10f) {
                state = 2;
                speed *= 1.3f;
            }
        }
    }
    Vector3 dir = transform().forward();
    // Homing on the centre runner is suspended during a turn, when the chaser follows its own
    // forward instead.
    if (state == 2 && turningTimer <= 0) {
        GameObject* centre = crowd->centerChar.get();
        const Vector3 goal = centre ? centre->transform().position() : crowd->transform().position();
        dir = goal - transform().position();
    }
    dir = dir.normalized();
    transform().setPosition(transform().position() + dir * speed * dt);
    if (turningTimer > 0) {
        turningTimer -= dt;
        const Quaternion goal = Quaternion::Euler(0, turnAngle, 0);
        // The blend covers a fixed share of the remaining angle per frame and never quite arrives,
        // so the last frame sets the exact heading.
        if (turningTimer <= 0)
            transform().setRotation(goal);
        else
            transform().setRotation(Quaternion::Slerp(transform().rotation(), goal, 0.025f));
    } else if (dir.sqrMagnitude() > 0) {
        transform().setRotation(Quaternion::LookRotation(dir));
    }
}

void EnemyChaser::turnAtCorners() {
    if (turningTimer > 0) return;
    const Vector3 p = transform().position(), fwd = transform().forward();
    // Destroyed corners go first, because the loop uses each handle unchecked.
    std::erase_if(triggerChanges, [](const platform::Handle<TriggerChangeDirection>& t) { return !t; });
    for (auto it = triggerChanges.begin(); it != triggerChanges.end(); ++it) {
        TriggerChangeDirection* corner = it->get();
        // A corner is taken once it is level with the chaser or behind it. The erase ends the
        // walk, and the one-second timer keeps further corners waiting until the turn is done.
        if (Vector3::Dot(corner->transform().position() - p, fwd) > 0) continue;
        currentDirection = corner->direction;
        if (corner->direction == 1)
            turnAngle -= 90;
        else if (corner->direction == 2)
            turnAngle += 90;
        turningTimer = 1;
        triggerChanges.erase(it);
        return;
    }
}

void EnemyChaser::remapReferences(const platform::CloneMap& map) {
    animator = map.remap(animator);
    triggerKill = map.remap(triggerKill);
    for (auto& h : skinnedMeshes) h = map.remap(h);
    deadFX = map.remap(deadFX);
}

}  // namespace Tovu
