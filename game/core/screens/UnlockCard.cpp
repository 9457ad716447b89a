/*
 * Runs the popup from wiring to the end of its closing flight. Initialize connects the buttons and
 * hides the object, Show activates it and asks for a banner, and UpdateDisplay fills it in and
 * grows the body. The isOpen flag guards the way out: it turns true when the growth ends and false
 * as Close begins, so clicks during either tween do nothing.
 */
#include "game/core/screens/UnlockCard.h"

#include <fmt/format.h>

#include "ads/orchestration/AdsHelper.h"
#include "game/core/audio/AudioManager.h"
#include "game/core/screens/BattlePanel.h"
#include "game/core/screens/BattleTutorial.h"
#include "platform/Resources.h"
#include "platform/world/Tween.h"

namespace Tovu {

using platform::Tweens;

namespace {
void setText(const platform::Handle<platform::ui::Text>& h, const std::string& text) {
    if (platform::ui::Text* t = h.get()) t->text = text;
}
}  // namespace

void UnlockCard::Initialize(BattlePanel* panel) {
    battlePanel = panel ? panel->handle<BattlePanel>() : platform::Handle<BattlePanel>();
    isOpen = false;
    // The callbacks capture a handle and look the card up when they run, so one whose lookup gives
    // null does nothing.
    auto self = handle<UnlockCard>();
    for (auto* button : {closeButton.get(), collectButton.get()})
        if (button) button->onClick.AddListener([self] {
                if (UnlockCard* c = self.get()) c->Close();
            });
    gameObject().SetActive(false);
}

void UnlockCard::UpdateDisplay(ChessType type, int level, float health, float damage) {
    isOpen = false;
    if (platform::ui::RectTransform* body = rectHolder.get()) {
        platform::Transform& t = body->transform();
        // An earlier closing leaves the body at scale 0.1 beside the button, so the scale here and
        // the position below are set anew before it grows.
        t.setLocalScale({0, 0, 0});
        auto self = handle<UnlockCard>();
        Tweens::Scale(t, 1.2f, 0.5f)
            .SetEase(platform::Ease::OutCubic)
            .SetTarget(&gameObject())
            .OnComplete([self] {
                if (UnlockCard* c = self.get()) c->isOpen = true;
            });
        body->anchoredPosition = {0, -200};
    } else {
        // Without a body there is no tween to wait for, so a close is accepted at once.
        isOpen = true;
    }
    // A level 3 ranger loads "CardAtlas/Ranger03"; a type other than RANGER takes the Melee name.
    if (platform::ui::Image* icon = iconImg.get())
        icon->sprite = platform::Resources::LoadSprite(
            fmt::format("CardAtlas/{}{:02}", type == ChessType::RANGER ? "Ranger" : "Melee", level));
    setText(statusTxt, "Level " + std::to_string(level));
    setText(healthTxt, fmt::format("{}", health));
    setText(damageTxt, fmt::format("{}", damage));
}

void UnlockCard::Close() {
    if (!isOpen) return;
    if (auto* ads = davazi::sdk::AdsHelper::Instance) ads->hideBannerRect();
    isOpen = false;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayOneShot("button_click", 1, 0);
    platform::ui::RectTransform* body = rectHolder.get();
    if (!body) {
        closed();
        return;
    }
    // The body flies to one unit above the button: a button at (300, -500) gives (300, -499).
    // Without a button the target stays (0, 1).
    platform::Vector2 target{0, 1};
    if (platform::ui::RectTransform* button = cardButton.get()) {
        const platform::Vector3 p = button->transform().localPosition();
        target = {p.x, p.y + 1};
    }
    Tweens::AnchorPos(*body, target, 0.5f).SetTarget(&gameObject());
    auto self = handle<UnlockCard>();
    // Both tweens last half a second, and only this one reports the end, so closed() runs once per
    // flight.
    Tweens::Scale(body->transform(), 0.1f, 0.5f).SetTarget(&gameObject()).OnComplete([self] {
        if (UnlockCard* c = self.get()) c->closed();
    });
}

void UnlockCard::closed() {
    gameObject().SetActive(false);
    // The merge hint was hidden for the card: it comes back while it still runs.
    BattlePanel* panel = battlePanel.get();
    if (!panel || !panel->isShowTutorial) return;
    if (BattleTutorial* hint = panel->battleTutorial.get()) hint->gameObject().SetActive(true);
}

void UnlockCard::remapReferences(const platform::CloneMap& map) {
    // Every handle of the card goes through the map; isOpen is a plain value and needs no
    // remapping.
    closeButton = map.remap(closeButton);
    collectButton = map.remap(collectButton);
    cardButton = map.remap(cardButton);
    iconImg = map.remap(iconImg);
    statusTxt = map.remap(statusTxt);
    healthTxt = map.remap(healthTxt);
    damageTxt = map.remap(damageTxt);
    rectHolder = map.remap(rectHolder);
    battlePanel = map.remap(battlePanel);
}

void UnlockCard::Show() {
    gameObject().SetActive(true);
    if (auto* ads = davazi::sdk::AdsHelper::Instance)
        ads->showBannerRect("unlock_card", davazi::sdk::AD_BANNER_POS::TOP, 1.2f, 0, 0, 1);
}

}  // namespace Tovu
