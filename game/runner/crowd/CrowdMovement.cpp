#include "game/runner/crowd/CrowdMovement.h"

#include "game/runner/crowd/CrowdController.h"

namespace Tovu {

void CrowdMovement::Initialize(CrowdController* c) {}
void CrowdMovement::UpdateLogic() {}
void CrowdMovement::MoveVertical() {}
void CrowdMovement::MoveHorizontal() {}
void CrowdMovement::MoveHorizontally(const platform::SplineSample* res) {}
void CrowdMovement::DecreaseRotation() {}
void CrowdMovement::ChangeRotation() {}
void CrowdMovement::IncreaseSpeed(float a) {}
void CrowdMovement::CalculateRotation() {}
void CrowdMovement::StartBoosting() { boosting = true; }
void CrowdMovement::remapReferences(const platform::CloneMap& map) {}

}  // namespace Tovu
