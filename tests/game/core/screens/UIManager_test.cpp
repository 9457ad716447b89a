/*
 * Checks how UIManager gathers the panels under it and switches between them by screen name. The
 * fixture creates four hidden panels, two of which share the ENDGAME name, then calls GetAllScreen
 * and after it Initialize, which gives the panels their manager and sets how the canvas scales.
 * The tests then follow the panels' active flags and a count of show steps through calls of
 * ShowScreen and GetScreen. The screen size is fixed before the engine is set up, which lets the
 * tablet fixture reuse everything else.
 */
#include "game/core/screens/UIManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/screens/BattlePanel.h"
#include "game/core/screens/CoinDisplay.h"
#include "game/core/screens/EndGame.h"
#include "host/Host.h"
#include "platform/Scene.h"
#include "support/Fixture.h"

namespace {

using platform::GameObject;
using Tovu::BattlePanel;
using Tovu::EndGame;
using Tovu::ScreenName;
using Tovu::ScreenUI;
using Tovu::UIManager;

// A panel that counts its show steps and carries the name it is given.
struct CountingPanel : ScreenUI {
    ScreenName name = ScreenName::MENU;
    int shown = 0;
    Tovu::UIManager* initialisedWith = nullptr;
    void Initialize(UIManager* m) override {
        ScreenUI::Initialize(m);
        initialisedWith = m;
        // The name is handed over during Initialize, so a test must set it before the manager
        // initialises its panels.
        screenName(name);
    }
    void ActiveScreen() override {
        // Counted before the base call and without looking at the active flag, so showing a
        // visible panel again still adds one.
        ++shown;
        ScreenUI::ActiveScreen();
    }
};

class UIManagerTest : public EngineTest {
protected:
    host::Settings settings() override {
        host::Settings s;
        s.screenWidth = width;
        s.screenHeight = height;
        return s;
    }
    void SetUp() override {
        EngineTest::SetUp();
        auto* obj = GameObject::Create("UIManager");
        ui = obj->AddComponent<UIManager>();
        ui->canvasScaler = obj->AddComponent<platform::ui::CanvasScaler>()->handle<platform::ui::CanvasScaler>();
        // The order of creation is part of the test: LoseUI and EndGame both answer to ENDGAME,
        // and the later one must win.
        menu = panel<CountingPanel>("MainMenu");
        menu->name = ScreenName::MENU;
        battle = panel<BattlePanel>("BattlePanel");
        lose = panel<CountingPanel>("LoseUI");
        lose->name = ScreenName::ENDGAME;
        result = panel<EndGame>("EndGame");
        host::Engine::step();
        // Gathering comes first, since Initialize works on the panels already listed in screens.
        ui->GetAllScreen();
        ui->Initialize();
    }
    template <typename T>
    T* panel(const char* name) {
        auto* o = GameObject::Create(name, &ui->gameObject());
        o->SetActive(false);  // hidden panels are found as well
        return o->AddComponent<T>();
    }
    // The flags stand in the order menu, battle, lose, result, which the expected lists below rely
    // on.
    std::vector<bool> shownNow() const {
        return {menu->gameObject().activeSelf(), battle->gameObject().activeSelf(), lose->gameObject().activeSelf(),
                result->gameObject().activeSelf()};
    }
    int width = 1080, height = 1920;
    UIManager* ui = nullptr;
    CountingPanel* menu = nullptr;
    BattlePanel* battle = nullptr;
    CountingPanel* lose = nullptr;
    EndGame* result = nullptr;
};

TEST_F(UIManagerTest, OnePanelIsShownAtATimeAndTheLastOfANameWins) {
    ASSERT_EQ(ui->screens.size(), 4u);
    EXPECT_EQ(menu->initialisedWith, ui);
    EXPECT_EQ(ui->canvasScaler->matchWidthOrHeight, 0.0f);  // a phone matches the width

    EXPECT_EQ(ui->ShowScreen<EndGame>(ScreenName::ENDGAME), result);
    EXPECT_EQ(shownNow(), (std::vector<bool>{false, false, false, true}));
    // The earlier ENDGAME panel is never shown, so its show step must not have run either.
    EXPECT_EQ(lose->shown, 0);
    EXPECT_EQ(ui->ShowScreen<BattlePanel>(ScreenName::BATTLE), battle);
    EXPECT_EQ(shownNow(), (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(ui->ShowScreen<EndGame>(ScreenName::MENU), nullptr);  // shown, but of another kind
    EXPECT_EQ(shownNow(), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(ui->ShowScreen<BattlePanel>(ScreenName::INGAME), nullptr);  // no such panel: all hidden
    EXPECT_EQ(shownNow(), (std::vector<bool>{false, false, false, false}));

    // GetScreen does not switch.
    EXPECT_EQ(ui->GetScreen<EndGame>(ScreenName::ENDGAME), result);
    // The name leads to the EndGame panel, which is no CountingPanel, so the answer is null.
    // LoseUI has the right type and name but is not searched for as a second choice.
    EXPECT_EQ(ui->GetScreen<CountingPanel>(ScreenName::ENDGAME), nullptr);
    EXPECT_EQ(shownNow(), (std::vector<bool>{false, false, false, false}));
}

TEST_F(UIManagerTest, ShowingTheShownPanelRunsItsShowStepAgain) {
    ui->ShowScreen(ScreenName::MENU);
    ui->ShowScreen(ScreenName::MENU);
    EXPECT_EQ(menu->shown, 2);
    EXPECT_TRUE(menu->gameObject().activeSelf());
}

class TabletUIManagerTest : public UIManagerTest {
protected:
    void SetUp() override {
        // Set before the base SetUp, which reads the size through settings(). The ratio is 1536 /
        // 2048 = 0.75, against 1080 / 1920 = 0.5625 for the phone.
        width = 1536;
        height = 2048;
        UIManagerTest::SetUp();
    }
};

TEST_F(TabletUIManagerTest, ATabletShapedScreenMatchesTheHeight) {
    EXPECT_EQ(ui->canvasScaler->matchWidthOrHeight, 1.0f);
}

}  // namespace
