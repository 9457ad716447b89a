#include "game/core/level/LevelController.h"

#include "ads/in_world/AdCanvasHelper.h"
#include "platform/Log.h"

namespace Tovu {

BattleController* LevelController::currentBattleController() const { return nullptr; }

void LevelController::Start() {}

void LevelController::LoadMap() { GenerateLevel(); }

void LevelController::GenerateLevel() { mapLength = 0; }

}  // namespace Tovu
