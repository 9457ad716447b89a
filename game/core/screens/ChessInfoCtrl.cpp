/*
 * Fills and switches the two pages of the piece catalogue. Initialize clones the template card
 * once per catalogue entry, and UpdateInfoChess later sets every card locked or unlocked from the
 * saved highest levels. The cards share their index with the catalogue's entries, and
 * UpdateInfoChess and cardOf both rely on that. UnlockChess redraws a single card, while showPage
 * keeps exactly one page selected and colours the two tab labels to match.
 */
#include "game/core/screens/ChessInfoCtrl.h"

#include <fmt/format.h>

#include "game/core/audio/AudioManager.h"
#include "game/core/data/ChessContainerSO.h"
#include "game/core/fighter/AICharacter.h"
#include "game/core/fighter/FighterPrefabs.h"
#include "game/core/save/DataManager.h"
#include "game/core/screens/BattlePanel.h"
#include "platform/Log.h"
#include "platform/Resources.h"

namespace Tovu {

namespace {
const platform::Color kWhite{1, 1, 1, 1};
const platform::Color kGrey{0.5f, 0.5f, 0.5f, 1};

void setText(const platform::Handle<platform::ui::Text>& h, const std::string& text) {
    if (platform::ui::Text* t = h.get()) t->text = text;
}

// Relies on the label being the button's first child; a missing button, child or text component
// leaves the colours as they are.
void labelColour(const platform::Handle<platform::ui::Button>& button, const platform::Color& colour) {
    platform::ui::Button* b = button.get();
    platform::Transform* label = b ? b->transform().GetChild(0) : nullptr;
    if (!label) return;
    if (auto* text = label->gameObject()->GetComponent<platform::ui::Text>()) text->color = colour;
}

// The template's maximum health and attack damage (zero when it is unknown).
std::pair<float, float> statsOf(const ChessInfo* info) {
    FighterPrefabs* prefabs = FighterPrefabs::Instance();
    platform::GameObject* o = info && prefabs ? prefabs->Fighter(info->chessObject) : nullptr;
    AICharacter* c = o ? o->GetComponent<AICharacter>() : nullptr;
    return c ? std::pair{c->stats.health, c->stats.damage} : std::pair{0.0f, 0.0f};
}
}  // namespace

void Card::Initialize(const std::string& name) { cardName = name; }

void Card::UpdateDisplay(bool unlock, int level, float health, float damage) {
    unlocked_ = unlock;
    if (platform::GameObject* o = unlockDisplay.get()) o->SetActive(unlock);
    if (platform::GameObject* o = lockDisplay.get()) o->SetActive(!unlock);
    const std::size_t board = unlock ? 0 : 1;
    // A card with fewer than two boards keeps its current sprite instead of indexing past the end.
    if (platform::ui::Image* img = cardImg.get(); img && board < boards.size()) img->sprite = boards[board];
    if (platform::ui::Image* icon = iconImg.get())
        icon->sprite = platform::Resources::LoadSprite("CardAtlas/" + cardName + (unlock ? "" : "_Locked"));
    if (unlock) {
        setText(statusTxt, "Level " + std::to_string(level));
        setText(healthTxt, fmt::format("{}", health));
        setText(damageTxt, fmt::format("{}", damage));
    } else {
        // The health and damage texts keep their old values here, and a later unlock overwrites
        // them.
        setText(statusTxt, "LOCKED");
    }
}

// A copied card starts with handles to the template's children. Remapping points them at the
// copy's own, without which updating one card would redraw the template. A handle field added to
// the class needs a line here too.
void Card::remapReferences(const platform::CloneMap& map) {
    cardImg = map.remap(cardImg);
    iconImg = map.remap(iconImg);
    statusTxt = map.remap(statusTxt);
    healthTxt = map.remap(healthTxt);
    damageTxt = map.remap(damageTxt);
    unlockDisplay = map.remap(unlockDisplay);
    lockDisplay = map.remap(lockDisplay);
}

void ChessInfoCtrl::remapReferences(const platform::CloneMap& map) {
    cardTemplate = map.remap(cardTemplate);
    for (auto& c : cards) c = map.remap(c);
    for (auto* b : {&closeButton, &meleeButton, &rangerButton}) *b = map.remap(*b);
    for (auto* o : {&meleeDisplay, &rangerDisplay, &meleeHolder, &rangerHolder}) *o = map.remap(*o);
    battlePanel = map.remap(battlePanel);
}

void ChessInfoCtrl::Initialize(BattlePanel* panel) {
    battlePanel = panel ? panel->handle<BattlePanel>() : platform::Handle<BattlePanel>();
    auto self = handle<ChessInfoCtrl>();
    auto bind = [&](const platform::Handle<platform::ui::Button>& button, void (ChessInfoCtrl::*op)()) {
        if (platform::ui::Button* b = button.get()) b->onClick.AddListener([self, op] {
                if (ChessInfoCtrl* c = self.get()) (c->*op)();
            });
    };
    bind(closeButton, &ChessInfoCtrl::CloseOnClick);
    bind(meleeButton, &ChessInfoCtrl::ShowMeleeInfo);
    bind(rangerButton, &ChessInfoCtrl::ShowRangerInfo);

    cards.clear();
    Card* templ = cardTemplate.get();
    // The buttons are already bound at this point, so the pages can still be switched and closed
    // when the catalogue is empty.
    if (!allyContainer || !templ) {
        platform::Debug::LogWarning("ChessInfoCtrl: no catalogue or card template, the catalogue stays empty");
        return;
    }
    // The first half of the entries goes to the melee holder and the rest to the ranged one: with
    // ten entries, 0 to 4 are melee and 5 to 9 ranged.
    const std::size_t half = allyContainer->container.size() / 2;
    for (std::size_t i = 0; i < allyContainer->container.size(); ++i) {
        platform::GameObject* holder = (i < half ? meleeHolder : rangerHolder).get();
        platform::GameObject* copy = platform::GameObject::Instantiate(&templ->gameObject(), holder);
        Card* card = copy ? copy->GetComponent<Card>() : nullptr;
        if (!card) continue;
        // The template is kept hidden, so its copy has to be switched on.
        copy->SetActive(true);
        card->Initialize(allyContainer->container[i].chessObject);
        cards.push_back(card->handle<Card>());
    }
}

void ChessInfoCtrl::UpdateInfoChess() {
    if (!allyContainer) return;
    DataManager* dm = DataManager::Instance();
    // Without saved data both highest levels count as 1, which unlocks just the level 1 cards.
    const int highestMelee = dm ? dm->chessManager.highestMeleeLevel : 1;
    const int highestRanger = dm ? dm->chessManager.highestRangerLevel : 1;
    const std::size_t half = allyContainer->container.size() / 2;
    for (std::size_t i = 0; i < allyContainer->container.size() && i < cards.size(); ++i) {
        Card* card = cards[i].get();
        if (!card) continue;
        const ChessType type = i < half ? ChessType::MELEE : ChessType::RANGER;
        const int level = allyContainer->container[i].level;
        const auto [health, damage] = statsOf(allyContainer->GetChess(level, type));
        // A card is unlocked up to and including the highest level: with 3 reached, levels 1 to 3
        // are open and level 4 is locked.
        card->UpdateDisplay((type == ChessType::MELEE ? highestMelee : highestRanger) >= level, level, health, damage);
    }
}

Card* ChessInfoCtrl::cardOf(ChessType type, int level) const {
    if (!allyContainer || level < 1) return nullptr;
    const std::size_t half = allyContainer->container.size() / 2;
    if (std::size_t(level) > half) return nullptr;
    // Levels start at 1 and indices at 0. With ten entries, ranged level 2 gives 5 + 2 - 1 = 6,
    // and level 6 was already rejected above because it would run past its half. Rejecting levels
    // below 1 first keeps the unsigned cast from wrapping.
    const std::size_t i = (type == ChessType::MELEE ? 0 : half) + std::size_t(level) - 1;
    return i < cards.size() ? cards[i].get() : nullptr;
}

void ChessInfoCtrl::UnlockChess(ChessType type, int level, float health, float damage) {
    // This changes the card alone, not the saved highest level, so the next UpdateInfoChess
    // decides its state afresh from the save.
    if (Card* card = cardOf(type, level)) card->UpdateDisplay(true, level, health, damage);
    else platform::Debug::LogWarning(fmt::format("ChessInfoCtrl: no card for level {} of type {}", level, int(type)));
}

void ChessInfoCtrl::showPage(bool melee) {
    if (platform::GameObject* o = meleeDisplay.get()) o->SetActive(melee);
    if (platform::GameObject* o = rangerDisplay.get()) o->SetActive(!melee);
    labelColour(meleeButton, melee ? kWhite : kGrey);
    labelColour(rangerButton, melee ? kGrey : kWhite);
}

// Runs whenever the catalogue is enabled, so it opens on the melee page whichever page was left
// showing.
void ChessInfoCtrl::OnEnable() { showPage(true); }
void ChessInfoCtrl::ShowMeleeInfo() { showPage(true); }
void ChessInfoCtrl::ShowRangerInfo() { showPage(false); }

void ChessInfoCtrl::CloseOnClick() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayOneShot("button_click", 1, 0);
    // BuyAllyButton ignores clicks while this flag is set, so closing has to clear it or buying
    // would stay blocked.
    if (BattlePanel* panel = battlePanel.get()) panel->isOpenChessInfo = false;
    gameObject().SetActive(false);
}

}  // namespace Tovu
