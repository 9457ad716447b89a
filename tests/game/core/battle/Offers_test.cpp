// The preparation's two offers on a battle level: the supply coin walking
// behind the grids and the air support circling with its fighter, their taps,
// the drop onto the first empty tile and the fight start; and both offers
// played through the battle screen to their rewarded ads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "BattleScreenScene.h"
#include "foundation/GameRes.h"
#include "foundation/PlayerPrefsUtil.h"
#include "game/core/battle/AirSupport.h"
#include "game/core/battle/SupplyCoin.h"
#include "game/core/screens/Reinforcements.h"
#include "host/Host.h"

namespace {

using davazi::sdk::GameRes;
using davazi::sdk::Level_type;
using davazi::sdk::PlayerPrefsUtil;
using host::Engine;
using platform::Vector3;
using Tovu::AICharacter;
using Tovu::AirSupport;
using Tovu::ChessType;
using Tovu::SupplyCoin;

// The battle screen and the ads hub are there: a tap opens the offer, and only the ad's reward grants it.
class OffersTest : public battletest::BattleScreenTest {
protected:
    SupplyCoin* supply() const { return battle->supplyCoin.get(); }
    AirSupport* air() const { return battle->airSupport.get(); }
    // Calls the click handler directly, without the pointer or the camera, so a hidden carrier can
    // be tapped too.
    static void tap(platform::Component* c) { c->OnPointerClick(platform::PointerEventData{}); }
    // The assertion inside leaves just this helper: a missing button fails the test, but the
    // caller carries on.
    static void press(platform::ui::Button* b) {
        ASSERT_NE(b, nullptr);
        b->OnPointerClick(platform::PointerEventData{});
    }
    static int gold() { return GameRes::getRes(davazi::sdk::RES_type::GOLD, 0); }
    // One ally on tile 0 against one enemy after two losses: the plane patrols with its fighter.
    AICharacter* prepareAfterTwoLosses() {
        // The ally takes tile 0 so that tile 1 is the first empty one, where the support is
        // expected to land. The loss count must be set before Prepare(), which decides on the
        // offers. The result can be null when no support was made, so callers assert it first.
        ally(1, ChessType::MELEE, 0);
        enemy(1, ChessType::MELEE, 2);
        PlayerPrefsUtil::countLose(2);
        Prepare();
        return battle->characterSupport();
    }
};

TEST_F(OffersTest, BelowLevelSixNoCarrierIsShownAndTheCounterIsKept) {
    GameRes::SetLevel(Level_type::Normal, 5);
    // The same counter brings the coin out at level 6 in the next test, so here the level alone
    // holds it back.
    PlayerPrefsUtil::countShowSupply(3);
    PlayerPrefsUtil::countLose(0);
    Prepare();
    EXPECT_FALSE(supply()->gameObject().activeSelf());
    EXPECT_EQ(PlayerPrefsUtil::countShowSupply(), 3);
}

TEST_F(OffersTest, TheSupplyCoinWalksToAndFroFromLevelSixAndATapHidesIt) {
    GameRes::SetLevel(Level_type::Normal, 6);
    PlayerPrefsUtil::countShowSupply(3);
    PlayerPrefsUtil::countLose(0);
    Prepare();
    ASSERT_TRUE(supply()->gameObject().activeSelf());
    // Showing the coin uses the counter up, and with no losses the plane stays away.
    EXPECT_EQ(PlayerPrefsUtil::countShowSupply(), 0);
    EXPECT_FALSE(air()->gameObject().activeSelf());
    // The first leg runs from -15 to 20 in 10 s, the next back to -20 in 10 s.
    EXPECT_NEAR(supply()->transform().localPosition().x, -15, 0.5);
    Engine::runFor(5.0);
    // The first leg covers 35 units in 10 s, so after 5 s the coin is at -15 + 17.5 = 2.5. Ten
    // seconds later it is 5 s into the way back, 40 units in 10 s, and at 20 - 20 = 0. The
    // tolerance takes in the frames that Prepare() has already run.
    EXPECT_NEAR(supply()->transform().localPosition().x, 2.5, 0.5);
    Engine::runFor(10.0);
    EXPECT_NEAR(supply()->transform().localPosition().x, 0, 0.5);
    EXPECT_TRUE(supply()->active);
    tap(supply());
    EXPECT_FALSE(supply()->active);
    EXPECT_FALSE(supply()->gameObject().activeSelf());
    // A second tap on the hidden carrier does nothing.
    tap(supply());
    EXPECT_FALSE(supply()->gameObject().activeSelf());
}

TEST_F(OffersTest, AtFightStartTheCarrierWalksOutAndHides) {
    GameRes::SetLevel(Level_type::Normal, 8);
    PlayerPrefsUtil::countShowSupply(4);
    PlayerPrefsUtil::countLose(1);
    ally(1, ChessType::MELEE, 0);
    enemy(1, ChessType::MELEE, 2);
    Prepare();
    ASSERT_TRUE(supply()->gameObject().activeSelf());
    battle->StartBattle();
    // The flag falls at once, but the object stays in view for the walk out: it is still shown
    // after 5 s and gone by 11 s.
    EXPECT_FALSE(supply()->active);
    Engine::runFor(5.0);
    EXPECT_TRUE(supply()->gameObject().activeSelf());
    Engine::runFor(6.0);
    EXPECT_FALSE(supply()->gameObject().activeSelf());
}

TEST(SupplyRewardTest, TheDearerPricePlusRTimesItTruncated) {
    struct Case {
        int melee, ranger;
        float r;
        int reward;
    };
    // The dearer of the two prices counts: 400 + 1.5 * 400 = 1000, and 250 + 1.0 * 250 = 500. For
    // 333 the sum 333 + 998.667 is cut to 1331, not rounded to 1332. The last case would reach
    // 8,000,000,000 and is held at the largest int instead of overflowing.
    for (const Case c : {Case{400, 350, 1.5f, 1000}, Case{100, 250, 1.0f, 500}, Case{333, 10, 2.999f, 1331},
                         Case{0, 0, 2.0f, 0}, Case{2'000'000'000, 1, 3.0f, 2'147'483'647}}) {
        SCOPED_TRACE(c.melee);
        EXPECT_EQ(SupplyCoin::RewardFor(c.melee, c.ranger, c.r), c.reward);
    }
}

TEST_F(OffersTest, AfterTwoLossesThePlaneCarriesTheSupportAndDropsItOnTheFirstEmptyTile) {
    AICharacter* special = prepareAfterTwoLosses();
    ASSERT_NE(special, nullptr);
    ASSERT_TRUE(air()->gameObject().activeSelf());
    EXPECT_TRUE(air()->isActive);
    // While it is carried, the fighter is a child of the plane and moves with it.
    EXPECT_EQ(special->transform().parent(), &air()->transform());
    const Vector3 start = air()->transform().position();
    Engine::runFor(3.0);
    EXPECT_GT((air()->transform().position() - start).magnitude(), 1.0f);  // patrolling

    // Grants the support directly, without the popup or an ad.
    battle->AcceptSupport();
    EXPECT_TRUE(battle->hasCallSupport);
    // Accepting replaces the fighter's level with -1, so the level it was offered with can no
    // longer be read from it.
    EXPECT_EQ(special->level, -1);
    // The tile is taken as soon as the support is accepted, while the fighter is still in the air;
    // complete reports the landing later.
    EXPECT_EQ(on(1), special);
    EXPECT_EQ(special->index, 1);
    const Vector3 tile = allyTile(1)->transform().position();
    ASSERT_TRUE(Engine::runUntil([&] { return air()->complete; }, 20));
    EXPECT_NEAR((special->transform().position() - tile).magnitude(), 0, 0.05);

    battle->StartBattle();
    // The dropped fighter must join the fight like the pieces placed before it.
    const auto& fighters = battle->allyFighter;
    EXPECT_NE(std::find(fighters.begin(), fighters.end(), special), fighters.end());
}

TEST_F(OffersTest, AFightStartedWhileTheFighterFallsSnapsItToItsTile) {
    AICharacter* special = prepareAfterTwoLosses();
    ASSERT_NE(special, nullptr);
    battle->AcceptSupport();
    const Vector3 tile = allyTile(1)->transform().position();
    // Falling: below the plane's height, not yet on the tile.
    ASSERT_TRUE(Engine::runUntil([&] { return special->transform().parent() != &air()->transform(); }, 20));
    Engine::runFor(0.3);
    // Makes sure the fall is still under way; otherwise the snap below would prove nothing.
    ASSERT_FALSE(air()->complete);
    battle->StartBattle();
    // No frame runs between the fight start and this check, so StartBattle() itself has to put the
    // fighter on its tile.
    EXPECT_NEAR((special->transform().position() - tile).magnitude(), 0, 0.05);
    EXPECT_FALSE(air()->gameObject().activeSelf());
    const auto& fighters = battle->allyFighter;
    EXPECT_NE(std::find(fighters.begin(), fighters.end(), special), fighters.end());
}

TEST_F(OffersTest, ADeclinedPlaneLeavesAtFightStartAndATapOnAFullGridDoesNothing) {
    // Fills the whole allied grid, melee on even tiles and rangers on odd ones, so that no tile is
    // left for a support.
    for (int i = 0; i < int(battle->gridAlly().size()); ++i) ally(1, i % 2 ? ChessType::RANGER : ChessType::MELEE, i);
    enemy(1, ChessType::MELEE, 2);
    PlayerPrefsUtil::countLose(2);
    Prepare();
    // No free tile: no plane, the loss count stays for the next battle.
    EXPECT_FALSE(air()->gameObject().activeSelf());
    EXPECT_EQ(PlayerPrefsUtil::countLose(), 2);
    // Set by hand, since no plane was sent out; the fight start must clear it again.
    air()->isActive = true;
    tap(air());  // no battle screen offer without a free tile (and none wired here)
    battle->StartBattle();
    EXPECT_FALSE(air()->isActive);
}

TEST(AirSupportFlightTest, TheFlightTimeIsTheHorizontalDistanceOverTheSpeed) {
    AirSupport a;
    struct Case {
        Vector3 from, to;
        float seconds;
    };
    // The expected times follow from a default speed of 10 units a second, with the height of 16
    // left out. The third case covers 30 and 40 along the two axes, a distance of 50, and takes 5
    // s; the last one moves straight down and takes none.
    for (const Case c : {Case{{0, 16, 0}, {30, 0, 0}, 3}, Case{{5, 16, 0}, {5, 0, 20}, 2},
                         Case{{0, 16, 0}, {30, 0, 40}, 5}, Case{{1, 16, 1}, {1, 0, 1}, 0}}) {
        EXPECT_FLOAT_EQ(a.FlightTime(c.from, c.to), c.seconds);
    }
    // A speed of zero gives a time of 0 instead of a division by zero.
    a.speed = 0;
    EXPECT_FLOAT_EQ(a.FlightTime({0, 0, 0}, {10, 0, 0}), 0);
}

TEST_F(OffersTest, TappingTheWalkingSupplyCoinOpensTheSupplyPanelWhichPaysOnlyOnItsReward) {
    GameRes::SetLevel(Level_type::Normal, 6);
    PlayerPrefsUtil::countShowSupply(3);
    PlayerPrefsUtil::countLose(0);
    Prepare();
    ASSERT_TRUE(supply()->active);
    Engine::runFor(2.0);
    EXPECT_FALSE(shown(panel->supplyPanel.get()));
    tap(supply());
    EXPECT_FALSE(supply()->gameObject().activeSelf());
    ASSERT_TRUE(shown(panel->supplyPanel.get()));
    // Read while the panel is open and before any ad runs, so the final payment is compared with
    // the amount that was offered.
    const int offer = panel->rewardSupplyCoin();
    EXPECT_GT(offer, 0);
    const int before = gold();

    // An ad that ends without its reward must leave the panel open and the gold untouched. The
    // cases share one panel, so each needs it still open from the one before.
    for (const NoReward& c : noRewardCases()) {
        SCOPED_TRACE(c.name);
        // The network must be scripted before the press, because the press is what asks for the
        // ad.
        readyNoReward(c, "supply_coin");
        press(panel->collectSupplyBtn.get());
        Engine::runFor(8.0);
        EXPECT_TRUE(shown(panel->supplyPanel.get()));
        EXPECT_EQ(gold(), before);
    }
    readyAd("supply_coin");
    press(panel->collectSupplyBtn.get());
    EXPECT_EQ(ads.net(kNet).placementsOf("showGift").back(), "gift_supply_coin");
    Engine::runFor(3.0);
    EXPECT_FALSE(shown(panel->supplyPanel.get()));
    // Exactly one payment: gold granted late by one of the failed ads, or granted twice, would
    // break the equality.
    EXPECT_EQ(gold(), before + offer);
}

TEST_F(OffersTest, TappingThePatrollingPlaneOffersTheFighterWhichOnlyTheRewardDropsOntoTheFirstEmptyTile) {
    AICharacter* special = prepareAfterTwoLosses();
    ASSERT_NE(special, nullptr);
    Engine::runFor(2.0);
    Tovu::Reinforcements* popup = panel->reinforcements.get();
    EXPECT_FALSE(shown(&popup->gameObject()));
    tap(air());
    ASSERT_TRUE(shown(&popup->gameObject()));
    // Pictures are listed from level 1, so a level 1 fighter shows entry 0. This has to be checked
    // before acceptance, which changes the level.
    EXPECT_EQ(popup->icon->sprite, popup->avatar.at(std::size_t(special->level - 1)));

    for (const NoReward& c : noRewardCases()) {
        SCOPED_TRACE(c.name);
        readyNoReward(c, "call_support");
        press(popup->callHelp.get());
        Engine::runFor(8.0);
        EXPECT_TRUE(shown(&popup->gameObject()));
        EXPECT_FALSE(battle->hasCallSupport);
        // Without the reward the first empty tile stays empty and the fighter stays on the plane,
        // so the same offer can be tried again.
        EXPECT_EQ(on(1), nullptr);
        EXPECT_EQ(special->transform().parent(), &air()->transform());
    }
    readyAd("call_support");
    press(popup->callHelp.get());
    EXPECT_EQ(ads.net(kNet).placementsOf("showGift").back(), "gift_call_support");
    // The reward comes some frames after the press; the tile is taken then, and the landing is
    // awaited separately.
    ASSERT_TRUE(Engine::runUntil([&] { return battle->hasCallSupport; }, 5));
    EXPECT_FALSE(shown(&popup->gameObject()));
    EXPECT_EQ(on(1), special);
    ASSERT_TRUE(Engine::runUntil([&] { return air()->complete; }, 20));
    EXPECT_NEAR((special->transform().position() - allyTile(1)->transform().position()).magnitude(), 0, 0.05);
}

}  // namespace
