// AdsMax interstitials and rewarded ads against the simulated SDK: load
// answers, the delayed retry, show sequences, the notification filter between
// the two instances, id changes and the revenue reports.
#include <gtest/gtest.h>

#include "ads/orchestration/AdsHelper.h"
#include "host/sim/AppsFlyerSim.h"
#include "support/Fixture.h"
#include "tests/ads/adapters/MaxScene.h"

using davazi::sdk::AD_State;
using davazi::sdk::AdsMax;
using host::sim::MaxSdkSim;
using host::sim::MaxShowStep;
using host::sim::MaxUnitScript;
using testsupport::MaxScene;
using testsupport::StateRecorder;

namespace {

// Runs full-screen ads of two adapter instances, s.max and s.maxLow, against one simulated SDK,
// with every test starting from initialised adapters. A script per ad unit fixes whether and when
// a load ends and which events a show sends; the script must be set before the load or show it
// should govern. SDK notifications are broadcast, so each instance has to pick out its own by
// ad-unit id. Callbacks are answered on later frames, which is why the tests advance time before
// reading a recorder. Rewarded shows add a shared flag, isRewardCom, that decides between the two
// reward states.
class AdsMaxFullGiftTest : public EngineTest {
protected:
    MaxScene s;
    void SetUp() override {
        EngineTest::SetUp();
        s.buildInitialised();
    }
    static void frames(double seconds) { host::Engine::runFor(seconds); }
};

TEST_F(AdsMaxFullGiftTest, LoadAnswersOkAtTheFrameAfterTheLoadedNotification) {
    StateRecorder a, b, c;
    // Unknown names resolve to the default placement, so this call and the one for full_default
    // below share a record and a single SDK request.
    s.max->loadFull("full_anything", a);
    EXPECT_EQ(MaxSdkSim::count("LoadInterstitial"), 1);
    EXPECT_EQ(s.max->adsFullSubType, -1);
    s.max->loadFull("full_default", b);  // during the running load: answered with it
    EXPECT_EQ(MaxSdkSim::count("LoadInterstitial"), 1);
    // The wait stops as soon as the record counts as loaded. The callbacks are due a frame later,
    // so the extra step is needed before they are read.
    host::Engine::runUntil([&] { return s.max->getFullLoaded("x") == 1; }, 2.0);
    host::Engine::step();
    EXPECT_EQ(a.str(), "AD_LOAD_OK");
    EXPECT_EQ(b.str(), "AD_LOAD_OK");
    EXPECT_EQ(s.max->nameFullCurr, "AppLovin");
    // The subtype is -1 while a load is running and takes the network's code once it is loaded;
    // AppLovin maps to 6.
    EXPECT_EQ(s.max->adsFullSubType, 6);

    // A load of a loaded placement starts nothing and answers OK at the next frame.
    s.max->loadFull("full_default", c);
    EXPECT_TRUE(c.states().empty());
    host::Engine::step();
    EXPECT_EQ(c.str(), "AD_LOAD_OK");
    EXPECT_EQ(MaxSdkSim::count("LoadInterstitial"), 1);
}

// A failure is held back for one second before it is answered: it happens at 0.2 s, nothing may be
// heard at 1.1 s, and the answer is there at 1.3 s. The request counts stay at 1 because the
// delayed step ends the cycle without asking the SDK again.
TEST_F(AdsMaxFullGiftTest, FailedLoadIsAnsweredOneSecondLaterWithoutASecondRequest) {
    MaxUnitScript fail;
    fail.loadSucceeds = false;
    fail.loadDelayMs = 200;
    MaxSdkSim::setScript("full-six", fail);
    MaxSdkSim::setScript("gift-six", fail);
    StateRecorder full, gift;
    s.max->loadFull("full_default", full);
    s.max->loadGift("gift_default", gift);
    frames(1.1);  // failure at 0.2 s, answer due at 1.2 s
    EXPECT_TRUE(full.states().empty());
    frames(0.2);
    EXPECT_EQ(full.str(), "AD_LOAD_FAIL");
    EXPECT_EQ(gift.str(), "AD_LOAD_FAIL");
    EXPECT_EQ(MaxSdkSim::count("LoadInterstitial"), 1);
    EXPECT_EQ(MaxSdkSim::count("LoadRewardedAd"), 1);
    // Three idle seconds would expose a second answer from a leftover timer.
    frames(3.0);
    EXPECT_EQ(full.states().size(), 1u);
}

// The first load fails at 0.1 s, so its delayed step is due at 1.1 s. The second load starts at
// 0.3 s and ends at 2.3 s. At 1.5 s the old step has passed and must have left the running cycle
// alone; at 2.7 s both callers hear the newer cycle's success.
TEST_F(AdsMaxFullGiftTest, AnOldRetryDoesNothingOnceANewerLoadRuns) {
    MaxUnitScript fail;
    fail.loadSucceeds = false;
    fail.loadDelayMs = 100;
    MaxSdkSim::setScript("full-six", fail);
    StateRecorder first, second;
    s.max->loadFull("full_default", first);
    frames(0.3);  // failed; its retry waits for 1 s
    MaxUnitScript ok;
    ok.loadDelayMs = 2000;
    MaxSdkSim::setScript("full-six", ok);
    s.max->loadFull("full_default", second);  // a new cycle that takes the waiting callback along
    frames(1.2);                              // the old retry's time passed
    EXPECT_TRUE(first.states().empty());
    EXPECT_TRUE(s.max->dicPLFull["full_default"]->isLoading);
    frames(1.2);
    EXPECT_EQ(first.str(), "AD_LOAD_OK");
    EXPECT_EQ(second.str(), "AD_LOAD_OK");
}

TEST_F(AdsMaxFullGiftTest, NotificationsReachOnlyTheInstanceWhoseIdTheyCarry) {
    StateRecorder six, eleven;
    s.max->loadFull("full_default", six);
    s.maxLow->loadFull("full_default", eleven);
    // The failing script is set after the request on purpose: a load keeps the outcome it was
    // started with.
    MaxSdkSim::setScript("full-eleven", [] {
        MaxUnitScript sc;
        sc.loadSucceeds = false;
        sc.loadDelayMs = 100;
        return sc;
    }());
    frames(2.0);
    // full-six loaded (default 500 ms); full-eleven was asked before its script failed it.
    EXPECT_EQ(six.str(), "AD_LOAD_OK");
    EXPECT_EQ(eleven.str(), "AD_LOAD_OK");
    // A notification with another instance's id, or an unknown one, changes nothing here.
    s.max->clearCurrFull("full_default");
    // The ad was dropped just before, so getFullLoaded reads 0 and a wrongly accepted notification
    // would turn it into 1.
    MaxSdkSim::send(MaxSdkSim::Kind::Interstitial, MaxSdkSim::Notice::Loaded, "full-eleven");
    MaxSdkSim::send(MaxSdkSim::Kind::Interstitial, MaxSdkSim::Notice::Loaded, "someone-else");
    frames(0.1);
    EXPECT_EQ(s.max->getFullLoaded("full_default"), 0);
    EXPECT_EQ(s.maxLow->getFullLoaded("full_default"), 1);
}

// One scripted show: the events the SDK sends, each with its time in milliseconds, and the states
// the caller must then have recorded, joined by commas in order of arrival.
struct ShowCase {
    const char* name;
    bool rewarded;
    std::vector<MaxShowStep> timeline;
    const char* states;
};

// Inherits the initialised scene from the load tests and adds the scripted case, so each sequence
// runs on adapters of its own.
class AdsMaxShowTest : public AdsMaxFullGiftTest, public ::testing::WithParamInterface<ShowCase> {};

// The same steps serve both formats: load, show under a different placement name, let the timeline
// play out, then check the states and the clean-up. The clean-up matters because a leftover
// callback or reward flag would leak into the next show.
TEST_P(AdsMaxShowTest, ShowStatesArriveInOrder) {
    const ShowCase& c = GetParam();
    MaxUnitScript sc;
    sc.showTimeline = c.timeline;
    MaxSdkSim::setScript(c.rewarded ? "gift-six" : "full-six", sc);
    if (c.rewarded) {
        s.max->loadGift("gift_default", nullptr);
    } else {
        s.max->loadFull("full_default", nullptr);
    }
    frames(1.0);
    StateRecorder show;
    const bool started = c.rewarded ? s.max->showGift("gift_x", show) : s.max->showFull("full_x", show);
    ASSERT_TRUE(started);
    // Two seconds also cover the slowest case, where the ad closes at 0.2 s without a reward and
    // the answer waits a further second.
    frames(2.0);
    EXPECT_EQ(show.str(), c.states);
    auto pl = c.rewarded ? s.max->dicPLGift["gift_default"] : s.max->dicPLFull["full_default"];
    EXPECT_FALSE(pl->cbShow);  // every show leaves no callback behind
    EXPECT_FALSE(pl->isloaded);
    EXPECT_FALSE(s.max->isRewardCom);
}

using E = MaxShowStep::Event;
// A rewarded show answers its reward state before its final state, both when it closes and when it
// fails to display. Interstitials have no reward state, so a failed display answers AD_SHOW_FAIL
// alone.
INSTANTIATE_TEST_SUITE_P(
    Sequences, AdsMaxShowTest,
    ::testing::Values(
        ShowCase{"FullShown", false, {{E::Displayed, 100}, {E::RevenuePaid, 150}, {E::Hidden, 400}}, "AD_SHOW,AD_CLOSE"},
        // Displayed and hidden in one frame: the close still comes after the show.
        ShowCase{"FullQuickClose", false, {{E::Displayed, 100}, {E::Hidden, 100}}, "AD_SHOW,AD_CLOSE"},
        ShowCase{"FullDisplayFailed", false, {{E::DisplayFailed, 100}}, "AD_SHOW_FAIL"},
        ShowCase{"GiftRewarded", true, {{E::Displayed, 100}, {E::Reward, 300}, {E::Hidden, 400}},
                 "AD_SHOW,AD_REWARD_OK,AD_CLOSE"},
        ShowCase{"GiftClosedEarly", true, {{E::Displayed, 100}, {E::Hidden, 200}}, "AD_SHOW,AD_REWARD_FAIL,AD_CLOSE"},
        ShowCase{"GiftDisplayFailed", true, {{E::DisplayFailed, 100}}, "AD_REWARD_FAIL,AD_SHOW_FAIL"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsMaxFullGiftTest, ARewardOfAnEarlierShowNeverCountsForTheNextOne) {
    MaxUnitScript rewardThenFail;
    // The reward comes at 100 ms, before the display fails at 150 ms. The failure wins, so the
    // caller hears AD_REWARD_FAIL although the SDK had reported a reward.
    rewardThenFail.showTimeline = {{E::Reward, 100}, {E::DisplayFailed, 150}};
    MaxSdkSim::setScript("gift-six", rewardThenFail);
    s.max->loadGift("gift_default", nullptr);
    frames(1.0);
    StateRecorder first;
    ASSERT_TRUE(s.max->showGift("gift_default", first));
    frames(1.0);
    EXPECT_EQ(first.str(), "AD_REWARD_FAIL,AD_SHOW_FAIL");

    // Set by hand to imitate a late report. Starting a show has to clear the flag, or the early
    // close below would be answered AD_REWARD_OK.
    s.max->isRewardCom = true;  // a stray reward between shows
    MaxUnitScript closeOnly;
    closeOnly.showTimeline = {{E::Displayed, 100}, {E::Hidden, 200}};
    MaxSdkSim::setScript("gift-six", closeOnly);
    s.max->loadGift("gift_default", nullptr);
    frames(1.0);
    StateRecorder second;
    ASSERT_TRUE(s.max->showGift("gift_default", second));
    frames(1.5);  // a close without the reward waits 1 s for it
    EXPECT_EQ(second.str(), "AD_SHOW,AD_REWARD_FAIL,AD_CLOSE");
}

// The false result is the whole answer, so a caller can turn to another network at once without a
// late state arriving from this one.
TEST_F(AdsMaxFullGiftTest, ShowsThatCannotStartReturnFalseAndAnswerNothing) {
    StateRecorder full, gift;
    EXPECT_FALSE(s.maxLow->showFull("full_default", full));
    EXPECT_FALSE(s.maxLow->showGift("gift_default", gift));
    // Marked loaded while the SDK holds no rewarded ad: not shown either.
    s.maxLow->dicPLGift["gift_default"]->isloaded = true;
    // The record's flag alone is not enough: readiness also depends on the SDK holding an ad,
    // which it does not here because no load was requested.
    EXPECT_EQ(s.maxLow->getGiftLoaded("gift_default"), 0);
    EXPECT_FALSE(s.maxLow->showGift("gift_default", gift));
    frames(1.0);
    EXPECT_TRUE(full.states().empty());
    EXPECT_TRUE(gift.states().empty());
    // Neither refusal may get as far as the SDK.
    EXPECT_EQ(MaxSdkSim::count("ShowInterstitial") + MaxSdkSim::count("ShowRewardedAd"), 0);
}

// setGiftId alone is followed by a query, and that query is enough to rebuild the placement. The
// pending caller is failed during these calls, before any frame runs, since the old id's result
// will no longer be accepted.
TEST_F(AdsMaxFullGiftTest, ARemoteIdChangeRebuildsThePlacementAndAnswersItsPendingLoad) {
    StateRecorder pending;
    s.max->loadGift("gift_default", pending);
    s.max->setGiftId("gift-six-new");
    EXPECT_EQ(s.max->getGiftLoaded("gift_default"), 0);  // the next operation rebuilds
    EXPECT_EQ(pending.str(), "AD_LOAD_FAIL");
    frames(1.0);  // the old id's loaded notification is not ours any more
    EXPECT_EQ(pending.states().size(), 1u);
    // The old id's load has had time to finish by now; accepting it would mark the new record
    // loaded with an ad that belongs to another unit.
    EXPECT_FALSE(s.max->dicPLGift["gift_default"]->isloaded);

    StateRecorder fresh;
    s.max->loadGift("gift_default", fresh);
    EXPECT_EQ(MaxSdkSim::commandsOf("LoadRewardedAd").back().adUnitId, "gift-six-new");
    frames(1.0);
    EXPECT_EQ(fresh.str(), "AD_LOAD_OK");
}

// Rebuilding during a show would discard the record that holds the show callback, and the close
// would never reach the caller. The change is therefore held until the ad has closed, and the next
// load is the first to use the new id.
TEST_F(AdsMaxFullGiftTest, AnIdChangeDuringAShowWaitsForItsClose) {
    s.max->loadFull("full_default", nullptr);
    frames(1.0);
    StateRecorder show;
    ASSERT_TRUE(s.max->showFull("full_default", show));
    s.max->setFullId("full-six-new");
    EXPECT_EQ(s.max->getFullLoaded("full_default"), 1);  // still the shown record
    frames(1.0);
    EXPECT_EQ(show.str(), "AD_SHOW,AD_CLOSE");
    s.max->loadFull("full_default", nullptr);
    EXPECT_EQ(MaxSdkSim::commandsOf("LoadInterstitial").back().adUnitId, "full-six-new");
}

// Two reports are expected: one from the interstitial show and one from the notification sent by
// hand for gift-eleven, which belongs to the second instance. The one for not-ours matches neither
// instance and is dropped.
TEST_F(AdsMaxFullGiftTest, EveryImpressionReportsItsRevenueWithTheSdkCountry) {
    MaxUnitScript sc;
    sc.networkName = "Google AdMob";
    sc.networkPlacement = "np-1";
    sc.revenue = 0.004;
    MaxSdkSim::setScript("full-six", sc);
    s.max->loadFull("full_default", nullptr);
    frames(1.0);
    ASSERT_TRUE(s.max->showFull("full_default", nullptr));
    frames(1.0);
    // A revenue notification for the instance's id counts even with no show under way.
    MaxSdkSim::send(MaxSdkSim::Kind::Rewarded, MaxSdkSim::Notice::RevenuePaid, "gift-eleven");
    MaxSdkSim::send(MaxSdkSim::Kind::Rewarded, MaxSdkSim::Notice::RevenuePaid, "not-ours");
    frames(0.1);
    std::vector<std::pair<std::string, std::string>> seen;
    for (const auto& r : host::sim::AppsFlyer::adRevenueReports()) {
        // Only reports filed under MAX mediation are counted, even though the script names Google
        // AdMob as the network that filled the ad.
        if (r.mediationNetwork != platform::appsflyer::MediationNetwork::ApplovinMax) continue;
        seen.emplace_back(r.parameters.at("ad_unit"), r.parameters.at("country"));
    }
    ASSERT_EQ(seen.size(), 2u);
    // The unit reported is the MAX ad-unit id, not the network's own placement np-1.
    EXPECT_EQ(seen[0], (std::pair<std::string, std::string>{"full-six", "us"}));
    EXPECT_EQ(seen[1].first, "gift-eleven");
}

// The function is static, so no engine or scene is needed. Matching looks for a known name inside
// the text, so "Facebook Audience" gives 1, and it respects case, so "google admob" misses code 0
// and ends at 6. An empty name ends there too, which is the same code AppLovin has.
TEST(AdsMaxNetworkCodes, NamesMapToTheirCodesByCaseSensitiveContainment) {
    const std::pair<std::string, int> cases[] = {
        {"", 6},
        {"Google AdMob", 0},
        {"Google Ad Manager Native", 43},
        {"Facebook Audience", 1},
        {"Unity Ads", 2},
        {"IronSource", 3},
        {"Pangle", 47},
        {"InMobis", 44},
        {"google admob", 6},
        {"AppLovin", 6},
    };
    for (const auto& [name, code] : cases) EXPECT_EQ(AdsMax::getAdsType(name), code) << name;
}

}  // namespace
