#include "game/core/battle/BattleLinks.h"

#include "game/core/battle/BattleController.h"
#include "platform/ProcessState.h"

namespace Tovu::links {

namespace {
Battle g_battle = Battle::NONE;
bool g_endgame = false;
}  // namespace

TANDREL_PROCESS_RESET(resetBattleLinks) {
    g_battle = Battle::NONE;
    g_endgame = false;
}

Battle battleState() { return g_battle; }
void setBattleState(Battle state) { g_battle = state; }
void setGameStateEndgame() { g_endgame = true; }
bool isPreparing() { return g_endgame && g_battle == Battle::PREPARE; }

platform::SubscriptionId subscribeBattleStart(BattleController& battle) { return 0; }
void unsubscribeBattleStart(platform::SubscriptionId id) {}

BattlePanel* showBattleScreen(BattleController& battle) { return nullptr; }
platform::Handle<platform::Component> panelHandle(BattlePanel* panel) { return {}; }
BattlePanel* panelOf(platform::Component* component) { return nullptr; }
void openPanel(BattlePanel& panel, BattleController& battle) {}
void showButtonAnim(BattlePanel& panel, bool animate) {}
void updateDisplay(BattlePanel& panel) {}
void updateInventory(BattlePanel& panel) {}
void onTutorial(BattlePanel& panel, const platform::Vector3& from, const platform::Vector3& to) {}
void offTutorial(BattlePanel& panel) {}
void unlockNewChess(BattlePanel& panel, AICharacter& chess) {}
bool catalogueOpen(BattlePanel& panel) { return false; }
bool unlockCardOpen(BattlePanel& panel) { return false; }
void closeUnlockCard(BattlePanel& panel) {}
void openSupply(BattlePanel& panel) {}
void activeReinforcements(BattlePanel& panel, BattleController& battle, int level) {}
void updateBar(BattlePanel& panel, bool ally, float share) {}

void showResult(bool isWin, float enemyHealthLeft) {}

bool raiseHighestLevel(ChessType type, int level) { return false; }
int highestMeleeLevel() { return 1; }
const ChessContainerSO* mergeCatalogue(const BattleController& battle) { return battle.allyContainer; }
void storeRosterFromGrid(BattleController& battle) {}

void placeAdBoard(const platform::Vector3& position) {}

void activateSupplyCoin(BattleController& battle) {}
void hideSupplyCoin(BattleController& battle) {}
void patrolAirSupport(BattleController& battle, AICharacter& special) {}
void sendAirSupport(BattleController& battle, const platform::Vector3& position) {}
void completeAirSupport(BattleController& battle) {}
void moveOutOffers(BattleController& battle) {}

}  // namespace Tovu::links
