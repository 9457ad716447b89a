/*
 * Runs the screens around a run: the menu starts it, opens popups and sends purchases, the in-run
 * screen only registers its name, and the lose screen pays a consolation reward. Initialize comes
 * first, setting the screen name and binding buttons; ActiveScreen then refreshes what a showing
 * needs. Requests to the game flow go through links, so no screen here holds the GameManager.
 * Button handles must be filled before the first Initialize, because bound_ is set even when a
 * button is absent and later calls skip the binding.
 */
#include "game/core/screens/MainMenu.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "ads/orchestration/AdsHelper.h"
#include "commerce/InappHelper.h"
#include "foundation/GameRes.h"
#include "game/core/audio/AudioManager.h"
#include "game/core/save/DataManager.h"
#include "game/core/screens/LuckySpin.h"
#include "game/core/screens/OfflineEarning.h"
#include "game/core/screens/ScreenLinks.h"
#include "game/core/screens/SettingCtrl.h"
#include "platform/Time.h"
#include "platform/world/Tween.h"

namespace Tovu {

using davazi::sdk::AdsHelper;
using davazi::sdk::GameRes;
using davazi::sdk::Level_type;

namespace {

// An empty handle is skipped, so a panel built without this widget needs no special case.
template <typename C>
void setShown(const platform::Handle<C>& c, bool shown) {
    if (auto* p = c.get()) p->gameObject().SetActive(shown);
}

void startLevel() {
    links::startLevel();
}

}  // namespace

// ---- MainMenu ----

void MainMenu::Initialize(UIManager* manager) {
    ScreenUI::Initialize(manager);
    screenName(ScreenName::MENU);
    if (!bound_) {
        // Bound once, however often the registry initialises the menu.
        bound_ = true;
        // The listeners capture a handle and resolve it at each click, so one that no longer
        // resolves does nothing.
        auto self = handle<MainMenu>();
        if (auto* trigger = startButton.get())
            trigger->add(platform::ui::EventTriggerType::PointerDown, [](const platform::PointerEventData&) { startLevel(); });
        if (auto* b = settingButton.get())
            b->onClick.AddListener([self] {
                if (MainMenu* me = self.get()) me->SettingOnClick();
            });
        if (auto* b = openLuckySpinBtn.get())
            b->onClick.AddListener([self] {
                if (MainMenu* me = self.get()) me->OpenSpin();
            });
        if (auto* b = removeAdsBtn.get())
            b->onClick.AddListener([self] {
                if (MainMenu* me = self.get()) me->RemoveAds();
            });
        if (auto* b = restoreBtn.get())
            b->onClick.AddListener([self] {
                if (MainMenu* me = self.get()) me->Restore();
            });
    }
    setShown(settingPanel, false);
    // Needs offlineEarning wired beforehand; it may reveal its popup straight away, before the
    // menu itself is shown.
    if (OfflineEarning* offline = offlineEarning.get()) offline->Check();
    if (LuckySpin* spin = luckySpin.get()) spin->Initialize();
    setShown(restoreBtn, false);
    if (AdsHelper::isRemoveAds(1)) setShown(removeAdsBtn, false);
}

// The level is read at each showing, so the label follows a counter that moved since the last one.
void MainMenu::ActiveScreen() {
    ScreenUI::ActiveScreen();
    if (auto* t = levelText.get()) t->text = "Level " + std::to_string(GameRes::GetLevel(Level_type::Normal));
}

void MainMenu::OpenSpin() {
    if (LuckySpin* spin = luckySpin.get()) spin->Active();
}

void MainMenu::SettingOnClick() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayOneShot("button_click", 1.0f, 0.0f);
    if (SettingCtrl* settings = settingPanel.get()) settings->Show();
}

void MainMenu::RemoveAds() {
    if (auto* inapp = davazi::sdk::InappHelper::Instance) inapp->BuyPackage("removeads", "main_screen", nullptr);
}

void MainMenu::Restore() {
    if (auto* inapp = davazi::sdk::InappHelper::Instance) inapp->RestorePurchases();
}

void MainMenu::OnClickPlay() { startLevel(); }

// ---- Ingame ----

void Ingame::Initialize(UIManager* manager) {
    ScreenUI::Initialize(manager);
    screenName(ScreenName::INGAME);
}

// ---- LoseUI ----

void LoseUI::Initialize(UIManager* manager) {
    ScreenUI::Initialize(manager);
    screenName(ScreenName::ENDGAME);
    // Looked up on the panel's own object; without a canvas group ActiveScreen just skips the
    // fade.
    if (auto* group = gameObject().GetComponent<platform::ui::CanvasGroup>()) canvasGroup = group->handle<platform::ui::CanvasGroup>();
    if (!bound_) {
        if (auto* b = continueButton.get()) {
            auto self = handle<LoseUI>();
            b->onClick.AddListener([self] {
                if (LoseUI* me = self.get()) me->Continue();
            });
        }
        bound_ = true;
    }
}

void LoseUI::ActiveScreen() {
    ScreenUI::ActiveScreen();
    if (auto* group = canvasGroup.get()) {
        // Reset to transparent first, since an earlier showing leaves the group at 1 and there
        // would be nothing to fade.
        group->alpha = 0;
        platform::Tweens::Fade(*group, 1, 1.0f);
    }
    // Level 4 gives 4 * 50 + 30 = 230. The 64-bit product cannot overflow before the clamp brings
    // it into the int range.
    const std::int64_t amount = std::int64_t(GameRes::GetLevel(Level_type::Normal)) * 50 + 30;
    totalCoins = int(std::clamp<std::int64_t>(amount, 0, std::numeric_limits<int>::max()));
    // Paid in full before the count starts, so leaving the screen midway costs the player nothing.
    if (DataManager* dm = DataManager::Instance()) dm->AddCoin(totalCoins, 1.0f, "lose");
    // A count left from an earlier showing would write to the same label, so it is stopped before
    // the new one starts.
    countHandle_.stop();
    countHandle_ = StartCoroutine(countRoutine());
}

platform::Routine LoseUI::countRoutine() {
    constexpr float kCountSeconds = 2.0f;
    float t = 0;
    havestCoin = 0;
    while (t < kCountSeconds) {
        co_await platform::NextFrame{};
        t += platform::Time::deltaTime();
        // With 230 coins, half a second gives a quarter, 57.5, shown as "+57". The min holds the
        // last frame, which usually overshoots two seconds, at the full share.
        havestCoin = int(float(totalCoins) * std::min(t / kCountSeconds, 1.0f));
        if (auto* label = totalCoinsText.get()) label->text = "+" + std::to_string(havestCoin);
    }
}

void LoseUI::Continue() {
    if (AdsHelper* ads = AdsHelper::Instance)
        ads->showFull("LoseWhenRun", GameRes::LevelCommon(), 0, false, true, true, nullptr, true, true);
    links::createLevel();
}

}  // namespace Tovu
