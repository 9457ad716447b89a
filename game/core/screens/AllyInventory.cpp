/*
 * Shows the stored reinforcements as summon buttons and sends a tapped piece to the battle.
 * UpdateDisplay counts the roster's entries onto the buttons, cloning the template for a kind not
 * yet listed; a tap runs Summon, which lowers the count and reaches the battle controller through
 * the inventory and its panel. UpdateDisplay adds to the counts already there, so Refresh must
 * come first for a fresh count.
 */
#include "game/core/screens/AllyInventory.h"

#include <fmt/format.h>

#include "game/core/battle/BattleController.h"
#include "game/core/save/ChessManager.h"
#include "game/core/screens/BattlePanel.h"
#include "platform/Resources.h"

namespace Tovu {

namespace {

void showAmount(SummonAllyButton& b) {
    if (platform::ui::Text* t = b.amountText.get()) t->text = std::to_string(b.amount);
}

BattleController* battleOf(const AllyInventory* inv) {
    BattlePanel* panel = inv ? inv->battlePanel.get() : nullptr;
    return panel ? panel->battleController() : nullptr;
}

}  // namespace

std::string SummonAllyButton::CardPath(const ChessStats& info) {
    return fmt::format("CardAtlas/{}{:02}", info.type == ChessType::MELEE ? "Melee" : "Ranger", info.level);
}

void SummonAllyButton::remapReferences(const platform::CloneMap& map) {
    // After cloning, these handles must lead to the copy's own parts instead of the template's.
    amountText = map.remap(amountText);
    icon = map.remap(icon);
    button = map.remap(button);
}

void SummonAllyButton::Initialize(AllyInventory* inv, const ChessStats& info) {
    inventory = inv ? inv->handle<AllyInventory>() : platform::Handle<AllyInventory>();
    chessInfo = info;
    if (platform::ui::Image* i = icon.get()) i->sprite = platform::Resources::LoadSprite(CardPath(info));
    amount = 1;
    showAmount(*this);
    platform::ui::Button* b = gameObject().GetComponent<platform::ui::Button>();
    button = b ? b->handle<platform::ui::Button>() : platform::Handle<platform::ui::Button>();
    if (!b) return;
    auto self = handle<SummonAllyButton>();
    // The listener holds a handle, so a click after the button is gone does nothing. Each
    // Initialize adds a listener: run twice, one click would summon twice.
    b->onClick.AddListener([self] {
        if (SummonAllyButton* s = self.get()) s->Summon();
    });
}

void SummonAllyButton::Summon() {
    BattleController* battle = battleOf(inventory.get());
    if (!battle || battle->IsFullChess() || amount <= 0) return;
    --amount;
    showAmount(*this);
    // Kind and emptiness are copied before the call, so whatever SummonAlly changes on this button
    // cannot alter them.
    const ChessStats wanted = chessInfo;
    const bool empty = amount == 0;
    battle->SummonAlly(wanted);
    if (empty) gameObject().SetActive(false);
}

void SummonAllyButton::UpdateInfo() {
    ++amount;
    showAmount(*this);
    gameObject().SetActive(true);
}

void SummonAllyButton::Refresh() {
    amount = 0;
    gameObject().SetActive(false);
}

void AllyInventory::Initialize(BattlePanel* panel) {
    battlePanel = panel ? panel->handle<BattlePanel>() : platform::Handle<BattlePanel>();
}

void AllyInventory::Refresh() {
    for (auto& h : listButton)
        if (SummonAllyButton* b = h.get()) b->Refresh();
}

void AllyInventory::UpdateDisplay(const ChessManager& chessManager) {
    for (const ChessStats& entry : chessManager.reinforcement) {
        bool matched = false;
        for (auto& h : listButton) {
            SummonAllyButton* b = h.get();
            // Hidden buttons with amount 0 match too and are shown again. Stored melee 2, melee 2,
            // ranger 1: the first makes a button with 1, the second raises it to 2, the third
            // makes another button.
            if (!b || b->chessInfo.type != entry.type || b->chessInfo.level != entry.level) continue;
            matched = true;
            b->UpdateInfo();
        }
        if (matched) continue;
        SummonAllyButton* templ = allyButtonTemplate.get();
        if (!templ) continue;
        // Without a holder the copies go under the inventory itself.
        platform::GameObject* parent = holder.get() ? holder.get() : &gameObject();
        platform::GameObject* copy = platform::GameObject::Instantiate(&templ->gameObject(), parent);
        SummonAllyButton* made = copy ? copy->GetComponent<SummonAllyButton>() : nullptr;
        if (!made) continue;
        copy->SetActive(true);
        made->Initialize(this, entry);
        listButton.push_back(made->handle<SummonAllyButton>());
    }
}

void AllyInventory::Summon(const ChessStats& info) {
    if (BattleController* battle = battleOf(this)) battle->SummonAlly(info);
}

}  // namespace Tovu
