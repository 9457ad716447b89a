#include "game/runner/backward/EnemyChaser.h"

namespace Tovu {

void TriggerKill::Initialize(EnemyChaser* c) {}
void TriggerKill::OnTriggerEnter(const platform::Collider& other) {}
void TriggerKill::LateUpdate() {}
void TriggerKill::remapReferences(const platform::CloneMap& map) {}

void DeadBody::Active(float force, int direction) {}
void DeadBody::remapReferences(const platform::CloneMap& map) {}

void EnemyChaser::Initialize(EnemyFactory* f, CrowdController* c) {}
void EnemyChaser::TakeDamage(const DamageInfo& damageInfo) {}
void EnemyChaser::TakeDamage(float damage) {}
void EnemyChaser::Die() {}
void EnemyChaser::AutoKill() {}
void EnemyChaser::StartAttack(EndingDefend* e) {}
void EnemyChaser::Update() {}
void EnemyChaser::remapReferences(const platform::CloneMap& map) {}
void EnemyChaser::setIntensity(float value) {}
void EnemyChaser::playDeathEffect() {}
void EnemyChaser::returnToPool() {}
void EnemyChaser::chase() {}
void EnemyChaser::turnAtCorners() {}

}  // namespace Tovu
