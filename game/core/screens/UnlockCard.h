#pragma once
// The card that pops up when a merge reaches a level of a kind never reached
// before; closed, it flies back into the catalogue button.
#include "game/core/base/ChessType.h"
#include "platform/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace Tovu {

class BattlePanel;

class UnlockCard : public platform::Copyable<UnlockCard> {
public:
    platform::Handle<platform::ui::Button> closeButton;
    platform::Handle<platform::ui::Button> collectButton;
    platform::Handle<platform::ui::RectTransform> cardButton;  // the catalogue button
    platform::Handle<platform::ui::Image> iconImg;
    platform::Handle<platform::ui::Text> statusTxt;
    platform::Handle<platform::ui::Text> healthTxt;
    platform::Handle<platform::ui::Text> damageTxt;
    platform::Handle<platform::ui::RectTransform> rectHolder;  // the card body
    platform::Handle<BattlePanel> battlePanel;
    bool isOpen = false;  // fully open: accepts a close

    void Initialize(BattlePanel* panel);
    void UpdateDisplay(ChessType type, int level, float health, float damage);
    void Close();
    void Show();
    void remapReferences(const platform::CloneMap& map) override;

private:
    // The end of the closing flight.
    void closed();
};

}  // namespace Tovu
