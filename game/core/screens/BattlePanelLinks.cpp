/*
 * Holds empty bodies for the catalogue and unlock card hooks: calling them changes nothing, and
 * unlockCardOpen answers false for every panel.
 */
#include "game/core/screens/BattlePanelLinks.h"

#include "game/core/screens/BattlePanel.h"

namespace Tovu::panellinks {

void initCatalogue(BattlePanel&) {}
void showCatalogue(BattlePanel&) {}
void refreshCatalogue(BattlePanel&) {}
void initUnlockCard(BattlePanel&) {}
bool unlockCardOpen(BattlePanel&) { return false; }
void closeUnlockCard(BattlePanel&) {}
void showUnlockCard(BattlePanel&, ChessType, int, float, float) {}

}  // namespace Tovu::panellinks
