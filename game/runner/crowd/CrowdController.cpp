#include "game/runner/crowd/CrowdController.h"

#include "game/runner/crowd/CrowdMovement.h"
#include "game/runner/runner/AllyRunner.h"
#include "game/runner/runner/WeaponItem.h"

namespace Tovu {

void CrowdDisplayAmount::UpdateDisplay(const std::string& content) {}
void CrowdDisplayAmount::Deactive() {}
void CrowdDisplayAmount::Update() {}
void CrowdDisplayAmount::remapReferences(const platform::CloneMap& map) {}

void CrowdController::Initialize() {}
void CrowdController::PrepareLevel() {}
void CrowdController::AddAlly(AllyRunner* allyRunner) {}
void CrowdController::RemoveAlly(AllyRunner* allyRunner) {}
void CrowdController::CheckLose() {}
void CrowdController::UpdateCrowd() {}
void CrowdController::UpdateCrowdAnchors() {}
void CrowdController::UpdateFormation() {}
void CrowdController::CrowdSwitchLane(bool jumpUp) {}
void CrowdController::ChangeWeapon(WeaponItem* weaponItem) {}
std::vector<AllyRunner*> CrowdController::Members() const { return {}; }
std::vector<platform::Vector3> CrowdController::FormationSlots(int n, const platform::Vector3& center) { return {}; }
void CrowdController::Update() {}
void CrowdController::remapReferences(const platform::CloneMap& map) {}

}  // namespace Tovu
