#include "game/core/screens/BattlePanel.h"

#include "game/core/battle/BattleController.h"

namespace Tovu {

void BattlePanel::Initialize(UIManager* manager) {
    ScreenUI::Initialize(manager);
    screenName(ScreenName::BATTLE);
}

void BattlePanel::ActiveScreen() { ScreenUI::ActiveScreen(); }

BattleController* BattlePanel::battleController() const { return battleController_.get(); }

void BattlePanel::InitBattle(BattleController* battle) {
    battleController_ = battle ? battle->handle<BattleController>() : platform::Handle<BattleController>();
}

void BattlePanel::UpdateDisplay() {}
void BattlePanel::ShowButtonAnim(bool) {}
void BattlePanel::OpenSupply() {}
void BattlePanel::OnTutorial(const platform::Vector3&, const platform::Vector3&) {}
void BattlePanel::OffTutorial() {}
void BattlePanel::UnlockNewChess(AICharacter*) {}

}  // namespace Tovu
