// The battle's rosters: the saved allies and the enemy roster of the level,
// buying and summoning pieces, and saving the player's roster.
#include "game/core/battle/BattleController.h"

#include "game/core/battle/BattleLinks.h"
#include "platform/PlayerPrefs.h"

namespace Tovu {

void BattleController::Initialize() {}
void BattleController::SpawnEnemy() {}
void BattleController::GenerateEnemyLevel() {}
void BattleController::SpawnAlly() {}
void BattleController::BuyAlly(ChessType type) {}
void BattleController::SummonAlly(const ChessStats& wanted) {}
// Every piece that stood on the grid (fallen ones as they were when the fight
// started), with the roster's reinforcements and highest levels.
void BattleController::SaveInfoChess() { links::storeRosterFromGrid(*this); }

std::string BattleController::enemyDataPref() const { return platform::PlayerPrefs::GetString("chess_enemy_pref", ""); }
void BattleController::setEnemyDataPref(const std::string& value) {
    platform::PlayerPrefs::SetString("chess_enemy_pref", value);
}

}  // namespace Tovu
