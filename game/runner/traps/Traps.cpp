#include "game/runner/traps/Traps.h"

namespace Tovu {

void TrapTNT::Start() {}
void TrapTNT::StartTNT() {}
void TrapTNT::remapReferences(const platform::CloneMap& map) {}
void TrapTNT::explode() {}
void TriggerBridge::Start() {}
void TriggerBridge::StartBridge() {}
void TriggerBridge::remapReferences(const platform::CloneMap& map) {}
void JumperTrigger::OnTriggerEnter(const platform::Collider& other) {}
void JumperTrigger::LateUpdate() {}
void TriggerSideOn::OnTriggerEnter(const platform::Collider& other) {}
void TriggerSideOn::LateUpdate() {}
void TriggerSideOn::remapReferences(const platform::CloneMap& map) {}
platform::Vector3 TriggerDeath::FallTarget(const platform::Vector3& p) const { return p; }
void TriggerDeath::remapReferences(const platform::CloneMap& map) {}
platform::Vector3 TriggerEdge::FallTarget(const platform::Vector3& p) const { return p; }
void TriggerEdge::remapReferences(const platform::CloneMap& map) {}
void Obs_Anim::OnTriggerEnter(const platform::Collider& other) {}
void Obs_Anim::LateUpdate() {}
void Obs_Anim::remapReferences(const platform::CloneMap& map) {}
void Obstacle_RollingBall::OnTriggerEnter(const platform::Collider& other) {}
void Obstacle_RollingBall::LateUpdate() {}
void Obstacle_RollingBall::remapReferences(const platform::CloneMap& map) {}
void Obstacle_RollingBall::roll() {}
void MachineGunObstacle::OnTriggerStay(const platform::Collider& other) {}
void MachineGunObstacle::OnTriggerExit(const platform::Collider& other) {}
void MachineGunObstacle::remapReferences(const platform::CloneMap& map) {}

}  // namespace Tovu
