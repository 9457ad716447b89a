// The battle screen over a real battle: buying pieces for gold or a rewarded
// "GetChess" (granted only on AD_REWARD_OK), the stored pieces and their
// summons, the start button, the supply and air-support offers (played to
// their ads in the battle's offer tests), the health bars, the once-per-battle
// set-up (level label, buy hint, first battle), the piece catalogue and the
// unlock card.
#include "game/core/screens/BattlePanel.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../battle/BattleScreenScene.h"
#include "foundation/GameRes.h"
#include "foundation/PlayerPrefsUtil.h"
#include "game/core/battle/BattleLinks.h"
#include "game/core/fighter/FillBar.h"
#include "game/core/flow/GameManager.h"
#include "game/core/screens/AllyInventory.h"
#include "game/core/screens/BattleTutorial.h"
#include "game/core/screens/BuyAllyButton.h"
#include "game/core/screens/ChessInfoCtrl.h"
#include "game/core/screens/UnlockCard.h"
#include "game/core/screens/Reinforcements.h"
#include "platform/PlayerPrefs.h"

namespace {

using davazi::sdk::GameRes;
using davazi::sdk::Level_type;
using davazi::sdk::PlayerPrefsUtil;
using davazi::sdk::RES_type;
using host::Engine;
using Tovu::BuyAllyButton;
using Tovu::ChessStats;
using Tovu::ChessType;

// The assertion leaves this helper, not the calling test: a null button is reported as a failure,
// and the test then goes on without the click.
void press(platform::ui::Button* b) {
    ASSERT_NE(b, nullptr);
    b->OnPointerClick(platform::PointerEventData{});
}

int gold() { return GameRes::getRes(RES_type::GOLD, 0); }
// Reaches the wanted balance by adding the difference, so going from 30 to 100 adds 70 and going
// from 130 to 100 takes 30 away. Tests that check the price display call UpdateDisplay afterwards.
void setGold(int value) { GameRes::AddRes(RES_type::GOLD, value - gold(), "test", false, 0, nullptr); }

class BattlePanelTest : public battletest::BattleScreenTest {
protected:
    void SetUp() override {
        BattleScreenTest::SetUp();
        // InitBattle shows the hint at counter 1 and not at 0 or 2, as the cases of the buy hint
        // test show, so 5 keeps it and its gold gift out of the other tests.
        PlayerPrefsUtil::countShowTutorial(5);  // no buy hint unless a test asks
    }
    // The panel holds a list of melee buttons but a single ranger button. The first melee button
    // stands for the list here.
    BuyAllyButton* melee() const { return panel->buyMeleeBtn.front().get(); }
    BuyAllyButton* ranger() const { return panel->buyRangerBtn.get(); }
    int piecesOnGrid() const {
        int n = 0;
        for (auto& t : battle->gridAlly())
            if (t->character.get()) ++n;
        return n;
    }
    // Used-up summon buttons stay in listButton and are switched off, so the tests have to filter
    // by activity. The order of the list is kept.
    std::vector<Tovu::SummonAllyButton*> visibleSummons() const {
        std::vector<Tovu::SummonAllyButton*> out;
        for (auto& h : panel->allyInventory->listButton)
            if (auto* b = h.get(); b && b->gameObject().activeSelf()) out.push_back(b);
        return out;
    }
    // Puts level 1 rangers on the free tiles only, so pieces a test placed or summoned before stay
    // where they are.
    void fillGrid() {
        for (int i = 0; i < int(battle->gridAlly().size()); ++i)
            if (!on(i)) ally(1, ChessType::RANGER, i);
    }
};

TEST_F(BattlePanelTest, GoldEqualToThePriceBuysWithGoldAndRaisesThePrice) {
    Prepare();
    // Starts at 0 so that the 99 checked below can come only from the purchase.
    PlayerPrefsUtil::countShowTutorial(0);
    const int price = dataManager->GetPriceChess(ChessType::MELEE);
    // The exact price is the edge: a strict comparison would show the ad here.
    setGold(price);
    panel->UpdateDisplay();
    EXPECT_FALSE(melee()->adsDisplay->activeSelf());
    EXPECT_FLOAT_EQ(melee()->buyDisplay->alpha, 1.0f);
    EXPECT_EQ(melee()->textPrice->text, std::to_string(price));

    press(melee()->button.get());
    EXPECT_EQ(gold(), 0);
    EXPECT_EQ(piecesOnGrid(), 1);
    EXPECT_EQ(on(0)->chessType, ChessType::MELEE);
    EXPECT_EQ(on(0)->level, 1);
    EXPECT_GT(dataManager->GetPriceChess(ChessType::MELEE), price);
    // Both kinds cost the same on a fresh save, so the ranger price still equals the old melee
    // price when buying melee raises its own price alone.
    EXPECT_EQ(dataManager->GetPriceChess(ChessType::RANGER), price);
    EXPECT_EQ(PlayerPrefsUtil::countShowTutorial(), 99);  // a later loss no longer brings the buy hint
    EXPECT_TRUE(melee()->adsDisplay->activeSelf());      // the display followed: gold is short now
    // No rewarded ad was requested on the way: the gold path and the ad path exclude each other.
    EXPECT_TRUE(ads.net(kNet).placementsOf("showGift").empty());
}

TEST_F(BattlePanelTest, GoldOneShortBuysThroughARewardedAdOnlyOnItsReward) {
    Prepare();
    PlayerPrefsUtil::countShowTutorial(0);
    const int price = dataManager->GetPriceChess(ChessType::RANGER);
    // One coin short is enough to switch the button from its price display to its ad display.
    setGold(price - 1);
    panel->UpdateDisplay();
    EXPECT_TRUE(ranger()->adsDisplay->activeSelf());
    EXPECT_FLOAT_EQ(ranger()->buyDisplay->alpha, 0.0f);

    // Goes through the ways an ad can end without a reward. The 8 seconds give the ad time to
    // finish, so a late grant would show up as a piece on the grid.
    for (const NoReward& c : noRewardCases()) {
        SCOPED_TRACE(c.name);
        readyNoReward(c, "GetChess");
        press(ranger()->button.get());
        Engine::runFor(8.0);
        EXPECT_EQ(piecesOnGrid(), 0);
        EXPECT_EQ(gold(), price - 1);
    }

    // The same button, still one coin short, now gets a rewarding ad. The refused tries before it
    // must not have blocked the button.
    readyAd("GetChess");
    press(ranger()->button.get());
    EXPECT_EQ(ads.net(kNet).placementsOf("showGift").back(), "gift_GetChess");
    Engine::runFor(3.0);
    ASSERT_EQ(piecesOnGrid(), 1);
    EXPECT_EQ(on(0)->chessType, ChessType::RANGER);
    // A piece won by an ad leaves the gold, the price and the hint counter alone, where a purchase
    // with gold changes all three.
    EXPECT_EQ(gold(), price - 1);
    EXPECT_EQ(dataManager->GetPriceChess(ChessType::RANGER), price);
    EXPECT_EQ(PlayerPrefsUtil::countShowTutorial(), 0);
}

TEST_F(BattlePanelTest, AFullGridOrAnOpenCatalogueIgnoresBuyAndStart) {
    Prepare();
    // Plenty of gold rules out a missing balance as the reason for the refusals below.
    setGold(100000);
    // The flag is set by hand with no catalogue on screen, which shows that buying and starting
    // look at isOpenChessInfo itself.
    panel->isOpenChessInfo = true;
    press(melee()->button.get());
    press(panel->startButton.get());
    EXPECT_EQ(piecesOnGrid(), 0);
    EXPECT_EQ(gold(), 100000);
    EXPECT_EQ(Tovu::GameManager::BattleState, Tovu::BattleState::PREPARE);
    EXPECT_TRUE(shown(panel->controlPanel.get()));
    panel->isOpenChessInfo = false;

    fillGrid();
    panel->UpdateDisplay();
    EXPECT_FALSE(melee()->button->interactable);
    // The price text is dimmed to half while the button's own image stays opaque, so the disabled
    // look comes from the text.
    EXPECT_FLOAT_EQ(melee()->textPrice->color.a, 0.5f);
    EXPECT_FLOAT_EQ(melee()->gameObject().GetComponent<platform::ui::Image>()->color.a, 1.0f);
    // Calls the handler directly, past the disabled button, so the handler has to check for room
    // by itself. It must not take the gold, nor put the piece in the reserve instead.
    melee()->BuyChessOnClick();  // as if the tap got through
    EXPECT_EQ(gold(), 100000);
    EXPECT_TRUE(dataManager->chessManager.reinforcement.empty());
}

TEST_F(BattlePanelTest, TheStartButtonStartsTheFightAndSwapsControlsForTheHealthBars) {
    ally(1, ChessType::MELEE, 0);
    enemy(1, ChessType::MELEE, 0);
    // The returned handle is kept for the unsubscribe at the end of the test.
    const auto subscription = Tovu::links::subscribeBattleStart(*battle);  // as the level's set-up does
    Prepare();
    EXPECT_FALSE(shown(panel->heartBar.get()));
    press(panel->startButton.get());
    EXPECT_EQ(Tovu::GameManager::BattleState, Tovu::BattleState::FIGHT);
    EXPECT_FALSE(shown(panel->controlPanel.get()));
    EXPECT_TRUE(shown(panel->heartBar.get()));

    // The catalogue does not open during the fight.
    press(panel->cardInfoButton.get());
    EXPECT_FALSE(panel->isOpenChessInfo);

    // True addresses the ally bar and false the enemy bar. The two fractions differ so that
    // swapped bars would be noticed.
    Tovu::links::updateBar(*panel, true, 0.25f);
    Tovu::links::updateBar(*panel, false, 0.75f);
    EXPECT_FLOAT_EQ(panel->healthBarAlly->fillbar->fillAmount(), 0.25f);
    EXPECT_FLOAT_EQ(panel->healthBarEnemy->fillbar->fillAmount(), 0.75f);

    // Shown again for the next battle: the controls are back.
    panel->ActiveScreen();
    EXPECT_TRUE(shown(panel->controlPanel.get()));
    Tovu::links::unsubscribeBattleStart(subscription);
}

TEST_F(BattlePanelTest, StoredPiecesShowOneSummonButtonPerKindWithItsCount) {
    // Three equal melee pieces and one ranger give two buttons, ordered by first appearance: melee
    // with 3, then ranger with 1. The level is part of the kind.
    dataManager->chessManager.reinforcement = {ChessStats(ChessType::MELEE, 2, 0), ChessStats(ChessType::RANGER, 1, 0),
                                               ChessStats(ChessType::MELEE, 2, 0), ChessStats(ChessType::MELEE, 2, 0)};
    Prepare();
    auto buttons = visibleSummons();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->chessInfo, ChessStats(ChessType::MELEE, 2, 0));
    EXPECT_EQ(buttons[0]->amount, 3);
    EXPECT_EQ(buttons[0]->amountText->text, "3");
    EXPECT_EQ(buttons[1]->amount, 1);
    // The path joins the kind's name with the level padded to two digits, so melee at level 2
    // gives Melee02.
    EXPECT_EQ(Tovu::SummonAllyButton::CardPath(buttons[0]->chessInfo), "CardAtlas/Melee02");
    EXPECT_EQ(Tovu::SummonAllyButton::CardPath(buttons[1]->chessInfo), "CardAtlas/Ranger01");

    for (int i = 0; i < 3; ++i) {
        if (panel->isShowTutorial) panel->OffTutorial();  // the merge hint hides the controls
        press(buttons[0]->button.get());
    }
    EXPECT_EQ(piecesOnGrid(), 3);
    EXPECT_EQ(on(0)->level, 2);
    // The third summon takes the amount from 3 to 0, which hides the button. The stored list
    // shrinks with it, so the next save cannot bring back pieces that already stand on the grid.
    EXPECT_EQ(buttons[0]->amount, 0);
    EXPECT_FALSE(buttons[0]->gameObject().activeSelf());
    EXPECT_EQ(dataManager->chessManager.reinforcement, std::vector<ChessStats>{ChessStats(ChessType::RANGER, 1, 0)});
    EXPECT_EQ(visibleSummons(), std::vector<Tovu::SummonAllyButton*>{buttons[1]});

    // A piece bought onto a full grid is stored, and counted once.
    fillGrid();
    // The refresh has to count the stored list anew. Adding to the old amount would turn the
    // single ranger into 2.
    Tovu::links::updateInventory(*panel);
    EXPECT_EQ(buttons[1]->amount, 1);
    press(buttons[1]->button.get());  // no room: nothing summoned
    EXPECT_EQ(buttons[1]->amount, 1);
}

TEST_F(BattlePanelTest, ANextBattleWithoutStoredPiecesShowsNoSummonButtons) {
    dataManager->chessManager.reinforcement = {ChessStats(ChessType::MELEE, 1, 0)};
    Prepare();
    ASSERT_EQ(visibleSummons().size(), 1u);
    dataManager->chessManager.reinforcement.clear();
    // Opening the panel for another battle has to clear the buttons of the last one. The button
    // from before is hidden, not removed: the list still has its one entry while none is visible.
    Tovu::links::openPanel(*panel, *battle);
    Tovu::links::updateInventory(*panel);
    EXPECT_TRUE(visibleSummons().empty());
    EXPECT_EQ(panel->allyInventory->listButton.size(), 1u);
}

TEST_F(BattlePanelTest, EachBattleSetsTheLevelAndHidesTheBuyButtonsOnlyInTheFirstAfterAFreshRoster) {
    GameRes::SetLevel(Level_type::Normal, 7);
    // The flag, not the level, decides: the buy buttons hide at level 7 too as long as it is 0.
    // InitBattle raises it to 1, so the second call brings the melee and ranger buttons back.
    Tovu::BattlePanel::firstTime(0);
    panel->InitBattle(battle);
    EXPECT_EQ(panel->levelText->text, "Level 7");
    EXPECT_FALSE(melee()->gameObject().activeSelf());
    EXPECT_FALSE(ranger()->gameObject().activeSelf());
    EXPECT_EQ(Tovu::BattlePanel::firstTime(), 1);
    panel->InitBattle(battle);
    for (auto& b : panel->buyMeleeBtn) EXPECT_TRUE(b->gameObject().activeSelf());
    EXPECT_TRUE(ranger()->gameObject().activeSelf());
}

TEST_F(BattlePanelTest, TheBuyHintShowsOnceWithAGoldTopUpToTheMeleePrice) {
    struct Case {
        int counter;
        int goldBefore;
        bool hint;
        int goldAfter;
        int counterAfter;
    };
    // The melee price is 100 on a fresh save.
    const Case cases[] = {
        {1, 30, true, 130, 2},
        {1, 100, true, 100, 2},
        {0, 30, false, 30, 0},
        {2, 30, false, 30, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "counter " << c.counter << ", gold " << c.goldBefore);
        // An earlier case leaves the hint open. Without hiding it, the cases that expect no hint
        // would fail for the wrong reason.
        panel->buyAllyTutorial->gameObject().SetActive(false);
        PlayerPrefsUtil::countShowTutorial(c.counter);
        setGold(c.goldBefore);
        panel->InitBattle(battle);
        EXPECT_EQ(panel->buyAllyTutorial->gameObject().activeSelf(), c.hint);
        EXPECT_EQ(gold(), c.goldAfter);
        EXPECT_EQ(PlayerPrefsUtil::countShowTutorial(), c.counterAfter);
    }
}

TEST_F(BattlePanelTest, TheSupplyOfferLiesBetweenTwiceAndFourTimesTheDearerPriceAndShowsInItsLabel) {
    // One purchase lifts the ranger price to 402 while melee stays at 100, so the limits below
    // follow the dearer kind: 2 x 402 = 804 and 4 x 402 = 1608. Taking the melee price would give
    // 200 to 400.
    dataManager->UpgradePriceChess(ChessType::RANGER, 1);
    ASSERT_EQ(dataManager->GetPriceChess(ChessType::RANGER), 402);
    Prepare();
    // Repeated openings sample the range, with both limits allowed.
    for (int i = 0; i < 50; ++i) {
        panel->OpenSupply();
        EXPECT_GE(panel->rewardSupplyCoin(), 804);
        EXPECT_LE(panel->rewardSupplyCoin(), 1608);
    }
    EXPECT_TRUE(shown(panel->supplyPanel.get()));
    EXPECT_EQ(panel->coinSupplyTxt->text, std::to_string(panel->rewardSupplyCoin()));
}

TEST_F(BattlePanelTest, TheAirSupportPopupShowsTheFightersLevelAndCloses) {
    Prepare();
    Tovu::Reinforcements* popup = panel->reinforcements.get();
    // Levels count from 1 and the avatar list from 0, so level 6 shows avatar 5 and level 9 shows
    // avatar 8.
    Tovu::links::activeReinforcements(*panel, *battle, 6);
    EXPECT_TRUE(shown(&popup->gameObject()));
    EXPECT_EQ(popup->icon->sprite, popup->avatar[5]);
    EXPECT_EQ(popup->battleController(), battle);
    press(popup->closeBtn.get());
    EXPECT_FALSE(shown(&popup->gameObject()));

    // Opening it again after a close has to replace the icon left from level 6.
    Tovu::links::activeReinforcements(*panel, *battle, 9);
    EXPECT_EQ(popup->icon->sprite, popup->avatar[8]);
}

TEST_F(BattlePanelTest, TheMergeHintCountsItsStepsAndHidesTheControlsWhileItShows) {
    Prepare();
    // Takes the world positions of the two pieces to merge and begins at step 1.
    panel->OnTutorial(allyTile(0)->transform().position(), allyTile(1)->transform().position());
    EXPECT_TRUE(panel->isShowTutorial);
    EXPECT_EQ(panel->stepTutorial, 1);
    EXPECT_TRUE(shown(&panel->battleTutorial->gameObject()));
    EXPECT_FALSE(shown(panel->controlPanel.get()));

    // A merge to a new highest level moves the hint on and leaves it hidden for the unlock card.
    Tovu::AICharacter* piece = ally(2, ChessType::MELEE, 0);
    panel->UnlockNewChess(piece);
    EXPECT_EQ(panel->stepTutorial, 2);
    EXPECT_FALSE(panel->battleTutorial->gameObject().activeSelf());
    // The arrow's own flag is on although its hidden parent keeps it off the screen: step 2 is
    // prepared and appears as soon as the hint is shown again.
    EXPECT_TRUE(panel->battleTutorial->arrowT->gameObject().activeSelf());

    panel->OffTutorial();
    EXPECT_FALSE(panel->isShowTutorial);
    EXPECT_TRUE(shown(panel->controlPanel.get()));
    // Ending the hint brings the controls back but keeps the step reached.
    EXPECT_EQ(panel->stepTutorial, 2);
}

TEST_F(BattlePanelTest, AMergeToANewHighestLevelShowsTheUnlockCardHalfASecondLaterAndUnlocksItsCatalogueCard) {
    PlayerPrefsUtil::firstTime(1);  // no merge hint
    ally(1, ChessType::MELEE, 0);
    ally(1, ChessType::MELEE, 1);
    Prepare();
    Tovu::ChessInfoCtrl* catalogue = panel->chessInfoCtrl.get();
    Tovu::UnlockCard* card = panel->unlockCard.get();
    ASSERT_NE(catalogue, nullptr);
    ASSERT_NE(card, nullptr);
    // The catalogue builds one card per entry of the shipped ally container, and a card starts
    // unlocked if its level has been reached: level 1 is, level 2 is not.
    ASSERT_EQ(catalogue->cards.size(), battletest::shippedData().catalogues.allyContainer.container.size());
    ASSERT_FALSE(catalogue->cardOf(ChessType::MELEE, 2)->unlocked());
    ASSERT_TRUE(catalogue->cardOf(ChessType::MELEE, 1)->unlocked());

    // Dragging the piece from tile 0 onto its equal on tile 1 leaves the merged piece on tile 1,
    // the target of the drag.
    dragTile(0, 1);
    Tovu::AICharacter* merged = on(1);
    ASSERT_NE(merged, nullptr);
    ASSERT_EQ(merged->level, 2);
    // The two runs of 0.3 seconds straddle the half-second delay: nothing at 0.3, the card at 0.6.
    // The catalogue entry waits as well, so it does not unlock before the card is shown.
    Engine::runFor(0.3);
    EXPECT_FALSE(card->gameObject().activeSelf());
    EXPECT_FALSE(catalogue->cardOf(ChessType::MELEE, 2)->unlocked());
    Engine::runFor(0.3);
    EXPECT_TRUE(card->gameObject().activeSelf());
    EXPECT_EQ(effects().back(), "unlock_new_chess");
    EXPECT_EQ(card->statusTxt->text, "Level 2");
    // Health and damage come from the merged piece's stats, formatted the same way as on the
    // catalogue card.
    EXPECT_EQ(card->healthTxt->text, fmt::format("{}", merged->stats.health));
    EXPECT_EQ(card->damageTxt->text, fmt::format("{}", merged->stats.damage));
    Tovu::Card* unlocked = catalogue->cardOf(ChessType::MELEE, 2);
    EXPECT_TRUE(unlocked->unlocked());
    EXPECT_EQ(unlocked->statusTxt->text, "Level 2");
    EXPECT_EQ(unlocked->healthTxt->text, fmt::format("{}", merged->stats.health));
    EXPECT_FALSE(catalogue->cardOf(ChessType::MELEE, 3)->unlocked());

    // Closed, it stays closed: a merge to a level reached before shows no card.
    ASSERT_TRUE(Engine::runUntil([&] { return card->isOpen; }, 1));
    press(card->collectButton.get());
    ASSERT_TRUE(Engine::runUntil([&] { return !card->gameObject().activeSelf(); }, 1));
    ally(1, ChessType::MELEE, 2);
    ally(1, ChessType::MELEE, 3);
    // Another pair reaches level 2, which is no longer new. Running for a full second covers twice
    // the delay, so a late card would be caught.
    dragTile(2, 3);
    ASSERT_EQ(on(3)->level, 2);
    Engine::runFor(1.0);
    EXPECT_FALSE(card->gameObject().activeSelf());
}

TEST_F(BattlePanelTest, TheCatalogueOpensFromItsButtonButNotInTheFightOrOverTheUnlockCardAndItsCloseFreesStart) {
    ally(1, ChessType::MELEE, 0);
    enemy(1, ChessType::MELEE, 0);
    const auto subscription = Tovu::links::subscribeBattleStart(*battle);
    Prepare();
    Tovu::ChessInfoCtrl* catalogue = panel->chessInfoCtrl.get();
    Tovu::UnlockCard* card = panel->unlockCard.get();
    ASSERT_FALSE(shown(&catalogue->gameObject()));

    // Over the open unlock card: no catalogue.
    card->gameObject().SetActive(true);
    card->UpdateDisplay(ChessType::RANGER, 2, 100, 10);
    ASSERT_TRUE(Engine::runUntil([&] { return card->isOpen; }, 1));
    press(panel->cardInfoButton.get());
    EXPECT_FALSE(panel->isOpenChessInfo);
    EXPECT_FALSE(shown(&catalogue->gameObject()));
    card->Close();
    // Closing takes time as well. The wait lets the next press meet a card that is really gone,
    // since an open one would refuse the catalogue again.
    ASSERT_TRUE(Engine::runUntil([&] { return !card->gameObject().activeSelf(); }, 1));

    press(panel->cardInfoButton.get());
    EXPECT_TRUE(panel->isOpenChessInfo);
    EXPECT_TRUE(shown(&catalogue->gameObject()));
    EXPECT_TRUE(shown(catalogue->meleeDisplay.get()));
    EXPECT_EQ(effects().back(), "button_click");
    press(panel->startButton.get());  // refused while the catalogue is open
    EXPECT_EQ(Tovu::GameManager::BattleState, Tovu::BattleState::PREPARE);

    // The close button has to clear isOpenChessInfo along with hiding the screen: the start button
    // looks at that flag, and a flag left set would keep the fight from starting.
    press(catalogue->closeButton.get());
    EXPECT_FALSE(panel->isOpenChessInfo);
    EXPECT_FALSE(shown(&catalogue->gameObject()));
    press(panel->startButton.get());
    EXPECT_EQ(Tovu::GameManager::BattleState, Tovu::BattleState::FIGHT);

    press(panel->cardInfoButton.get());  // the fight runs
    EXPECT_FALSE(panel->isOpenChessInfo);
    EXPECT_FALSE(shown(&catalogue->gameObject()));
    Tovu::links::unsubscribeBattleStart(subscription);
}

TEST_F(BattlePanelTest, TheMergeHintComesBackWhenTheUnlockCardClosesOnlyWhileItStillRuns) {
    Prepare();
    Tovu::AICharacter* piece = ally(3, ChessType::MELEE, 0);
    // The first pass closes the card while the hint is still running, the second after OffTutorial
    // ended it. The card covers the hint in both, so the difference shows only on closing.
    for (const bool stillRuns : {true, false}) {
        SCOPED_TRACE(stillRuns ? "hint still runs" : "hint ended");
        panel->OnTutorial(allyTile(0)->transform().position(), allyTile(1)->transform().position());
        panel->UnlockNewChess(piece);
        ASSERT_FALSE(panel->battleTutorial->gameObject().activeSelf());
        Tovu::UnlockCard* card = panel->unlockCard.get();
        ASSERT_TRUE(Engine::runUntil([&] { return card->isOpen; }, 2));
        // Ends the hint behind the open card, so closing the card must not bring it back.
        if (!stillRuns) panel->OffTutorial();
        press(card->closeButton.get());
        // The hint waits for the end of the closing flight, not for the press: at 0.3 seconds the
        // card is still active and the hint hidden, at 0.6 both have changed.
        Engine::runFor(0.3);
        EXPECT_TRUE(card->gameObject().activeSelf());  // still flying back
        EXPECT_FALSE(panel->battleTutorial->gameObject().activeSelf());
        Engine::runFor(0.3);
        EXPECT_FALSE(card->gameObject().activeSelf());
        EXPECT_EQ(panel->battleTutorial->gameObject().activeSelf(), stillRuns);
        // Ends the hint of the first pass so that the second starts from none.
        panel->OffTutorial();
    }
}

// Runs the same fixture without an ally catalogue. The override supplies the null that the scene
// passes on, so the screen has to build with no cards.
class BattlePanelWithoutCatalogueTest : public BattlePanelTest {
protected:
    const Tovu::ChessContainerSO* allyCatalogue() const override { return nullptr; }
};

TEST_F(BattlePanelWithoutCatalogueTest, TheScreenWorksWithAnEmptyCatalogue) {
    PlayerPrefsUtil::firstTime(1);
    ally(1, ChessType::MELEE, 0);
    ally(1, ChessType::MELEE, 1);
    enemy(1, ChessType::MELEE, 0);
    const auto subscription = Tovu::links::subscribeBattleStart(*battle);
    Prepare();
    Tovu::ChessInfoCtrl* catalogue = panel->chessInfoCtrl.get();
    ASSERT_NE(catalogue, nullptr);
    EXPECT_TRUE(catalogue->cards.empty());

    dragTile(0, 1);
    ASSERT_EQ(on(1)->level, 2);
    // Just past the half-second delay. With no catalogue entry to unlock, the card must still
    // appear and take its level from the merged piece.
    Engine::runFor(0.6);
    Tovu::UnlockCard* card = panel->unlockCard.get();
    EXPECT_TRUE(card->gameObject().activeSelf());
    EXPECT_EQ(card->statusTxt->text, "Level 2");
    ASSERT_TRUE(Engine::runUntil([&] { return card->isOpen; }, 1));
    press(card->closeButton.get());
    ASSERT_TRUE(Engine::runUntil([&] { return !card->gameObject().activeSelf(); }, 1));

    // An empty catalogue opens and closes like a full one, and closing it frees the start button.
    press(panel->cardInfoButton.get());
    EXPECT_TRUE(shown(&catalogue->gameObject()));
    press(catalogue->closeButton.get());
    press(panel->startButton.get());
    EXPECT_EQ(Tovu::GameManager::BattleState, Tovu::BattleState::FIGHT);
    Tovu::links::unsubscribeBattleStart(subscription);
}

}  // namespace
