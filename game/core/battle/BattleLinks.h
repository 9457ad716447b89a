#pragma once
// What the battle calls of the game around it (states, screens, save data,
// the offers and the in-world ads), gathered in one place.
#include <vector>

#include "game/core/base/ChessType.h"
#include "platform/Event.h"
#include "platform/Math.h"
#include "platform/Scene.h"

namespace Tovu {

class AICharacter;
class BattleController;
class BattlePanel;
struct ChessContainerSO;

namespace links {

enum class Battle { NONE = 0, PREPARE = 1, FIGHT = 2, FINISH = 3 };
Battle battleState();
void setBattleState(Battle state);
void setGameStateEndgame();
// The game is in the battle's preparation (dragging allowed).
bool isPreparing();

platform::SubscriptionId subscribeBattleStart(BattleController& battle);
void unsubscribeBattleStart(platform::SubscriptionId id);

// The battle screen.
BattlePanel* showBattleScreen(BattleController& battle);
platform::Handle<platform::Component> panelHandle(BattlePanel* panel);
BattlePanel* panelOf(platform::Component* component);
// InitBattle, both side bars filled with their animation, the catalogue and
// the reinforcements refreshed, the display updated.
void openPanel(BattlePanel& panel, BattleController& battle);
void showButtonAnim(BattlePanel& panel, bool animate);
void updateDisplay(BattlePanel& panel);
void updateInventory(BattlePanel& panel);
void onTutorial(BattlePanel& panel, const platform::Vector3& from, const platform::Vector3& to);
void offTutorial(BattlePanel& panel);
void unlockNewChess(BattlePanel& panel, AICharacter& chess);
bool catalogueOpen(BattlePanel& panel);
bool unlockCardOpen(BattlePanel& panel);
void closeUnlockCard(BattlePanel& panel);
void openSupply(BattlePanel& panel);
void activeReinforcements(BattlePanel& panel, BattleController& battle, int level);
// `ally` picks the side's bar; `share` is the health left, 0 to 1.
void updateBar(BattlePanel& panel, bool ally, float share);

// The result screen with the outcome and the enemy health left.
void showResult(bool isWin, float enemyHealthLeft);

// The fighters of the run's crowd, in crowd order (members without a fighter
// are left out); empty without a crowd.
std::vector<AICharacter*> crowdFighters();
// The run's walking speed, which the crowd's walk onto the grid keeps.
float crowdSpeed();

// The player's roster.
// A stored piece, in memory (saved with the next roster save).
void addReinforcement(ChessType type, int level);
// Raises the roster's highest level of `type` to `level` when above it; true when it did.
bool raiseHighestLevel(ChessType type, int level);
int highestMeleeLevel();
const ChessContainerSO* mergeCatalogue(const BattleController& battle);
// "chess_info" rebuilt from the pieces on the allied grid and stored.
void storeRosterFromGrid(BattleController& battle);
// The course runner of a fighter that also runs the course, initialised (nothing without one).
void initializeRunner(AICharacter& fighter);

// One in-world ad board at `position` (scaled by 1.8 when one is placed).
void placeAdBoard(const platform::Vector3& position);

// The preparation's offers.
void activateSupplyCoin(BattleController& battle);
void hideSupplyCoin(BattleController& battle);
void patrolAirSupport(BattleController& battle, AICharacter& special);
void sendAirSupport(BattleController& battle, const platform::Vector3& position);
void completeAirSupport(BattleController& battle);
void moveOutOffers(BattleController& battle);

}  // namespace links
}  // namespace Tovu
