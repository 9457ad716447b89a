#include "game/runner/runner/AllyRunner.h"

#include "game/runner/runner/AllyShooter.h"

namespace Tovu {

EndingDefend* AllyRunner::endingDefend() const { return nullptr; }
void AllyRunner::setEndingDefend(EndingDefend* e) {}
void AllyRunner::Initialize() {}
void AllyRunner::ResetCharacter() {}
void AllyRunner::OnCollect(bool playSound) {}
void AllyRunner::DetachFromList() {}
void AllyRunner::Die() {}
void AllyRunner::GoAhead(platform::GameObject* t) {}
void AllyRunner::SwitchLane(bool jumpUp) {}
void AllyRunner::Jump() {}
void AllyRunner::OnJumping() {}
void AllyRunner::SetFormationPosition(const platform::Vector3& position) {
    slot = position;
    hasSlot = true;
}
platform::Vector3 AllyRunner::GetWorldPos() const { return {}; }
void AllyRunner::StartDefend(EndingDefend* e) {}
void AllyRunner::DisableRunner() {}
void AllyRunner::OnEnable() {}
void AllyRunner::OnDisable() {}
void AllyRunner::Update() {}
void AllyRunner::OnTriggerEnter(const platform::Collider& other) {}
void AllyRunner::LateUpdate() {}
void AllyRunner::remapReferences(const platform::CloneMap& map) {}
void AllyRunner::fallTo(const platform::Vector3& worldEnd) {}
void AllyRunner::handleHazard(platform::GameObject* other) {}

void AllyGatherer::Initialize(AllyRunner* r) {}
void AllyGatherer::ResetScript() {}
void AllyGatherer::OnTriggerEnter(const platform::Collider& other) {}
void AllyGatherer::LateUpdate() {}
void AllyGatherer::remapReferences(const platform::CloneMap& map) {}

void AllySpawner::Start() {}
void AllySpawner::remapReferences(const platform::CloneMap& map) {}

}  // namespace Tovu
