// The main menu's buttons (start on pointer down, settings, remove ads,
// restore, which the menu hides at start), and the lose screen's payment,
// count and Continue.
#include "game/core/screens/MainMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetScene.h"
#include "commerce/InappHelper.h"
#include "foundation/GameRes.h"
#include "game/core/flow/GameManager.h"
#include "game/core/screens/LuckySpin.h"
#include "game/core/screens/OfflineEarning.h"
#include "game/core/screens/PanelPrefabs.h"
#include "game/core/screens/ScreenWidgets.h"
#include "game/core/screens/SettingCtrl.h"
#include "game/core/screens/UIManager.h"
#include "host/Host.h"
#include "host/LogCapture.h"
#include "platform/PlayerPrefs.h"

namespace {

using davazi::sdk::GameRes;
using davazi::sdk::Level_type;
using davazi::sdk::RES_type;
using host::Engine;
using platform::GameObject;
using Tovu::MainMenu;

// Builds the menu with the manager, popups, wheel and shop helper that its buttons reach. Tests
// press the real widgets and then read the state of the object behind each one. Nothing is built
// in SetUp: a test calls build() itself, so it can set the level or stored preferences first.
class MainMenuTest : public widgetscene::WidgetTest {
protected:
    void build() {
        auto* uiObj = GameObject::Create("UIManager", canvas);
        ui = uiObj->AddComponent<Tovu::UIManager>();
        auto* menuObj = GameObject::Create("MainMenu", uiObj);
        menu = Tovu::BuildMainMenu(*menuObj);
        ingame = GameObject::Create("Ingame", uiObj)->AddComponent<Tovu::Ingame>();
        // Runs after the menu and the play screen are attached, because the manager gathers its
        // screens here; a screen added later needs another call.
        ui->GetAllScreen();
        settings = Tovu::BuildSettingsPopup(canvas);
        offline = Tovu::BuildOfflineEarning(canvas);
        Tovu::WireMainMenu(*menu, settings, offline);
        wheel = BuildLuckySpin(canvas, {});
        menu->luckySpin = wheel->handle<LuckySpin>();
        inapp = GameObject::Create("InappHelper")->AddComponent<davazi::sdk::InappHelper>();
        gm = GameObject::Create("GameManager")->AddComponent<Tovu::GameManager>();
        gm->uiManager = ui->handle<Tovu::UIManager>();
        // The popups, wheel and manager references are all assigned before this frame, so start-up
        // code that runs in it finds them set. Screens are initialised only afterwards.
        Engine::step();
        ui->Initialize();
    }
    // False for null, and false when a parent is inactive even if the object's own flag is on.
    static bool shown(const platform::Component* c) { return c && c->gameObject().activeInHierarchy(); }

    // All of these are null until build() runs; a test that skips it must set what it uses.
    Tovu::UIManager* ui = nullptr;
    MainMenu* menu = nullptr;
    Tovu::Ingame* ingame = nullptr;
    SettingCtrl* settings = nullptr;
    Tovu::OfflineEarning* offline = nullptr;
    LuckySpin* wheel = nullptr;
    davazi::sdk::InappHelper* inapp = nullptr;
    Tovu::GameManager* gm = nullptr;
};

TEST_F(MainMenuTest, InitialisationHidesRestoreAndRemoveAdsOnlyWhenRewardedAdsAreRemoved) {
    struct Case {
        int removeFlags;
        bool removeShown;
    };
    // Flag 1 alone keeps the remove-ads button, while 2 or 4 hides it; 7 combines all three, so
    // the button is hidden although 1 is set.
    const Case cases[] = {{0, true}, {1, true}, {2, false}, {4, false}, {7, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.removeFlags);
        platform::PlayerPrefs::SetInt("key_mem_rm_ads", c.removeFlags);
        menu = Tovu::BuildMainMenu(*GameObject::Create("MainMenu", canvas));
        // build() is not used here, so ui is still null: the menu has to initialise without a
        // manager.
        menu->Initialize(ui);
        EXPECT_EQ(menu->screenName(), Tovu::ScreenName::MENU);
        // Reads the button's own flag, so the result does not depend on whether the menu above it
        // is active.
        EXPECT_FALSE(menu->restoreBtn.get()->gameObject().activeSelf());
        EXPECT_EQ(menu->removeAdsBtn.get()->gameObject().activeSelf(), c.removeShown);
    }
}

TEST_F(MainMenuTest, TheMenusButtons) {
    GameRes::SetLevel(Level_type::Normal, 12);
    build();
    EXPECT_FALSE(shown(settings));
    EXPECT_FALSE(platform::PlayerPrefs::GetString("time_logged", "").empty());  // the offline check ran
    ui->ShowScreen(Tovu::ScreenName::MENU);
    EXPECT_EQ(menu->levelText.get()->text, "Level 12");

    press(menu->settingButton.get());
    Engine::step();
    EXPECT_TRUE(shown(settings));
    // Compares the whole list, so a second sound from the same press would fail too.
    EXPECT_EQ(effectNames(), std::vector<std::string>{"button_click"});

    press(menu->removeAdsBtn.get());
    EXPECT_EQ(inapp->buyWhere, "main_screen");

    // Initialisation has hidden this button, so it is turned on by hand to reach its handler.
    menu->restoreBtn.get()->gameObject().SetActive(true);
    press(menu->restoreBtn.get());
    EXPECT_TRUE(host::LogCapture::contains("RestorePurchases"));

    EXPECT_FALSE(wheel->holder.get()->activeSelf());
    press(menu->openLuckySpinBtn.get());
    EXPECT_TRUE(wheel->holder.get()->activeSelf());

    // The play area starts the run on pointer down, not on a click.
    menu->startButton.get()->OnPointerClick(platform::PointerEventData{});
    EXPECT_FALSE(shown(ingame));
    menu->startButton.get()->OnPointerDown(platform::PointerEventData{});
    EXPECT_TRUE(shown(ingame));
    EXPECT_EQ(Tovu::GameManager::GameState, Tovu::GameState::INGAME);
}

TEST_F(MainMenuTest, TheLoseScreenPaysWhenShownCountsUpAndContinueMovesOnAtOnce) {
    build();
    auto* lose = Tovu::BuildLoseUI(*GameObject::Create("LoseUI", &ui->gameObject()));
    // The lose screen was made after build() had gathered and initialised the screens, so both
    // steps are repeated for it.
    ui->GetAllScreen();
    lose->Initialize(ui);
    EXPECT_EQ(lose->screenName(), Tovu::ScreenName::ENDGAME);
    GameRes::SetLevel(Level_type::Normal, 7);
    const int before = GameRes::getRes(RES_type::GOLD, 0);
    lose->ActiveScreen();
    // No frame has passed since activation: the gold is paid at once, and the count that follows
    // is display only.
    EXPECT_EQ(GameRes::getRes(RES_type::GOLD, 0), before + 380);
    EXPECT_EQ(lose->totalCoins, 380);
    EXPECT_FLOAT_EQ(lose->canvasGroup.get()->alpha, 0);
    std::vector<int> seen;
    for (int i = 0; i < 150; ++i) {
        Engine::step();
        // Keeps a value only when it differs from the last one, so frames without a change do not
        // inflate the size checked below.
        if (seen.empty() || seen.back() != lose->havestCoin) seen.push_back(lose->havestCoin);
    }
    EXPECT_EQ(lose->totalCoinsText.get()->text, "+380");
    EXPECT_EQ(seen.back(), 380);
    // At least 61 different values on the way to 380 means steps averaging about 6 coins or less.
    EXPECT_GT(seen.size(), 60u);  // a count, not a jump
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_FLOAT_EQ(lose->canvasGroup.get()->alpha, 1);

    press(lose->continueButton.get());
    EXPECT_FALSE(shown(lose));  // the next level at once (the menu below the first battle level)
    // The balance is unchanged, so Continue does not pay the 380 a second time.
    EXPECT_EQ(GameRes::getRes(RES_type::GOLD, 0), before + 380);
}

}  // namespace
