#include "game/core/battle/BattleController.h"

namespace Tovu {

BattleController::BattleController() = default;
BattleController::BattleController(const BattleController& other) = default;

void BattleController::remapReferences(const platform::CloneMap& map) {}
void BattleController::Update() {}
void BattleController::OnDestroy() {}

void BattleController::PrepareBattle() {}
void BattleController::StartBattle() {}
void BattleController::OnAllyTakeDamage(const DamageInfo& info) {}
void BattleController::OnEnemyTakeDamage(const DamageInfo& info) {}
void BattleController::OnAllyDie(AICharacter* fighter) {}
void BattleController::RemoveEnemy(AICharacter* fighter) {}
void BattleController::FinishBattle(bool isWin) {}
void BattleController::CallSupply() {}
void BattleController::ReinforcementPatrol() {}
void BattleController::CallSuport() {}
void BattleController::AcceptSupport() {}
bool BattleController::Check4Merge(bool turnOn) { return false; }
void BattleController::CheckUnlockChess(AICharacter* chess) {}
Tovu::BattlePanel* BattleController::BattlePanel() const { return nullptr; }
AICharacter* BattleController::characterSupport() const { return nullptr; }
float BattleController::enemyHealthLeft() const { return 0; }
std::vector<BattleController::PieceRecord> BattleController::allyRecords() const { return {}; }

void BattleController::updateDrag() {}
void BattleController::dropSelected() {}
void BattleController::celebrate(const FighterList& side) {}
void BattleController::storeRoster() {}
void BattleController::snapshotAllyRecords() {}

}  // namespace Tovu
