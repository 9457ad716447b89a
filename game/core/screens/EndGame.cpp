#include "game/core/screens/EndGame.h"

namespace Tovu {

void EndGame::Initialize(UIManager* manager) {
    ScreenUI::Initialize(manager);
    screenName(ScreenName::ENDGAME);
}

void EndGame::ActiveScreen() { ScreenUI::ActiveScreen(); }

void EndGame::DisplayResult(bool, float, bool) {}

}  // namespace Tovu
