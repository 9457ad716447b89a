// The battle's rosters: the saved allies and the enemy roster of the level,
// buying and summoning pieces, and saving the player's roster.
#include "game/core/battle/BattleController.h"

namespace Tovu {

void BattleController::Initialize() {}
void BattleController::SpawnEnemy() {}
void BattleController::GenerateEnemyLevel() {}
void BattleController::SpawnAlly() {}
void BattleController::BuyAlly(ChessType type) {}
void BattleController::SummonAlly(const ChessStats& wanted) {}
void BattleController::SaveInfoChess() {}
std::string BattleController::enemyDataPref() const { return {}; }
void BattleController::setEnemyDataPref(const std::string& value) {}

}  // namespace Tovu
