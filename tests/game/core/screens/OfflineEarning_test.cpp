// Offline earnings: the span between two launches' checks on the UTC clock,
// the offer it makes, and its payment (doubled by a rewarded ad only on
// AD_REWARD_OK). A second Check stands for the menu's check at the next launch.
#include "game/core/screens/OfflineEarning.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetScene.h"
#include "app/standins/ScriptedNetwork.h"
#include "foundation/GameRes.h"
#include "game/core/screens/ScreenWidgets.h"
#include "host/Host.h"
#include "platform/DateTime.h"
#include "platform/PlayerPrefs.h"
#include "support/AdsHubScene.h"

namespace {

using app::standins::ScriptedNetwork;
using davazi::sdk::GameRes;
using davazi::sdk::Level_type;
using davazi::sdk::RES_type;
using host::Engine;
using platform::DateTime;
using platform::PlayerPrefs;
using Tovu::OfflineEarning;
using widgetscene::noRewardCases;
using widgetscene::NoReward;

constexpr double kHour = 3600;
constexpr const char* kGiftPl = "gift_rewardcoin";

// The popup is built on the shared canvas and level 5 is set before the first frame runs, so a
// whole hour away is worth 1 x 5 x 180 = 900 coins throughout these tests.
class OfflineEarningTest : public widgetscene::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        offline = Tovu::BuildOfflineEarning(canvas);
        GameRes::SetLevel(Level_type::Normal, 5);
        // This hook sits between building the popup and the first step, so a derived fixture can
        // add objects that must exist when that frame runs.
        beforeFirstFrame();
        Engine::step();
    }
    virtual void beforeFirstFrame() {}
    bool shown() const { return offline->gameObject().activeInHierarchy(); }
    int gold() const { return GameRes::getRes(RES_type::GOLD, 0); }
    std::string stored() const { return PlayerPrefs::GetString("time_logged", ""); }
    std::string nowText() const { return DateTime::UtcNow().toIsoString(); }
    // A launch, `seconds` in the background, the next launch.
    void launchesApart(double seconds) {
        // The first check leaves the current moment in time_logged, and the second measures its
        // span from that text. Without the first there would be no start to count from.
        offline->Check();
        Engine::background(seconds);
        offline->Check();
    }
    OfflineEarning* offline = nullptr;
};

TEST_F(OfflineEarningTest, TheFirstLaunchStoresTheMomentInOneFixedFormAndOffersNothing) {
    offline->Check();
    EXPECT_FALSE(shown());
    EXPECT_EQ(stored(), nowText());
    // rfind with position 0 can match only at the very start, so this is a prefix test. It leaves
    // the fraction of the second open.
    EXPECT_EQ(stored().rfind("2025-01-15T10:00:00.", 0), 0u);
    EXPECT_EQ(stored().back(), 'Z');
}

TEST_F(OfflineEarningTest, WholeHoursBetweenLaunchesTimesLevelTimes180CappedAt48) {
    struct Case {
        const char* name;
        double seconds;
        bool offered;
        int coins;
        const char* label;
    };
    // Only whole hours count: 3 h 40 min gives 3 x 5 x 180 = 2700. At 100 hours the cap leaves 48
    // x 900 = 43200, which the label shortens to 43K while rewardCoin keeps the full number.
    const Case cases[] = {
        {"59 minutes", 59 * 60, false, 0, ""},
        {"exactly an hour", kHour, true, 900, "900"},
        {"3 h 40 min", 3 * kHour + 40 * 60, true, 2700, "2700"},
        {"48 hours", 48 * kHour, true, 43200, "43K"},
        {"100 hours", 100 * kHour, true, 43200, "43K"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The stored time, the popup and the coins are cleared so that a case's result can come
        // only from its own two checks, not from an offer left open by the case before.
        PlayerPrefs::DeleteKey("time_logged");
        offline->gameObject().SetActive(false);
        offline->rewardCoin = 0;
        launchesApart(c.seconds);
        EXPECT_EQ(stored(), nowText());  // moved on at every launch, offer or not
        EXPECT_EQ(shown(), c.offered);
        EXPECT_EQ(offline->rewardCoin, c.coins);
        if (c.offered) {
            EXPECT_EQ(offline->txtCoin.get()->text, c.label);
        }
    }
}

TEST_F(OfflineEarningTest, TheSpanIsOnTheUtcClockNotTheDeviceZoneAndABackwardClockOffersNothing) {
    offline->Check();
    // Local time jumps five hours here while UTC moves on by only 30 minutes. A span taken in
    // local time would be 5.5 hours and make an offer.
    host::Clock::setUtcOffsetMinutes(5 * 60);  // the device moved five zones east
    Engine::background(30 * 60);
    offline->Check();
    EXPECT_FALSE(shown());

    // The argument is in milliseconds. The stored moment now lies three hours ahead of the clock,
    // so the span is negative.
    host::Clock::advanceWallClock(std::int64_t(-3 * kHour * 1000));  // the clock set back
    offline->Check();
    EXPECT_FALSE(shown());
    // The stored time follows the clock back, so the next span starts from the corrected moment
    // instead of staying negative for three hours.
    EXPECT_EQ(stored(), nowText());
}

TEST_F(OfflineEarningTest, UnreadableStoredTextCountsAsAFirstLaunch) {
    // These fail in different ways: another date layout, no date at all, no closing Z, a day that
    // February lacks, and a blank.
    const char* texts[] = {"1/15/2025 8:00:00 AM", "garbage", "2025-01-15T06:00:00", "2025-02-30T06:00:00Z", " "};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        PlayerPrefs::SetString("time_logged", text);
        offline->Check();
        EXPECT_FALSE(shown());
        EXPECT_EQ(stored(), nowText());  // rewritten in the form that reads back
    }
    // Two hours after the last rewrite the offer is 2 x 5 x 180 = 1800, which shows that the
    // replaced text can be read again.
    Engine::background(2 * kHour);
    offline->Check();
    EXPECT_TRUE(shown());
    EXPECT_EQ(offline->rewardCoin, 1800);
}

TEST_F(OfflineEarningTest, TheOfferScalesInAndClaimPaysOnceWithTheCoinSound) {
    launchesApart(3 * kHour + 40 * 60);
    ASSERT_TRUE(shown());
    auto& body = offline->popup.get()->transform();
    EXPECT_FLOAT_EQ(body.localScale().x, 0);
    Engine::runFor(1.1);
    EXPECT_FLOAT_EQ(body.localScale().x, 1);

    const int before = gold();
    press(offline->claimBtn.get());
    EXPECT_FALSE(shown());
    // The popup is gone right after the press, but the gold is compared only after 1.5 seconds of
    // frames.
    Engine::runFor(1.5);
    EXPECT_EQ(gold(), before + 2700);
    EXPECT_EQ(effectNames(), std::vector<std::string>{"collect_coin"});
    press(offline->claimBtn.get());  // hidden: no second payment
    EXPECT_EQ(gold(), before + 2700);
}

// Starts each test with an open offer of 2700 coins and an ad hub whose only network is the
// scripted number 3, so a test decides how the rewarded ad ends.
class OfflineDoubleTest : public OfflineEarningTest {
protected:
    void SetUp() override {
        OfflineEarningTest::SetUp();
        launchesApart(3 * kHour + 40 * 60);
        // The step lists name network 3 and are filled in before initListGift, so that the gift
        // order is made from them.
        ads.hub->currConfig.giftStepShowCircle = {3};
        ads.hub->currConfig.giftStepShowRe = {};
        ads.hub->initListGift();
        ads.hub->tGiftShow = 0;  // no gap since the hub's start
        ASSERT_TRUE(shown());
        before = gold();
    }
    // The base SetUp calls this before its first step, so the hub exists by the time the popup's
    // first frame runs.
    void beforeFirstFrame() override { ads.build({.networks = {3}}); }
    testsupport::AdsHubScene ads;
    int before = 0;
};

TEST_F(OfflineDoubleTest, ARewardedAdDoublesTheCoins) {
    ads.net(3).setLoaded(ScriptedNetwork::Kind::Gift, kGiftPl);
    press(offline->claimDoubleBtn.get());
    EXPECT_EQ(ads.net(3).placementsOf("showGift"), std::vector<std::string>{kGiftPl});
    EXPECT_TRUE(shown());  // nothing until the reward arrives
    Engine::runFor(3.0);
    EXPECT_FALSE(shown());
    // Twice the offer of 3 x 5 x 180 = 2700. The single coin sound below shows that the doubled
    // sum arrives as one payment.
    EXPECT_EQ(gold(), before + 5400);
    EXPECT_EQ(effectNames(), std::vector<std::string>{"collect_coin"});
}

TEST_F(OfflineDoubleTest, AnyOtherOutcomeLeavesTheOfferOpenAndPaysNothing) {
    // The cases share one open offer, so an outcome that closed it or paid would also spoil the
    // checks that follow.
    for (const NoReward& c : noRewardCases()) {
        SCOPED_TRACE(c.name);
        c.setup(ads.net(3), kGiftPl);
        ads.hub->tGiftShow = 0;  // no gap between the cases
        press(offline->claimDoubleBtn.get());
        Engine::runFor(8.0);
        EXPECT_TRUE(shown());
        EXPECT_EQ(gold(), before);
        EXPECT_TRUE(effectNames().empty());
    }
    // The offer is still there to take.
    press(offline->claimBtn.get());
    Engine::runFor(1.5);
    EXPECT_EQ(gold(), before + 2700);
}

}  // namespace
