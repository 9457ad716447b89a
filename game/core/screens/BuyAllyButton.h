#pragma once
// A buy button of the battle screen: a level-1 piece of one kind for gold, or
// for a rewarded ad while the gold is short.
#include <vector>

#include "game/core/base/ChessType.h"
#include "platform/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace Tovu {

class BattleController;
class BattlePanel;

class BuyAllyButton : public platform::Component {
public:
    platform::Handle<platform::ui::Text> textPrice;
    platform::Handle<platform::ui::CanvasGroup> buyDisplay;  // the gold face
    platform::Handle<platform::GameObject> summonDisplay;    // always hidden here
    platform::Handle<platform::GameObject> adsDisplay;       // the rewarded-ad face
    platform::Handle<BattleController> battleCtrl;
    platform::Handle<BattlePanel> battlePanel;
    ChessType chessType = ChessType::MELEE;
    std::vector<platform::Handle<platform::ui::Image>> imgs;  // every image under the button, itself included
    std::vector<platform::Handle<platform::ui::Text>> texts;  // every text under the button
    platform::Handle<platform::ui::Button> button;
    // The looping attention animation (switched on while merging is not possible).
    bool attention = false;

    void Initialize(BattlePanel* panel, ChessType type);
    void InitBattle(BattleController* battle);
    // Dimmed and not interactable on a full grid; the price; the ad face while gold is short.
    void UpdateDisplay();
    void BuyChessOnClick();
};

}  // namespace Tovu
