// The result screen: the reward of a won and a lost level, the bonus bar and
// its rewarded ad (paid on AD_REWARD_OK only), the banner and interstitial it
// asks for, and the way on to the next level through Skip and Continue, or
// into the chest room once three keys are held.
#include "game/core/screens/EndGame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "WidgetScene.h"
#include "app/standins/ScriptedNetwork.h"
#include "foundation/GameRes.h"
#include "foundation/PlayerPrefsUtil.h"
#include "game/core/data/ChestRoomData.h"
#include "game/core/flow/GameManager.h"
#include "game/core/screens/ChestRewardPanel.h"
#include "game/core/screens/CoinDisplay.h"
#include "game/core/screens/FXConnection.h"
#include "game/core/screens/PanelPrefabs.h"
#include "game/core/screens/ScreenWidgets.h"
#include "game/core/screens/UIManager.h"
#include "host/Host.h"
#include "platform/PlayerPrefs.h"
#include "sdk_hub/SdkPrefabs.h"
#include "support/AdsHubScene.h"

namespace {

using app::standins::ScriptedNetwork;
using davazi::sdk::GameRes;
using davazi::sdk::Level_type;
using davazi::sdk::PlayerPrefsUtil;
using davazi::sdk::RES_type;
using host::Engine;
using Tovu::EndGame;
using Tovu::ScreenName;
using Tovu::UIBonus;
using widgetscene::noRewardCases;
using widgetscene::NoReward;

// Builds the result screen under a UIManager together with a battle panel, a chest room, the key
// display, the coin bar and the coin effect, then reports outcomes through finish() and presses
// the screen's buttons. Each test follows the same path: a result sets the reward, Skip or
// Continue pays what is due, and after a delay the battle panel takes over or, with three keys,
// the chest room does. Gold changes are seen twice, as the stored balance and as the events
// gathered in addCoins. Ad requests are read from the call log of a scripted network. Level, keys
// and mode counters are stored outside the screen and carry over from one finish() to the next.
constexpr const char* kGiftPl = "gift_GetCoin";
constexpr int kNet = 0;

class EndGameTest : public widgetscene::WidgetTest {
protected:
    // Panels are built before the UIManager gathers its screens, and the GameManager is linked
    // after both. The ads start last, and the hub settings are then replaced once it reports that
    // it is ready.
    void SetUp() override {
        WidgetTest::SetUp();
        davazi::sdk::registerSdkPrefabs();
        ads.build({.networks = {kNet}});
        auto* uiObj = platform::GameObject::Create("UIManager");
        ui = uiObj->AddComponent<Tovu::UIManager>();
        battlePanel = platform::GameObject::Create("BattlePanel", uiObj)->AddComponent<Tovu::ScreenUI>();
        battlePanel->screenName(ScreenName::BATTLE);
        auto* endObj = platform::GameObject::Create("EndGame", uiObj);
        end = Tovu::BuildEndGame(*endObj);
        // The room hangs under the result screen, so hiding that screen hides the room as well.
        room = Tovu::BuildChestRewardPanel(endObj, Tovu::ChestRoomData{});
        end->chestRewardPanel = room->handle<Tovu::ChestRewardPanel>();
        gift = Tovu::BuildGiftUI(uiObj);
        end->giftUI = gift->handle<Tovu::GiftUI>();
        // Collects the screens that exist at this point, so the battle panel and the result screen
        // have to be in place already.
        ui->GetAllScreen();
        coins = Tovu::BuildCoinDisplay(uiObj);
        ui->coinDisplay = coins->handle<Tovu::CoinDisplay>();
        // The coin icon of the bar is handed over here, so the bar has to exist first.
        fx = Tovu::BuildFXConnection(uiObj, coins->gameObject().findChild("CoinIcon"));
        gm = platform::GameObject::Create("GameManager")->AddComponent<Tovu::GameManager>();
        gm->uiManager = ui->handle<Tovu::UIManager>();
        gm->dataManager = data->handle<Tovu::DataManager>();
        ads.start();
        Engine::runFor(7.1);  // the networks count as ready
        // Stops the set-up if the hub is not ready, since the ad tests would then fail for the
        // wrong reason.
        ASSERT_TRUE(ads.hub->isInitSuc);
        ads.hub->currConfig.giftStepShowCircle = {kNet};
        ads.hub->currConfig.giftStepShowRe = {};
        ads.hub->initListGift();
        ads.hub->tGiftShow = 0;
        PlayerPrefsUtil::countPlayNormal(0);
        PlayerPrefsUtil::currentModeGame(0);
        // A static value that outlives the fixture. Without the reset, the test that switches to
        // BACKWARD would affect those after it.
        Tovu::GameManager::GameMode = Tovu::GAMEMODE::NORMAL;
        addCoinSub = Tovu::DataManager::OnAddCoin.subscribe(
            [this](int from, int to, float delay) { addCoins.push_back({from, to, delay}); });
    }
    void TearDown() override {
        // The handler captures this, so it has to go before the fixture does, or a later gold
        // change would call into a dead object.
        Tovu::DataManager::OnAddCoin.unsubscribe(addCoinSub);
        WidgetTest::TearDown();
    }

    // The battle's finish: the screen shown, then the outcome.
    void finish(int level, bool win, float healthLeft, bool deathOnRoad = false) {
        // The level is stored first because the reward and the level label are both worked out
        // from it.
        GameRes::SetLevel(Level_type::Normal, level);
        ui->ShowScreen<EndGame>(ScreenName::ENDGAME)->DisplayResult(win, healthLeft, deathOnRoad);
        // Forgets the requests made by showing the screen, such as the banner. A test about those
        // has to show the screen itself.
        ads.net(kNet).clearCalls();
    }
    int gold() const { return GameRes::getRes(RES_type::GOLD, 0); }
    // Looks at the whole chain of parents, so a button that is active under a hidden panel counts
    // as not shown. A null component counts as not shown too.
    bool shown(const platform::Component* c) const { return c && c->gameObject().activeInHierarchy(); }
    // Both halves matter: the battle panel must be up and the result screen gone.
    bool onNextLevel() const { return battlePanel->gameObject().activeSelf() && !end->gameObject().activeSelf(); }
    void setGold(int value) { GameRes::AddRes(RES_type::GOLD, value - gold(), "test", false, 0, nullptr); }
    // The arrow placed in the centre band, heading right.
    void arrowAt(float x, bool right = true) {
        // Sets the bar's own state directly. The arrow keeps moving from here with each frame that
        // runs.
        end->bonus.get()->currentPoint = x;
        end->bonus.get()->isRight = right;
    }
    int callsWith(const std::string& placement) {
        int n = 0;
        for (const auto& c : ads.net(kNet).calls) n += c.placement == placement;
        return n;
    }

    testsupport::AdsHubScene ads;
    Tovu::UIManager* ui = nullptr;
    Tovu::ScreenUI* battlePanel = nullptr;
    EndGame* end = nullptr;
    Tovu::ChestRewardPanel* room = nullptr;
    Tovu::GiftUI* gift = nullptr;
    Tovu::CoinDisplay* coins = nullptr;
    FXConnection* fx = nullptr;
    Tovu::GameManager* gm = nullptr;
    std::vector<std::tuple<int, int, float>> addCoins;
    platform::SubscriptionId addCoinSub = 0;
};

TEST_F(EndGameTest, TheRewardOfAWonAndALostLevel) {
    struct Case {
        const char* name;
        int level;
        bool win;
        float healthLeft;
        int reward;
        const char* label;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The rows fit 100 + 200 × level for a win, and for a loss (100 + 100 × level) times the share
    // of enemy health removed, kept between 0 and 1. At level 4 with a quarter left that is 500 ×
    // 0.75 = 375. A win ignores the health, so level 60 pays 12100 with 0.3 left.
    const Case cases[] = {
        {"win at 1", 1, true, 0, 300, "300"},
        {"win at 60", 60, true, 0.3f, 12100, "12K"},
        {"loss at 4, a quarter left", 4, false, 0.25f, 375, "375"},
        {"loss at full health", 4, false, 1, 0, "0"},
        {"loss, every enemy down", 2, false, 0, 300, "300"},
        // Health over the total, or below nothing, never pays more than the base or less than nothing.
        {"loss, more health than the total", 3, false, 1.8f, 0, "0"},
        {"loss, overkill", 3, false, -2.5f, 400, "400"},
        {"loss, not a number", 3, false, nan, 0, "0"},
        {"loss, infinite overkill", 3, false, -inf, 400, "400"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        finish(c.level, c.win, c.healthLeft);
        EXPECT_EQ(end->RewardCoin(), c.reward);
        EXPECT_EQ(end->title.get()->sprite, end->titleSprs[c.win ? 0 : 1]);
        EXPECT_TRUE(shown(end->totalCoinTxt.get()));
        EXPECT_TRUE(end->endPanel.get()->activeSelf());
        EXPECT_FALSE(end->deathPanel.get()->activeSelf());
        EXPECT_FALSE(shown(end->continueBtn.get()));
        // The label names the level just played, even though a win has already moved the stored
        // level on.
        EXPECT_EQ(end->levelText.get()->text, "Level " + std::to_string(c.level));
        // Leaves time for the total to count up, after which the label shows its final short form.
        Engine::runFor(0.6);
        EXPECT_EQ(end->totalCoinTxt.get()->text, c.label);
        EXPECT_EQ(GameRes::GetLevel(Level_type::Normal), c.win ? c.level + 1 : c.level);
    }
}

TEST_F(EndGameTest, AWinRaisesTheLevelClearsTheKeyFlagAndCountsTowardsTheBackwardMode) {
    Tovu::DataManager::checkKeyAte(1);
    Tovu::DataManager::KeyGift(2);
    finish(5, false, 0.5f);
    // The flag is cleared by a win only, so a retry after a loss still knows that the course key
    // was taken.
    EXPECT_EQ(Tovu::DataManager::checkKeyAte(), 1);  // a loss keeps everything
    EXPECT_EQ(PlayerPrefsUtil::countPlayNormal(), 0);

    finish(5, true, 0);
    EXPECT_EQ(Tovu::DataManager::checkKeyAte(), 0);
    // The count stays at 2 because the flag was set when this level was won, so the win brought no
    // key of its own.
    EXPECT_EQ(Tovu::DataManager::KeyGift(), 2);
    EXPECT_EQ(GameRes::GetLevel(Level_type::Normal), 6);
    finish(6, true, 0);
    EXPECT_EQ(PlayerPrefsUtil::countPlayNormal(), 2);
    EXPECT_EQ(PlayerPrefsUtil::currentModeGame(), 0);
    // The third win in a row fills the counter: it returns to 0 and the stored mode changes to 1.
    finish(7, true, 0);
    EXPECT_EQ(PlayerPrefsUtil::countPlayNormal(), 0);
    EXPECT_EQ(PlayerPrefsUtil::currentModeGame(), 1);

    // A backward level raises both levels and goes back to the normal mode.
    Tovu::GameManager::GameMode = Tovu::GAMEMODE::BACKWARD;
    // Read beforehand, as the test depends only on the rise by one and not on where this level
    // starts.
    const int backward = GameRes::GetLevel(Level_type::Backward);
    finish(8, true, 0);
    EXPECT_EQ(GameRes::GetLevel(Level_type::Backward), backward + 1);
    EXPECT_EQ(GameRes::GetLevel(Level_type::Normal), 9);
    EXPECT_EQ(PlayerPrefsUtil::currentModeGame(), 0);
    EXPECT_EQ(PlayerPrefsUtil::countPlayNormal(), 0);
}

TEST_F(EndGameTest, ShowingAsksTheBannerAtOnceTheInterstitialAfterASecondAndSkipAfterThree) {
    GameRes::SetLevel(Level_type::Normal, 3);
    ads.net(kNet).clearCalls();
    // finish() is not used here because it would clear the banner request that this test counts.
    ui->ShowScreen<EndGame>(ScreenName::ENDGAME)->DisplayResult(true, 0, false);
    EXPECT_FALSE(shown(coins));
    EXPECT_FLOAT_EQ(end->canvasGroup.get()->alpha, 0);
    EXPECT_GT(callsWith("rect_end_game"), 0);
    EXPECT_EQ(callsWith("full_endgame"), 0);
    Engine::runFor(0.9);
    EXPECT_EQ(callsWith("full_endgame"), 0);
    // The sum is now 1.1 s. Sampling at 0.9 and 1.1 brackets the one second, as 2.9 and 3.1 do
    // below for Skip.
    Engine::runFor(0.2);
    EXPECT_GT(callsWith("full_endgame"), 0);
    EXPECT_FLOAT_EQ(end->canvasGroup.get()->alpha, 1);
    Engine::runFor(1.8);
    EXPECT_FALSE(shown(end->skipBtn.get()));
    Engine::runFor(0.2);
    EXPECT_TRUE(shown(end->skipBtn.get()));
}

TEST_F(EndGameTest, SkipPaysTheRewardWithACoinBurstAndCreatesTheNextLevelLater) {
    setGold(1000);
    finish(1, true, 0);
    // Skip appears after three seconds, so it can't be pressed before this wait.
    Engine::runFor(3.1);
    // Kept for comparison, because the banner may have been hidden before and only a new call
    // counts.
    const int hides = ads.net(kNet).count("hideRectBanner");
    press(end->skipBtn.get());
    EXPECT_FALSE(shown(end->skipBtn.get()));
    EXPECT_FALSE(end->bonus.get()->active);
    EXPECT_EQ(gold(), 1300);
    ASSERT_EQ(addCoins.size(), 1u);
    // Old balance, new balance and the delay before labels start to count. The gold itself is
    // stored at the press, as the check above shows.
    EXPECT_EQ(addCoins[0], std::make_tuple(1000, 1300, 1.6f));
    EXPECT_GT(ads.net(kNet).count("hideRectBanner"), hides);
    EXPECT_EQ(fx->gameObject().children().size(), 3u);  // the two templates and one burst
    // The next level comes between 2.4 and 2.7 s after the press, late enough for the coins to
    // land and the label to finish.
    Engine::runFor(2.4);
    EXPECT_FALSE(onNextLevel());
    EXPECT_EQ(end->coinText.get()->text, "1300");  // counted 1.6 s after the payment
    Engine::runFor(0.3);
    EXPECT_TRUE(onNextLevel());
    EXPECT_TRUE(shown(coins));
}

TEST_F(EndGameTest, TheBonusBarBands) {
    struct Case {
        float at;
        bool right;
        int multiplier;
        float after;  // the arrow after one frame
        bool rightAfter;
    };
    const float dt = 1.0f / 60;
    // Near the centre the arrow moves 500 units a second and in the outer bands 250, so one frame
    // is about 8.33 or 4.17 units. From 279 heading right it reaches 283.17, past 280, and turns
    // back. From 200 heading left it stays inside and keeps its direction.
    const Case cases[] = {
        {0, true, 5, 500 * dt, true},      {40, true, 5, 40 + 500 * dt, true},
        {-40, false, 5, -40 - 500 * dt, false}, {120, true, 4, 120 + 250 * dt, true},
        {200, false, 3, 200 - 250 * dt, false}, {280, true, 2, 280 + 250 * dt, false},
        {-280, false, 2, -280 - 250 * dt, true}, {279, true, 2, 279 + 250 * dt, false},
        {500, true, 2, 500 + 250 * dt, false},  // beyond the bands: as before
    };
    finish(1, true, 0);
    UIBonus* bonus = end->bonus.get();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        // Each row sets position and direction anew, so no row depends on where the last one left
        // the arrow.
        arrowAt(c.at, c.right);
        Engine::step();
        // The multiplier belongs to the position before the move: 279 and 280 both give 2,
        // whatever the arrow does in that frame.
        EXPECT_EQ(bonus->xPoin, c.multiplier);
        EXPECT_NEAR(bonus->currentPoint, c.after, 1e-3);
        EXPECT_NEAR(bonus->arrow.get()->transform().localPosition().x, c.after, 1e-3);
        EXPECT_EQ(bonus->isRight, c.rightAfter);
        // 300 is the reward for winning level 1, so the centre band offers 1500.
        EXPECT_EQ(bonus->currentCoin, 300 * c.multiplier);
        EXPECT_EQ(bonus->moneyBonusText.get()->text, "+ " + std::to_string(300 * c.multiplier));
    }
}

class EndGameBonusTest : public EndGameTest {};

TEST_F(EndGameBonusTest, ARewardedBonusPaysTheMultiplierWhenTheRewardArrives) {
    setGold(0);
    finish(1, true, 0);
    arrowAt(0);
    ads.net(kNet).setLoaded(ScriptedNetwork::Kind::Gift, kGiftPl);
    Engine::step();
    press(end->bonus.get()->button.get());
    // One press makes exactly one request, under the placement that was loaded.
    EXPECT_EQ(ads.net(kNet).placementsOf("showGift"), std::vector<std::string>{kGiftPl});
    Engine::runFor(3.0);  // the ad runs its course: shown, rewarded, closed
    EXPECT_TRUE(end->isWatchAd);
    EXPECT_FALSE(end->bonus.get()->active);
    EXPECT_FALSE(shown(end->bonus.get()->button.get()));
    // From here on RewardCoin includes the multiplier, so the final amount has to be read and
    // can't be known in advance.
    const int bonus = end->RewardCoin();
    EXPECT_GE(bonus, 600);  // the arrow moved on while the ad ran
    // With the minimum of 600 this allows whole multiples of the base reward from twofold upwards.
    EXPECT_EQ(bonus % 300, 0);
    EXPECT_TRUE(shown(end->continueBtn.get()));
    EXPECT_FALSE(shown(end->skipBtn.get()));
    EXPECT_EQ(effectNames(), std::vector<std::string>{"collect_coin"});
    Engine::runFor(1.0);
    EXPECT_FALSE(shown(end->skipBtn.get()));  // the skip routine leaves Skip hidden
    EXPECT_EQ(gold(), 0);                      // nothing paid before Continue

    press(end->continueBtn.get());
    // Continue pays exactly the amount announced after the ad, so the arrow no longer changes it.
    EXPECT_EQ(gold(), bonus);
    Engine::runFor(2.5);
    EXPECT_FALSE(onNextLevel());
    Engine::runFor(0.2);
    EXPECT_TRUE(onNextLevel());
}

TEST_F(EndGameBonusTest, AnyOtherAdOutcomePaysNothingAndLeavesSkip) {
    for (const NoReward& c : noRewardCases()) {
        SCOPED_TRACE(c.name);
        finish(2, true, 0);
        // Each case arranges a different ad outcome without a reward on the same network. It runs
        // after finish(), which would wipe the call log.
        c.setup(ads.net(kNet), kGiftPl);
        ads.hub->tGiftShow = 0;
        press(end->bonus.get()->button.get());
        // Long enough for the ad to end and for the three seconds before Skip to pass.
        Engine::runFor(3.5);
        EXPECT_FALSE(end->isWatchAd);
        // The plain reward for winning level 2, 100 + 200 × 2, with no multiplier.
        EXPECT_EQ(end->RewardCoin(), 500);
        EXPECT_TRUE(end->bonus.get()->active);
        EXPECT_TRUE(shown(end->skipBtn.get()));
        EXPECT_FALSE(shown(end->continueBtn.get()));
        EXPECT_TRUE(effectNames().empty());
    }
}

TEST_F(EndGameTest, ADeathOnTheRoadPaysNothingAndContinueMovesOnAtTheNextFrame) {
    setGold(50);
    // With no enemy health left an ordinary loss at level 3 would pay 400. The road flag overrides
    // that and leaves nothing.
    finish(3, false, 0, true);
    EXPECT_EQ(end->RewardCoin(), 0);
    EXPECT_FALSE(shown(end->totalCoinTxt.get()));
    EXPECT_TRUE(end->deathPanel.get()->activeSelf());
    EXPECT_FALSE(end->endPanel.get()->activeSelf());
    ASSERT_TRUE(shown(end->continueBtn.get()));
    press(end->continueBtn.get());
    // No gold event at all, unlike Skip with a reward of zero, which still announces one.
    EXPECT_TRUE(addCoins.empty());
    // The press alone does not switch screens. The change comes with the frames that follow.
    EXPECT_FALSE(onNextLevel());
    Engine::runFrames(2);
    EXPECT_TRUE(onNextLevel());
    EXPECT_EQ(gold(), 50);
}

TEST_F(EndGameTest, SkipWithNoRewardStillPays) {
    setGold(10);
    // Full enemy health makes the reward of this loss zero.
    finish(4, false, 1);
    Engine::runFor(3.1);
    press(end->skipBtn.get());
    ASSERT_EQ(addCoins.size(), 1u);
    // The balance is the same before and after, yet the event is sent. The way on has to work from
    // an empty payment too.
    EXPECT_EQ(addCoins[0], std::make_tuple(10, 10, 1.6f));
    Engine::runFor(2.7);
    EXPECT_TRUE(onNextLevel());
}

TEST_F(EndGameTest, TheScreensBalanceFollowsEveryGoldChange) {
    setGold(2000);
    end->Initialize(ui);
    EXPECT_EQ(end->coinText.get()->text, "2000");
    data->AddCoin(9000, 0.5f, "test");
    // Still inside the 0.5 s delay, so the label has to show the old balance although the new one
    // is stored.
    Engine::runFor(0.4);
    EXPECT_EQ(end->coinText.get()->text, "2000");
    Engine::runFor(0.7);
    // 11000 is shown in thousands, whereas 2000 above was short enough for full digits.
    EXPECT_EQ(end->coinText.get()->text, "11K");
}

TEST_F(EndGameTest, AWonLevelBringsItsKeyUnlessItsCourseKeyWasTaken) {
    struct Case {
        const char* name;
        bool win;
        int courseKey;  // checkKeyAte before the result
        int held;
        int after;
    };
    // Only the first row gains a key. The flag blocks it in the second, three is the upper limit
    // in the third, and a loss never brings one.
    const Case cases[] = {
        {"won, no course key", true, 0, 1, 2},
        {"won, course key taken", true, 1, 1, 1},
        {"won with three keys", true, 0, 3, 3},
        {"lost", false, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each row, because a win clears the flag and changes the count for the row
        // after it.
        Tovu::DataManager::checkKeyAte(c.courseKey);
        Tovu::DataManager::KeyGift(c.held);
        finish(4, c.win, 0.5f);
        Engine::runFor(1.5);  // the key's flight into its slot
        EXPECT_EQ(Tovu::DataManager::KeyGift(), c.after);
    }
}

TEST_F(EndGameTest, ThreeKeysOpenTheChestRoomInsteadOfTheNextLevel) {
    struct Case {
        const char* name;
        bool deathOnRoad;  // Continue is the way on; otherwise Skip
    };
    const Case cases[] = {{"through Skip", false}, {"through Continue", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setGold(100);
        Tovu::DataManager::KeyGift(3);
        finish(2, false, 0.5f, c.deathOnRoad);
        // Both ways wait the same time, though only Skip needs it. After a death on the road
        // Continue is there at once.
        Engine::runFor(3.1);
        const int hides = ads.net(kNet).count("hideRectBanner");
        press(c.deathOnRoad ? end->continueBtn.get() : end->skipBtn.get());
        EXPECT_TRUE(room->gameObject().activeInHierarchy());
        // The three stored keys move into the room: the store drops to 0 and the room's own count
        // starts at 3.
        EXPECT_EQ(Tovu::DataManager::KeyGift(), 0);
        EXPECT_EQ(room->currentkey, 3);
        EXPECT_TRUE(shown(coins));
        EXPECT_GT(ads.net(kNet).count("hideRectBanner"), hides);
        // Half of the 300 for a loss at level 2 is 150, which makes 250. The death on the road
        // adds nothing to the 100.
        EXPECT_EQ(gold(), c.deathOnRoad ? 100 : 250);  // the result's reward is paid all the same
        // Well past the 2.7 s after which Skip would otherwise have moved on, so a timer still
        // running would be noticed.
        Engine::runFor(5.0);
        EXPECT_FALSE(onNextLevel());  // the room leads on, not the result screen

        // Three chests, then Continue: the next level, with every prize paid.
        for (int i = 0; i < 3; ++i) {
            auto* chest = room->chestHolder.get()->children()[std::size_t(i)]->GetComponent<Tovu::ChestOpenButton>();
            chest->OnPointerClick(platform::PointerEventData{});
        }
        Engine::runFor(2.0);
        ASSERT_TRUE(shown(room->continueButton.get()));
        press(room->continueButton.get());
        // Leaving the room switches to the next level within two frames, without the long wait
        // that follows Skip.
        Engine::runFrames(2);
        EXPECT_TRUE(onNextLevel());
        EXPECT_FALSE(room->gameObject().activeInHierarchy());

        // The next result screen opens with the room hidden.
        finish(3, false, 0.5f);
        // The room is a child of the result screen, so it would come back with it had it not been
        // switched off itself.
        EXPECT_FALSE(room->gameObject().activeInHierarchy());
        Engine::runFor(3.1);
        // No key is held now, since the room took all three and a loss brings none, so the same
        // button leads to the next level this time.
        press(end->skipBtn.get());
        EXPECT_FALSE(room->gameObject().activeInHierarchy());
        Engine::runFor(2.7);
        EXPECT_TRUE(onNextLevel());
    }
}

}  // namespace
