// The chest room: the board, the keys, the prizes of the first room ever and of
// later rooms, more keys by a rewarded ad (only on AD_REWARD_OK), and leaving
// the room at any point without losing a prize. Also the key pick-up.
#include "game/core/screens/ChestRewardPanel.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "WidgetScene.h"
#include "app/standins/ScriptedNetwork.h"
#include "foundation/GameRes.h"
#include "game/core/data/ChestRoomData.h"
#include "host/Host.h"
#include "platform/PlayerPrefs.h"
#include "support/AdsHubScene.h"

namespace {

using app::standins::ScriptedNetwork;
using davazi::sdk::GameRes;
using davazi::sdk::Level_type;
using davazi::sdk::RES_type;
using host::Engine;
using platform::PlayerPrefs;
using Tovu::ChestOpenButton;
using Tovu::ChestRewardPanel;
using Tovu::DataManager;

// Opens a chest room on the widget canvas, taps chests and compares the stored gold before and
// after, so a prize counts as paid at the tap itself and not when the chest finishes opening. One
// scripted ad network, number 3, decides whether the ad for more keys ends in a reward. The
// counter firstOpenChest lives outside the panel and picks the rules: 1 means the first room ever,
// and tests about later rooms set it to 2 before they open one. The key pick-up has its own
// fixture, which compares the stored key count with the slots shown.
constexpr const char* kGiftPl = "gift_GetMoreKey";

class ChestRoomTest : public widgetscene::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        ads.build({.networks = {3}});
        panel = Tovu::BuildChestRewardPanel(canvas, Tovu::ChestRoomData{});
        panel->Initialize();
        Engine::step();
        // Network 3 is the sole entry of the circle list and the other list is empty, so gifts can
        // come from nowhere else. initListGift follows because the lists have to be in place
        // first.
        ads.hub->currConfig.giftStepShowCircle = {3};
        ads.hub->currConfig.giftStepShowRe = {};
        ads.hub->initListGift();
        ads.hub->tGiftShow = 0;
    }
    int gold() const { return GameRes::getRes(RES_type::GOLD, 0); }
    // Chests are addressed by child order under the holder. The room has nine, so i runs from 0 to
    // 8, and the index is not checked.
    ChestOpenButton* chest(int i) const {
        return panel->chestHolder.get()->children()[std::size_t(i)]->GetComponent<ChestOpenButton>();
    }
    bool shown(const platform::Handle<platform::ui::Button>& b) const { return b.get()->gameObject().activeSelf(); }
    bool keysShown() const { return panel->keysDisplay.get()->gameObject().activeSelf(); }
    // Opens the room and waits until every chest takes taps.
    void open(int level) {
        // The level goes in before Active because the prizes depend on it: ordinary ones run from
        // 75 to 299 at level 5 and from 110 to 439 at level 12.
        GameRes::SetLevel(Level_type::Normal, level);
        panel->Active();
        Engine::runFor(1.0);
    }
    // Taps a chest; answers what the tap paid.
    int tap(int i) {
        const int before = gold();
        chest(i)->OnPointerClick(platform::PointerEventData{});
        // Zero means the tap was ignored, since every prize is above zero.
        return gold() - before;
    }
    // Loads a gift, presses the button and lets the scripted show run out within three seconds.
    // Whether keys arrive depends on the script in force: one without a reward event leaves the
    // key count as it was.
    void grantKeys() {
        // Cleared before each request so that the previous show leaves no trace in this value.
        ads.hub->tGiftShow = 0;
        ads.net(3).setLoaded(ScriptedNetwork::Kind::Gift, kGiftPl);
        widgetscene::WidgetTest::press(panel->getMoreKeysButton.get());
        Engine::runFor(3.0);
    }
    testsupport::AdsHubScene ads;
    ChestRewardPanel* panel = nullptr;
};

TEST_F(ChestRoomTest, TheFirstRoomEverPaysTheHighPrizeOnItsSecondChest) {
    open(12);
    EXPECT_EQ(panel->highestPrizeTxt.get()->text, "999");
    // Opening the room leaves the counter at 1. The first tap below moves it to 2.
    EXPECT_EQ(ChestRewardPanel::firstOpenChest(), 1);
    const int first = tap(0);
    EXPECT_GE(first, 110);
    EXPECT_LE(first, 439);
    EXPECT_EQ(ChestRewardPanel::firstOpenChest(), 2);
    // 999 lies outside the ordinary range of 110 to 439, so this can't be an ordinary prize that
    // happened to be large.
    EXPECT_EQ(tap(1), 999);
    const int third = tap(2);
    EXPECT_GE(third, 110);
    EXPECT_LE(third, 439);
    // Each prize shows on its chest when the opening ends.
    Engine::runFor(1.0);
    EXPECT_EQ(chest(1)->coinRewardText.get()->text, "999");
    EXPECT_TRUE(chest(1)->rewardShown());
    // Chest 3 was never tapped and must not reveal a prize along with the others.
    EXPECT_FALSE(chest(3)->rewardShown());
}

TEST_F(ChestRoomTest, LaterRoomsNeverPayTheHighPrizeWithTheFreeKeys) {
    ChestRewardPanel::firstOpenChest(2);
    // The prizes vary from room to room, so one room could pass by luck. Twenty rooms make a wrong
    // range likely to show.
    for (int room = 0; room < 20; ++room) {
        SCOPED_TRACE(room);
        // The room is opened again without being left, so Active has to shut the chests and refill
        // the keys, or the taps below would pay nothing.
        open(5);
        EXPECT_GE(panel->highestPrize, 4950);
        EXPECT_LE(panel->highestPrize, 5450);
        EXPECT_EQ(panel->highestPrize % 50, 0);
        for (int i = 0; i < 3; ++i) {
            const int paid = tap(i);
            EXPECT_GE(paid, 75);
            // The high prize at this level is at least 4950, far above this limit, so a single one
            // paid by mistake fails here.
            EXPECT_LE(paid, 299);
        }
        // Three opened chests bring the chance to 50, with the high prize still to be won.
        EXPECT_EQ(panel->chanceGetHighestPrize, 50);
        EXPECT_FALSE(panel->hasHighestPrice);
    }
}

TEST_F(ChestRoomTest, TapsBeforeReadyOnAnOpenedChestOrWithoutKeysAreIgnored) {
    ChestRewardPanel::firstOpenChest(2);
    GameRes::SetLevel(Level_type::Normal, 3);
    // Active is called directly because open() would wait the full second, and the first tap has
    // to come before the chests are ready.
    panel->Active();
    Engine::step();
    EXPECT_EQ(tap(0), 0);  // not shown yet
    Engine::runFor(1.0);
    EXPECT_GT(tap(0), 0);
    EXPECT_EQ(tap(0), 0);  // already open
    // Three taps so far have cost one key, so ignored taps are free.
    EXPECT_EQ(panel->currentkey, 2);
    tap(1);
    tap(2);
    EXPECT_EQ(tap(3), 0);  // no key left
    // Six of nine chests are left: the fourth chest tapped without a key stays shut.
    EXPECT_EQ(panel->currentChest, 6);
}

TEST_F(ChestRoomTest, TheButtonsFollowTheKeysAndChestsLeft) {
    ChestRewardPanel::firstOpenChest(2);
    open(2);
    EXPECT_TRUE(keysShown());
    EXPECT_FALSE(shown(panel->continueButton));
    EXPECT_FALSE(shown(panel->getMoreKeysButton));
    tap(0);
    tap(1);
    // One key is still held after two taps, so neither way out is offered yet.
    EXPECT_FALSE(shown(panel->continueButton));
    tap(2);
    EXPECT_FALSE(keysShown());
    // No frame has passed since the last tap, so the buttons switch inside the tap itself.
    EXPECT_TRUE(shown(panel->continueButton));
    EXPECT_TRUE(shown(panel->getMoreKeysButton));
}

TEST_F(ChestRoomTest, MoreKeysOnlyOnARewardAndEveryChestOpensWithThreeAds) {
    ChestRewardPanel::firstOpenChest(2);
    open(4);
    for (int i = 0; i < 3; ++i) tap(i);

    // Nothing loaded: nothing changes, both buttons stay.
    widgetscene::WidgetTest::press(panel->getMoreKeysButton.get());
    Engine::runFor(5.0);
    EXPECT_EQ(panel->currentkey, 0);
    EXPECT_TRUE(shown(panel->continueButton));
    EXPECT_TRUE(shown(panel->getMoreKeysButton));
    EXPECT_FALSE(panel->isShowReward);
    // The event is logged once for the press, even though no ad could be shown.
    EXPECT_EQ(testsupport::analyticsWithPrefix("watch_ad_to_get_key"),
              std::vector<std::string>{"watch_ad_to_get_key"});

    // Closed before the reward: the same.
    using ShowEvent = ScriptedNetwork::ShowEvent;
    // The timeline has no reward event between display and dismissal, so the ad is seen and closed
    // without earning anything.
    ads.net(3).script(kGiftPl).show.timeline = {{ShowEvent::Displayed, 0.1f}, {ShowEvent::Dismissed, 1.0f}};
    grantKeys();
    EXPECT_EQ(panel->currentkey, 0);
    EXPECT_TRUE(shown(panel->getMoreKeysButton));

    // A default script replaces the one above, and with it the ad pays its reward again.
    ads.net(3).script(kGiftPl).show = ScriptedNetwork::ShowScript{};
    // Index of the next shut chest. Chests 0 to 2 are open, and three ads with two keys each cover
    // 3 to 8, which makes all nine.
    int opened = 3;
    for (int ad = 0; ad < 3; ++ad) {
        SCOPED_TRACE(ad);
        grantKeys();
        ASSERT_EQ(panel->currentkey, 2);
        EXPECT_TRUE(panel->isShowReward);
        EXPECT_TRUE(keysShown());
        EXPECT_FALSE(shown(panel->getMoreKeysButton));
        EXPECT_FALSE(shown(panel->continueButton));
        EXPECT_GT(tap(opened++), 0);
        EXPECT_GT(tap(opened++), 0);
    }
    EXPECT_EQ(panel->currentChest, 0);
    EXPECT_TRUE(shown(panel->continueButton));
    // No keys are left here either, but without a shut chest there is nothing to spend new ones
    // on.
    EXPECT_FALSE(shown(panel->getMoreKeysButton));
}

TEST_F(ChestRoomTest, LeavingAtAnyPointKeepsEveryPrize) {
    struct Case {
        const char* name;
        int taps;
        double waitAfterLastTap;
    };
    const Case cases[] = {
        {"right after the last tap", 3, 0.0},
        {"while the last chest opens", 3, 0.2},
        {"after every chest has shown its prize", 3, 2.0},
    };
    // One call is enough for all cases, since the counter stays past the first room.
    ChestRewardPanel::firstOpenChest(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(6);
        // Read after opening, so that the difference covers the taps and the leaving but nothing
        // from the previous case.
        const int before = gold();
        int paid = 0;
        std::vector<int> rewards;
        for (int i = 0; i < c.taps; ++i) {
            paid += tap(i);
            rewards.push_back(chest(i)->coinReward);
        }
        Engine::runFor(c.waitAfterLastTap);
        ASSERT_TRUE(shown(panel->continueButton));
        widgetscene::WidgetTest::press(panel->continueButton.get());
        Engine::runFor(3.0);
        EXPECT_FALSE(panel->gameObject().activeSelf());
        // Equality catches both errors: a prize lost by leaving early and a prize paid a second
        // time when its chest finishes or the room closes.
        EXPECT_EQ(gold(), before + std::accumulate(rewards.begin(), rewards.end(), 0));
        EXPECT_EQ(paid, std::accumulate(rewards.begin(), rewards.end(), 0));
    }
}

TEST_F(ChestRoomTest, LeavingAsksTheInterstitialUnlessMoreKeysWereRewarded) {
    auto interstitialsAsked = [&] {
        int n = 0;
        // The placement is compared exactly as spelled here. The comparison yields 0 or 1, which
        // is added to the count.
        for (const auto& c : ads.net(3).calls) n += c.placement == "full_engame";
        return n;
    };
    ChestRewardPanel::firstOpenChest(2);
    for (bool rewarded : {false, true}) {
        SCOPED_TRACE(rewarded ? "after a rewarded more-keys ad" : "with the free keys only");
        open(3);
        for (int i = 0; i < 3; ++i) tap(i);
        if (rewarded) {
            grantKeys();
            ASSERT_TRUE(panel->isShowReward);
            // The two extra keys are spent because Continue shows only when no key is left.
            tap(3);
            tap(4);
        }
        // Drops the calls made by the gift ad, so only requests made while leaving are counted.
        ads.net(3).clearCalls();
        ASSERT_TRUE(shown(panel->continueButton));
        widgetscene::WidgetTest::press(panel->continueButton.get());
        Engine::runFor(1.0);
        // Works both ways: at least one request with the free keys only, and none at all after a
        // reward.
        EXPECT_EQ(interstitialsAsked() > 0, !rewarded);
    }
}

class GiftUITest : public widgetscene::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        gift = Tovu::BuildGiftUI(canvas);
        Engine::step();
    }
    // Reads the slots in the order of endPos, so the result also shows that they fill from the
    // first one on.
    std::vector<bool> slots() const {
        std::vector<bool> out;
        for (const auto& s : gift->endPos) out.push_back(s.get()->activeSelf());
        return out;
    }
    Tovu::GiftUI* gift = nullptr;
};

TEST_F(GiftUITest, APickUpAddsOneKeyAndStopsAtThree) {
    struct Case {
        int held;
        int after;
        std::vector<bool> slots;
    };
    const Case cases[] = {
        {0, 1, {true, false, false}},
        {2, 3, {true, true, true}},
        {3, 3, {true, true, true}},  // no fourth slot: the count stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        DataManager::KeyGift(c.held);
        gift->addKey();
        // Two seconds leave time for the key to reach its slot before the count and the slots are
        // read.
        Engine::runFor(2.0);
        EXPECT_EQ(DataManager::KeyGift(), c.after);
        EXPECT_EQ(slots(), c.slots);
    }
}

}  // namespace
