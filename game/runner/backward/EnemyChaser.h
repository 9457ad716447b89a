#pragma once
// A chaser of the backward run: runs after the crowd, turns at the course's
// corners, flashes when an arrow hits it, dies into a ragdoll and kills the
// runner its kill volume touches. Taken over by the final defence at the end
// of the course. Always returns to the pool "Character".
#include <memory>
#include <vector>

#include "game/runner/backward/IDamage.h"
#include "platform/Math.h"
#include "platform/Scene.h"
#include "platform/world/Collider.h"

namespace platform {
class Animator;
class Material;
class SkinnedMeshRenderer;
}  // namespace platform

namespace Tovu {

class CrowdController;
class EndingDefend;
class EnemyChaser;
class EnemyFactory;
class TriggerChangeDirection;

// The chaser's kill volume: a runner that touches it dies with the chaser.
// The contact is recorded when the physics reports it and handled after the
// frame's movement.
class TriggerKill : public platform::Copyable<TriggerKill> {
public:
    platform::Handle<EnemyChaser> chaser;

    void Initialize(EnemyChaser* chaser);
    void OnTriggerEnter(const platform::Collider& other) override;
    void LateUpdate() override;
    void remapReferences(const platform::CloneMap& map) override;

private:
    std::vector<platform::Handle<platform::GameObject>> pending_;
};

// The ragdoll of the death effect.
class DeadBody : public platform::Copyable<DeadBody> {
public:
    bool hasInit = false;
    std::vector<platform::Handle<platform::Rigidbody>> bodyPart;
    std::vector<platform::Vector3> originPositions;
    std::vector<platform::Vector3> originEulers;

    void Active(float force, int direction);
    void remapReferences(const platform::CloneMap& map) override;
};

class EnemyChaser : public platform::Copyable<EnemyChaser>, public IDamage {
public:
    float healthPoint = 1;
    float currentHealthPoint = 0;
    bool isActive = false;
    float speed = 0;
    platform::Handle<platform::Animator> animator;
    platform::Handle<TriggerKill> triggerKill;
    std::vector<platform::Handle<platform::SkinnedMeshRenderer>> skinnedMeshes;
    std::vector<std::shared_ptr<platform::Material>> materials;  // the renderers' own copies
    std::vector<platform::Handle<TriggerChangeDirection>> triggerChanges;
    platform::Handle<CrowdController> crowdController;
    float timer = 0;
    int state = 0;
    int endingState = 0;
    float damageTimer = 0;
    float turningTimer = 0;
    int currentDirection = 0;
    platform::Handle<EnemyFactory> factory;
    platform::Handle<platform::GameObject> deadFX;
    bool hasInit = false;
    float turnAngle = 0;
    bool invincible = false;
    platform::Handle<EndingDefend> endingDefend;

    void Initialize(EnemyFactory* factory, CrowdController* crowdController);
    void TakeDamage(const DamageInfo& damageInfo) override;
    // The damage of a hit, for callers holding only the amount.
    void TakeDamage(float damage);
    void Die();
    void AutoKill();
    void StartAttack(EndingDefend* endingDefend);

    void Update() override;
    void remapReferences(const platform::CloneMap& map) override;

private:
    void setIntensity(float value);
    void playDeathEffect();
    void returnToPool();
    void chase();
    void turnAtCorners();
    float baseSpeed_ = 0;  // the template's speed, kept at the first initialisation
};

}  // namespace Tovu
