#include "game/core/screens/BattlePanel.h"

namespace Tovu {

void BattlePanel::Initialize(UIManager* manager) {
    ScreenUI::Initialize(manager);
    screenName(ScreenName::BATTLE);
}

void BattlePanel::ActiveScreen() { ScreenUI::ActiveScreen(); }

BattleController* BattlePanel::battleController() const { return nullptr; }

void BattlePanel::InitBattle(BattleController*) {}

void BattlePanel::UpdateDisplay() {}
void BattlePanel::ShowButtonAnim(bool) {}
void BattlePanel::OpenSupply() {}
void BattlePanel::OnTutorial(const platform::Vector3&, const platform::Vector3&) {}
void BattlePanel::OffTutorial() {}
void BattlePanel::UnlockNewChess(AICharacter*) {}

}  // namespace Tovu
