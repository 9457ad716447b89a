#pragma once
// Where the battle screen reaches the piece catalogue and its unlock card.
#include "game/core/save/ChessType.h"

namespace Tovu {

class BattlePanel;

namespace panellinks {

// The catalogue: made ready with the panel and hidden, opened, refreshed for a battle.
void initCatalogue(BattlePanel& panel);
void showCatalogue(BattlePanel& panel);
void refreshCatalogue(BattlePanel& panel);
// The unlock card: made ready with the panel, open now, and shown for a piece
// reaching a new highest level (also marked unlocked in the catalogue).
void initUnlockCard(BattlePanel& panel);
bool unlockCardOpen(BattlePanel& panel);
void closeUnlockCard(BattlePanel& panel);
void showUnlockCard(BattlePanel& panel, ChessType type, int level, float health, float damage);

}  // namespace panellinks
}  // namespace Tovu
