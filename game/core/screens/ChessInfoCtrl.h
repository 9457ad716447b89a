#pragma once
// The piece catalogue of the battle screen: a melee and a ranged page with one
// card per kind of the allied catalogue (melee kinds in its first half, ranged
// in its second, each half ordered by level from 1), locked until the player's
// highest level of that kind reaches the card.
#include <memory>
#include <string>
#include <vector>

#include "game/core/base/ChessType.h"
#include "platform/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"

namespace Tovu {

class BattlePanel;
struct ChessContainerSO;

class Card : public platform::Copyable<Card> {
public:
    platform::Handle<platform::ui::Image> cardImg;  // the board
    platform::Handle<platform::ui::Image> iconImg;  // the piece
    platform::Handle<platform::ui::Text> statusTxt;
    platform::Handle<platform::ui::Text> healthTxt;
    platform::Handle<platform::ui::Text> damageTxt;
    platform::Handle<platform::GameObject> unlockDisplay;
    platform::Handle<platform::GameObject> lockDisplay;
    std::vector<std::shared_ptr<platform::Sprite>> boards;  // 0 unlocked, 1 locked
    std::string cardName;  // the piece template's name, also its sprite's

    void Initialize(const std::string& cardName);
    void UpdateDisplay(bool unlock, int level, float health, float damage);
    void remapReferences(const platform::CloneMap& map) override;
    // Shown as unlocked (the last UpdateDisplay).
    bool unlocked() const { return unlocked_; }

private:
    bool unlocked_ = false;
};

class ChessInfoCtrl : public platform::Copyable<ChessInfoCtrl> {
public:
    const ChessContainerSO* allyContainer = nullptr;
    platform::Handle<Card> cardTemplate;
    std::vector<platform::Handle<Card>> cards;  // one per container entry
    platform::Handle<platform::ui::Button> closeButton;
    platform::Handle<platform::ui::Button> meleeButton;   // first child: its label
    platform::Handle<platform::ui::Button> rangerButton;  // first child: its label
    platform::Handle<platform::GameObject> meleeDisplay;
    platform::Handle<platform::GameObject> rangerDisplay;
    platform::Handle<platform::GameObject> meleeHolder;
    platform::Handle<platform::GameObject> rangerHolder;
    platform::Handle<BattlePanel> battlePanel;

    void Initialize(BattlePanel* panel);
    void UpdateInfoChess();
    void UnlockChess(ChessType type, int level, float health, float damage);
    void OnEnable() override;
    void ShowMeleeInfo();
    void ShowRangerInfo();
    void CloseOnClick();
    void remapReferences(const platform::CloneMap& map) override;

    // The card of that kind and level; null when the catalogue has none there.
    Card* cardOf(ChessType type, int level) const;

private:
    void showPage(bool melee);
};

}  // namespace Tovu
