#include "game/runner/backward/EndingDefend.h"

namespace Tovu {

std::vector<AllyRunner*> EndingDefend::Defenders() const { return {}; }
std::vector<EnemyChaser*> EndingDefend::Chasers() const { return {}; }
void EndingDefend::StartDefend() {}
void EndingDefend::OnUnitDie() {}
void EndingDefend::Finish(bool isWin) {}
void EndingDefend::Update() {}
void EndingDefend::remapReferences(const platform::CloneMap& map) {}
void EndingDefend::stepDefenders() {}
void EndingDefend::stepChasers() {}
void EndingDefend::stepOutcome() {}

void BattleTrigger::OnTriggerEnter(const platform::Collider& other) {}
void BattleTrigger::LateUpdate() {}
void BattleTrigger::remapReferences(const platform::CloneMap& map) {}

}  // namespace Tovu
