#pragma once
// The battle screen: the preparation's buy buttons, offers, merge hint and
// start button. Its inner working is built later; the battle calls these.
#include "game/core/screens/ScreenUI.h"
#include "platform/Math.h"

namespace Tovu {

class BattleController;
class AICharacter;

class BattlePanel : public ScreenUI {
public:
    void Initialize(UIManager* manager) override;
    void ActiveScreen() override;

    // The battle controller of the current level (set by InitBattle).
    BattleController* battleController() const;

    // Called once per battle by the preparation after the screen is shown.
    void InitBattle(BattleController* battle);
    // Refreshes the buy buttons (after a purchase, summon, merge or loss of an ally).
    void UpdateDisplay();
    // `ready`: no two pieces can merge (the start button's attention animation).
    void ShowButtonAnim(bool ready);
    // The supply coin was tapped: the supply offer opens.
    void OpenSupply();
    // The merge hint from pos1 to pos2; its end.
    void OnTutorial(const platform::Vector3& pos1, const platform::Vector3& pos2);
    void OffTutorial();
    // A merge reached a new highest level of that piece's kind.
    void UnlockNewChess(AICharacter* chess);

private:
    platform::Handle<BattleController> battleController_;
};

}  // namespace Tovu
