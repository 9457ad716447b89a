/*
 * Free functions that carry the battle's requests to the game around it: the global states, the
 * battle and result screens, the runner crowd, the stored roster, the ad boards and the coin and
 * air-support offers. Managers, screen parts and offers are looked up again on each call, and an
 * absent one turns the call into a no-op or a neutral result such as nullptr, false or an empty
 * list. The battle obtains its screen from showBattleScreen, can keep it as a plain component
 * handle, and turns that back into a panel with panelOf before using the panel functions.
 */
#include "game/core/battle/BattleLinks.h"

#include "ads/in_world/AdCanvasHelper.h"
#include "ads/in_world/AdCanvasSize.h"
#include "ads/in_world/BaseAdCanvasObject.h"
#include "game/core/battle/AirSupport.h"
#include "game/core/battle/BattleController.h"
#include "game/core/battle/SupplyCoin.h"
#include "game/core/camera/CameraController.h"
#include "game/core/fighter/AICharacter.h"
#include "game/core/fighter/FillBar.h"
#include "game/core/flow/GameManager.h"
#include "game/core/save/DataManager.h"
#include "game/core/screens/AllyInventory.h"
#include "game/core/screens/BattlePanel.h"
#include "game/core/screens/ChessInfoCtrl.h"
#include "game/core/screens/EndGame.h"
#include "game/core/screens/Reinforcements.h"
#include "game/core/screens/UIManager.h"
#include "game/core/screens/UnlockCard.h"
#include "game/runner/crowd/CrowdController.h"
#include "game/runner/crowd/Utilities.h"
#include "game/runner/runner/AllyRunner.h"

namespace Tovu::links {

// The two enumerations are converted through int in both directions, so their members must keep
// equal numeric values. Reordering only one of them would still compile and silently yield another
// state.
Battle battleState() { return Battle(int(GameStates::BattleState)); }
void setBattleState(Battle state) { GameStates::BattleState = Tovu::BattleState(int(state)); }
void setGameStateEndgame() { GameStates::GameState = Tovu::GameState::ENDGAME; }
// Both states must match: PREPARE alone does not count while the game is in a state other than
// ENDGAME.
bool isPreparing() {
    return GameStates::GameState == Tovu::GameState::ENDGAME && GameStates::BattleState == Tovu::BattleState::PREPARE;
}

// The returned id is what unsubscribeBattleStart needs later, so the caller has to keep it.
platform::SubscriptionId subscribeBattleStart(BattleController& battle) {
    // A handle: a raise after the battle is gone reaches nothing.
    auto self = battle.handle<BattleController>();
    return GameManager::onBattleStart.subscribe([self] {
        if (BattleController* b = self.get()) b->StartBattle();
    });
}
void unsubscribeBattleStart(platform::SubscriptionId id) { GameManager::onBattleStart.unsubscribe(id); }

BattlePanel* showBattleScreen(BattleController& battle) {
    UIManager* ui = UIManager::Instance();
    return ui ? ui->ShowScreen<BattlePanel>(ScreenName::BATTLE) : nullptr;
}
// Stored as the base type, so a holder can keep the screen without the full definition of
// BattlePanel.
platform::Handle<platform::Component> panelHandle(BattlePanel* panel) {
    return panel ? panel->handle<platform::Component>() : platform::Handle<platform::Component>{};
}
// Gives nullptr both for a null component and for one that is not a BattlePanel, so callers test
// the result once.
BattlePanel* panelOf(platform::Component* component) { return dynamic_cast<BattlePanel*>(component); }
// The panel receives its battle before its parts are reset, and UpdateDisplay comes last, after
// the bars, catalogue and inventory are set up. Each part is tested on its own, so a missing one
// does not hold up the rest.
void openPanel(BattlePanel& panel, BattleController& battle) {
    panel.InitBattle(&battle);
    if (FillBar* bar = panel.healthBarAlly.get()) bar->InitializeBar(true);
    if (FillBar* bar = panel.healthBarEnemy.get()) bar->InitializeBar(true);
    if (ChessInfoCtrl* catalogue = panel.chessInfoCtrl.get()) catalogue->UpdateInfoChess();
    if (AllyInventory* inventory = panel.allyInventory.get()) inventory->Refresh();
    panel.UpdateDisplay();
}
void showButtonAnim(BattlePanel& panel, bool animate) { panel.ShowButtonAnim(animate); }
void updateDisplay(BattlePanel& panel) { panel.UpdateDisplay(); }
void updateInventory(BattlePanel& panel) {
    AllyInventory* inventory = panel.allyInventory.get();
    DataManager* dm = DataManager::Instance();
    // Tested before Refresh, so without a data manager the inventory keeps what it shows.
    if (!inventory || !dm) return;
    // Counted afresh each time, so a second count in the same battle does not add up.
    inventory->Refresh();
    inventory->UpdateDisplay(dm->chessManager);
}
void onTutorial(BattlePanel& panel, const platform::Vector3& from, const platform::Vector3& to) {
    panel.OnTutorial(from, to);
}
void offTutorial(BattlePanel& panel) { panel.OffTutorial(); }
void unlockNewChess(BattlePanel& panel, AICharacter& chess) { panel.UnlockNewChess(&chess); }
bool catalogueOpen(BattlePanel& panel) {
    // Either sign is enough: the panel's flag counts as open even while the catalogue object is
    // inactive or absent.
    if (panel.isOpenChessInfo) return true;
    ChessInfoCtrl* catalogue = panel.chessInfoCtrl.get();
    return catalogue && catalogue->gameObject().activeInHierarchy();
}
bool unlockCardOpen(BattlePanel& panel) {
    UnlockCard* card = panel.unlockCard.get();
    return card && card->gameObject().activeInHierarchy();
}
void closeUnlockCard(BattlePanel& panel) {
    if (UnlockCard* card = panel.unlockCard.get()) card->Close();
}
void openSupply(BattlePanel& panel) { panel.OpenSupply(); }
void activeReinforcements(BattlePanel& panel, BattleController& battle, int level) {
    if (Reinforcements* popup = panel.reinforcements.get()) popup->Active(&battle, level);
}
void updateBar(BattlePanel& panel, bool ally, float share) {
    if (FillBar* bar = (ally ? panel.healthBarAlly : panel.healthBarEnemy).get()) bar->UpdateFillBar(share);
}

void showResult(bool isWin, float enemyHealthLeft) {
    UIManager* ui = UIManager::Instance();
    if (EndGame* end = ui ? ui->ShowScreen<EndGame>(ScreenName::ENDGAME) : nullptr)
        end->DisplayResult(isWin, enemyHealthLeft, false);
}

// A fresh list in the order of Members(), possibly shorter than the crowd because runners without
// an AICharacter are skipped. The pointers are not owned and hold only as long as the runners
// exist.
std::vector<AICharacter*> crowdFighters() {
    std::vector<AICharacter*> out;
    CrowdController* crowd = CrowdController::Instance();
    if (!crowd) return out;
    for (AllyRunner* r : crowd->Members())
        if (auto* fighter = r->gameObject().GetComponent<AICharacter>()) out.push_back(fighter);
    return out;
}

float crowdSpeed() { return Utilities::CROWDS_STANDARD_MOVING_SPEED; }

// The third value is the tile index, as in storeRosterFromGrid. A reinforcement gets 0 there
// whichever tiles are taken.
void addReinforcement(ChessType type, int level) {
    if (DataManager* dm = DataManager::Instance()) dm->AddReinforcement(ChessStats(type, level, 0));
}

bool raiseHighestLevel(ChessType type, int level) {
    DataManager* dm = DataManager::Instance();
    if (!dm) return false;
    // A reference, so the assignment below changes the data manager's own record. Every type other
    // than MELEE uses the ranger record.
    std::int32_t& highest =
        type == ChessType::MELEE ? dm->chessManager.highestMeleeLevel : dm->chessManager.highestRangerLevel;
    // An equal level is not a raise: with a highest of 3, level 3 returns false and level 4 stores
    // 4 and returns true. A jump to 6 is stored as 6.
    if (level <= highest) return false;
    highest = level;
    return true;
}
int highestMeleeLevel() {
    DataManager* dm = DataManager::Instance();
    return dm ? dm->chessManager.highestMeleeLevel : 1;
}
// The data manager's catalogue wins unless it is empty. The fallback is the battle's own pointer,
// which starts as nullptr, so the result can be null.
const ChessContainerSO* mergeCatalogue(const BattleController& battle) {
    DataManager* dm = DataManager::Instance();
    if (dm && !dm->chessContainer.container.empty()) return &dm->chessContainer;
    return battle.allyContainer;
}
void initializeRunner(AICharacter& fighter) {
    if (auto* runner = fighter.gameObject().GetComponent<AllyRunner>()) runner->Initialize();
}

// allyRecords also reports pieces that fell, as they were at the fight's start, so losses in
// battle do not shrink the stored roster. Records of level 0 are dropped: levels 2, 0, 1 store two
// pieces.
void storeRosterFromGrid(BattleController& battle) {
    DataManager* dm = DataManager::Instance();
    if (!dm) return;
    std::vector<ChessStats> onGrid;
    for (const auto& r : battle.allyRecords())
        if (r.level > 0) onGrid.emplace_back(r.chessType, r.level, r.index);
    dm->SaveGridPieces(onGrid);
}

void placeAdBoard(const platform::Vector3& position) {
    using davazi::sdk::AdCanvasHelper;
    CameraController* camera = CameraController::Instance();
    auto* board = AdCanvasHelper::GenAd(davazi::sdk::AdCanvasSize::Size6x5, "battle", position, false, platform::Vector3{},
                                        camera ? &camera->transform() : nullptr, 2, false, -1);
    if (!board) return;
    platform::Transform& t = board->transform();
    // Multiplies the scale the board came with instead of replacing it, so its proportions stay:
    // (1, 2, 1) becomes (1.8, 3.6, 1.8).
    t.setLocalScale(t.localScale() * 1.8f);
}

void activateSupplyCoin(BattleController& battle) {
    if (SupplyCoin* s = battle.supplyCoin.get()) s->Active(&battle);
}
void hideSupplyCoin(BattleController& battle) {
    if (SupplyCoin* s = battle.supplyCoin.get()) s->Deactive();
}
void patrolAirSupport(BattleController& battle, AICharacter& special) {
    if (AirSupport* a = battle.airSupport.get()) a->Partrol(&special, &battle);
}
void sendAirSupport(BattleController& battle, const platform::Vector3& position) {
    if (AirSupport* a = battle.airSupport.get()) a->SendSupport(position);
}
void completeAirSupport(BattleController& battle) {
    if (AirSupport* a = battle.airSupport.get()) a->Complete();
}
// The two offers are tested separately, so a battle with only one of them still sends that one
// away.
void moveOutOffers(BattleController& battle) {
    if (SupplyCoin* s = battle.supplyCoin.get()) s->MoveOut();
    if (AirSupport* a = battle.airSupport.get()) a->MoveOut();
}

}  // namespace Tovu::links
