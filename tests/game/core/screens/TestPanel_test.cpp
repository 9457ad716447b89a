// The tester panels: gold, level jumps that rebuild the level as a normal
// level change does, and the double speed.
#include "game/core/screens/TestPanel.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/GameRes.h"
#include "foundation/PlayerPrefsUtil.h"
#include "game/core/battle/BattleController.h"
#include "game/core/data/GameData.h"
#include "game/core/flow/GameManager.h"
#include "game/core/flow/GameScene.h"
#include "game/core/level/LevelController.h"
#include "host/Host.h"
#include "platform/PlayerPrefs.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "sdk_hub/SDKManager.h"
#include "support/AdsHubScene.h"
#include "support/Fixture.h"
#include "support/ShippedData.h"

namespace {

using davazi::sdk::GameRes;
using davazi::sdk::Level_type;
using davazi::sdk::PlayerPrefsUtil;
using davazi::sdk::RES_type;
using host::Engine;
using platform::GameObject;
using platform::Handle;
using platform::ui::Button;
using platform::ui::Text;

const Tovu::GameData& shipped() { return testsupport::shippedData(); }

// The object's name matters, because press() later finds the button by it.
Handle<Button> makeButton(const char* name, GameObject* parent) {
    return GameObject::Create(name, parent)->AddComponent<Button>()->handle<Button>();
}
Handle<Text> makeText(const char* name, GameObject* parent) {
    return GameObject::Create(name, parent)->AddComponent<Text>()->handle<Text>();
}

// Wires both tester components by hand: TestPanel with its buttons and label under one root, and
// SpeedSpeedSpeed on a separate button object. The game itself is launched only by the tests that
// need a level.
class TestPanelTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject* root = GameObject::Create("TestPanel");
        panel = root->AddComponent<TestPanel>();
        panel->changeSpeed = makeButton("ChangeSpeed", root);
        panel->speedTxt = makeText("SpeedTxt", root);
        panel->nextBtn = makeButton("Next", root);
        panel->backBtn = makeButton("Back", root);
        panel->addBtn = makeButton("Add", root);
        GameObject* lone = GameObject::Create("Speed");
        lone->AddComponent<Button>();
        speed = lone->AddComponent<SpeedSpeedSpeed>();
        speed->display = makeText("Display", lone);
    }
    // The game with the SDK's scene, its first level ready on the grid.
    void launchGame() {
        sdk.build({});
        // The splash flag is cleared and the game scene built before the SDK starts, so the start
        // finds both in place.
        sdk.sdk->flagShowSplashLoading = 0;
        game = Tovu::BuildGameScene(shipped());
        sdk.start();
        untilPrepared();
    }
    void untilPrepared() {
        // Both states must hold in the same frame. A failed ASSERT here leaves only this helper
        // and the calling test runs on, which is why the jump test checks battle() for null
        // afterwards.
        ASSERT_TRUE(Engine::runUntil(
            [] {
                return Tovu::GameManager::GameState == Tovu::GameState::ENDGAME &&
                       Tovu::GameManager::BattleState == Tovu::BattleState::PREPARE;
            },
            3));
    }
    // Calls the click event directly, without a pointer event, so this reaches the listeners
    // whether or not a real click would. They must be bound by then, so a frame has to run first.
    static void press(const char* name) { GameObject::Find(name)->GetComponent<Button>()->onClick.Invoke(); }
    static int level() { return GameRes::GetLevel(Level_type::Normal); }
    // Looked up on each call, because a level jump replaces the controller and a kept pointer
    // would go stale.
    Tovu::BattleController* battle() const { return game.levelController->currentBattleController(); }

    TestPanel* panel = nullptr;
    SpeedSpeedSpeed* speed = nullptr;
    testsupport::AdsHubScene sdk;
    Tovu::GameScene game;
};

TEST_F(TestPanelTest, BothSpeedButtonsSwitchBetweenSingleAndDoubleSpeed) {
    Engine::step();
    EXPECT_EQ(panel->speedTxt->text, "1");
    EXPECT_EQ(speed->display->text, "1");
    struct Step {
        const char* button;
        float scale;
        const char* panelText;
        const char* loneText;
    };
    // Both buttons drive the one global time scale, but each writes only its own label. In the
    // third step the lone button sets the scale to 2 while the panel's label still reads 1.
    const Step steps[] = {
        {"ChangeSpeed", 2, "2", "1"},
        {"ChangeSpeed", 1, "1", "1"},
        {"Speed", 2, "1", "2"},
        {"Speed", 1, "1", "1"},
    };
    for (const Step& s : steps) {
        press(s.button);
        EXPECT_EQ(platform::Time::timeScale(), s.scale) << s.button;
        EXPECT_EQ(panel->speedTxt->text, s.panelText);
        EXPECT_EQ(speed->display->text, s.loneText);
    }
    // A factor other than 1 goes back to 1.
    speed->speed = 5;
    // With the factor at 5 the switch goes to 1, so it doubles only from exactly 1 and otherwise
    // returns to single speed.
    speed->ChangeSpeed();
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);
    EXPECT_EQ(speed->display->text, "1");
}

TEST_F(TestPanelTest, GoldAndLevelJumpsRebuildTheLevelAsALevelChangeDoes) {
    // The level is stored before the launch, so the game builds level 2 and the first jump forward
    // lands on 3.
    GameRes::SetLevel(Level_type::Normal, 2);
    launchGame();
    const int gold = GameRes::getRes(RES_type::GOLD, 0);
    press("Add");
    EXPECT_EQ(GameRes::getRes(RES_type::GOLD, 0), gold + 100000);

    // These two values and the saved enemy text are noted before the jumps, and each jump must
    // leave them as they are.
    PlayerPrefsUtil::countPlayNormal(3);
    PlayerPrefsUtil::currentModeGame(0);
    const std::string enemies = platform::PlayerPrefs::GetString("chess_enemy_pref");
    struct Jump {
        const char* button;
        int levelAfter;
    };
    // From level 2 the jumps give 3, 2, 1, 1, 2. Going back from level 1 stays there, yet still
    // has to replace the battle.
    const Jump jumps[] = {{"Next", 3}, {"Back", 2}, {"Back", 1}, {"Back", 1}, {"Next", 2}};
    for (const Jump& j : jumps) {
        // The handle turns false once its object is destroyed, so it can tell that the old battle
        // is gone; a raw pointer could not.
        const Handle<Tovu::BattleController> before = battle()->handle<Tovu::BattleController>();
        // Moves the state away from PREPARE, so the wait below can end only when the rebuilt level
        // has set it again, not on the old level's value.
        Tovu::GameManager::BattleState = Tovu::BattleState::FINISH;
        press(j.button);
        EXPECT_EQ(level(), j.levelAfter) << j.button;
        EXPECT_FALSE(before) << "a new level replaces the old battle";
        untilPrepared();
        ASSERT_NE(battle(), nullptr);
        EXPECT_EQ(PlayerPrefsUtil::countPlayNormal(), 3);
        EXPECT_EQ(PlayerPrefsUtil::currentModeGame(), 0);
        EXPECT_EQ(platform::PlayerPrefs::GetString("chess_enemy_pref"), enemies);
    }
}

}  // namespace
