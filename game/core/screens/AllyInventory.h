#pragma once
// The battle screen's stored pieces: one summon button per stored kind (type
// and level) with its count.
#include <memory>
#include <string>
#include <vector>

#include "game/core/save/ChessStats.h"
#include "platform/Image.h"
#include "platform/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"

namespace Tovu {

class AllyInventory;
class BattlePanel;
struct ChessManager;

class SummonAllyButton : public platform::Copyable<SummonAllyButton> {
public:
    platform::Handle<platform::ui::Text> amountText;
    platform::Handle<platform::ui::Image> icon;
    ChessStats chessInfo;  // the type and level this button summons
    platform::Handle<platform::ui::Button> button;
    platform::Handle<AllyInventory> inventory;
    int amount = 0;

    // The card sprite "CardAtlas/Melee03" (type and two-digit level), amount 1.
    void Initialize(AllyInventory* inventory, const ChessStats& chessInfo);
    // One stored piece onto the grid (nothing on a full grid).
    void Summon();
    void UpdateInfo();
    void Refresh();

    // "CardAtlas/" followed by "Melee{level:00}" or "Ranger{level:00}".
    static std::string CardPath(const ChessStats& chessInfo);

    void remapReferences(const platform::CloneMap& map) override;
};

class AllyInventory : public platform::Component {
public:
    platform::Handle<SummonAllyButton> allyButtonTemplate;
    platform::Handle<platform::GameObject> holder;
    std::shared_ptr<platform::Sprite> atlas;
    std::vector<platform::Handle<SummonAllyButton>> listButton;  // never shrinks
    platform::Handle<BattlePanel> battlePanel;

    void Initialize(BattlePanel* panel);
    // Every button to amount 0, hidden.
    void Refresh();
    // Counts the stored reinforcements onto the buttons, making new ones as needed.
    void UpdateDisplay(const ChessManager& chessManager);
    void Summon(const ChessStats& chessInfo);
};

}  // namespace Tovu
