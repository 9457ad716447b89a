#pragma once
// The battle screen: the preparation's buy buttons, stored pieces, offers,
// hints and start button, and the fight's health bars.
#include <vector>

#include "game/core/base/ChessType.h"
#include "game/core/screens/ScreenUI.h"
#include "platform/Math.h"
#include "platform/Routine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"

namespace Tovu {

class AllyInventory;
class BattleController;
class AICharacter;
class BattleTutorial;
class BuyAllyButton;
class BuyAllyTutorial;
class ChessInfoCtrl;
class FillBar;
class Reinforcements;
class UnlockCard;

class BattlePanel : public ScreenUI {
public:
    platform::Handle<platform::GameObject> heartBar;  // the two health bars, shown in the fight
    platform::Handle<ChessInfoCtrl> chessInfoCtrl;     // the piece catalogue
    platform::Handle<UnlockCard> unlockCard;           // the card of a newly reached level
    platform::Handle<Reinforcements> reinforcements;
    platform::Handle<AllyInventory> allyInventory;
    platform::Handle<platform::ui::Button> startButton;
    bool startButtonAttention = false;  // the start button's looping attention animation
    platform::Handle<FillBar> healthBarEnemy;
    platform::Handle<FillBar> healthBarAlly;
    std::vector<platform::Handle<BuyAllyButton>> buyMeleeBtn;
    platform::Handle<BuyAllyButton> buyRangerBtn;
    platform::Handle<platform::GameObject> controlPanel;  // the preparation controls
    platform::Handle<platform::ui::Button> cardInfoButton;
    platform::Handle<BattleTutorial> battleTutorial;
    platform::Handle<BuyAllyTutorial> buyAllyTutorial;
    bool isOpenChessInfo = false;  // the catalogue is open (its close clears it)
    bool isShowTutorial = false;   // the merge hint runs
    int stepTutorial = 0;
    platform::Handle<platform::GameObject> supplyPanel;
    platform::Handle<platform::ui::Text> coinSupplyTxt;
    platform::Handle<platform::ui::Button> collectSupplyBtn;
    platform::Handle<platform::ui::Text> levelText;

    void Initialize(UIManager* manager) override;
    void ActiveScreen() override;

    // The battle controller of the current level (set by InitBattle).
    BattleController* battleController() const;

    // "first_stuff" of the key-value store (default 1); 0 hides the buy buttons for a battle.
    static int firstTime();
    static void firstTime(int value);

    // Called once per battle by the preparation after the screen is shown.
    void InitBattle(BattleController* battle);
    // Refreshes the buy buttons (after a purchase, summon, merge or loss of an ally).
    void UpdateDisplay();
    // `ready`: no two pieces can merge (the start button's attention animation).
    void ShowButtonAnim(bool ready);
    // The supply coin was tapped: the supply offer opens.
    void OpenSupply();
    // Rewarded "supply_coin": the offer is paid on the reward.
    void CollectSupply();
    // The start request (not while the catalogue is open).
    void StartBattle();
    void OpenChessInfo();
    // The merge hint from pos1 to pos2; its end.
    void OnTutorial(const platform::Vector3& pos1, const platform::Vector3& pos2);
    void OffTutorial();
    // A merge reached a new highest level of that piece's kind.
    void UnlockNewChess(AICharacter* chess);

    // The offer of the open supply panel.
    int rewardSupplyCoin() const { return rewardSupplyCoin_; }

private:
    platform::Routine showUnlock(ChessType type, int level, float health, float damage);
    void bind(const platform::Handle<platform::ui::Button>& button, void (BattlePanel::*fn)());

    platform::Handle<BattleController> battleController_;
    int rewardSupplyCoin_ = 0;
};

}  // namespace Tovu
