// The second interstitial of the ads hub: its gates and every-N counter, the
// source walk over the AdMob sources, the end of its show, and its preloads.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ads/orchestration/AdsHelper.h"
#include "foundation/GameHelper.h"
#include "host/Host.h"
#include "host/sim/AdjustSim.h"
#include "platform/PlayerPrefs.h"
#include "sdk_hub/LogEventApi.h"
#include "sdk_hub/SDKManager.h"
#include "support/EventLogRecords.h"
#include "support/AdsHubScene.h"
#include "support/Fixture.h"

using davazi::sdk::AD_State;
using davazi::sdk::AdsHelper;
using davazi::sdk::GameHelper;
using davazi::sdk::SDKManager;
using host::Engine;
using app::standins::ScriptedNetwork;
using platform::PlayerPrefs;
using testsupport::AdsHubScene;
using testsupport::StateRecorder;
using testsupport::showEvents;
using Kind = ScriptedNetwork::Kind;
using Strings = std::vector<std::string>;

namespace {

// Tests compare hub time stamps with this value for exact equality, so they rely on the clock
// standing still between a show and its check and moving on through Engine::runFor.
std::int64_t now() { return GameHelper::CurrentTimeMilisReal(); }

class AdsHelperFull2Test : public EngineTest {
protected:
    // Networks 0, 10 and 3; sources [10, 21, 20], level threshold 1, gap 150 s.
    void SetUp() override {
        EngineTest::SetUp();
        scene.build({.networks = {0, 10, 3}});
        scene.start();
        cf().full2StepShowCircle = {10, 21, 20};
        cf().full2LevelStart = 1;
        // Type 3 lets both kinds of request through: afterReward passes true as the fourth
        // argument, the every-N test passes false, and both get shows under this setting.
        cf().full2TypeShow = 3;
        hub().levelCurr4Full = 5;  // the level of the last interstitial request
        // Building and starting the scene may already have called the networks. Clearing here lets
        // the tests count from zero.
        scene.clearCalls();
    }
    // Gives each table row the same starting state: a new scene, then the whole SetUp again,
    // including the engine part. References taken from hub(), cf() or net() before this call
    // belong to the old scene and must be fetched again.
    void restart() {
        scene = AdsHubScene{};
        SetUp();
    }
    AdsHelper& hub() { return *scene.hub; }
    davazi::sdk::ObjectAdsCf& cf() { return hub().currConfig; }
    ScriptedNetwork& net(int id) { return scene.net(id); }
    // The rewarded pipeline's call after a rewarded ad closed.
    bool afterReward(int level = 5) { return hub().showFull2("full_endgame", level, false, true, false, nullptr); }
    // Sums the three show operations over the networks, so a total of 1 next to one expected call
    // proves that no other format was shown as well.
    int totalShows() {
        return scene.totalCalls("showFull") + scene.totalCalls("showOpenAd") + scene.totalCalls("showNativeFull");
    }

    AdsHubScene scene;
};

}  // namespace

TEST_F(AdsHelperFull2Test, DefaultConfigurationShowsNoSecondInterstitial) {
    // The fixture has already filled in a source list and a threshold, so this test resets the
    // engine and builds its own scene to see the untouched configuration.
    Engine::reset();
    AdsHubScene s;
    s.build({.networks = {0, 10}});
    s.start();
    // With an ad ready, the refusal below cannot be put down to an empty network.
    s.net(10).setLoaded(Kind::Full, "full_endgame");
    EXPECT_TRUE(s.hub->currConfig.full2StepShowCircle.empty());
    EXPECT_FALSE(s.hub->showFull2("full_endgame", 5, false, true, false, nullptr));
    EXPECT_EQ(s.net(10).count("showFull"), 0);
    StateRecorder rec;
    // An empty source list alone does not make loadFull2 fail: PreloadGatesAndSources clears the
    // list too, with the level threshold at 1, and gets its loads.
    s.hub->loadFull2("full_endgame", 1999, rec.cb());
    EXPECT_EQ(rec.str(), "AD_LOAD_FAIL");
}

TEST_F(AdsHelperFull2Test, EachSourceShowsThroughItsOwnOperation) {
    struct Case {
        int id;
        Kind kind;
        int net;
        const char* op;
        const char* event;
    };
    // Source ids are not network ids: 21 and 20 both lead to network 0, told apart by format,
    // while 10 leads to the network of the same number.
    const std::vector<Case> cases = {
        {10, Kind::Full, 10, "showFull", "show_ads_full_10"},
        {21, Kind::OpenAd, 0, "showOpenAd", "show_ads_full_open"},
        {20, Kind::NativeFull, 0, "showNativeFull", "show_ads_full_nt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        restart();
        // A list of one entry makes the source under test the one that is tried, wherever the walk
        // index stands.
        cf().full2StepShowCircle = {c.id};
        net(c.net).setLoaded(c.kind, "full_endgame");
        // Any value other than 0 would do; it makes the reset to 0 after the show visible.
        hub().deltaloverCountFull = 7;
        const int dayCount = hub().countFullShowOfDay;

        ASSERT_TRUE(afterReward());
        EXPECT_EQ(net(c.net).count(c.op, "full_endgame"), 1);
        EXPECT_EQ(totalShows(), 1);
        // The order counts: the two call events are logged before a source is tried, the rest once
        // one has shown. A walk that shows nothing leaves just the first two.
        EXPECT_EQ(showEvents(), (Strings{"show_ads_full_call", "show_ads_full2_call", "show_ads_full", "show_ads_full2",
                                         c.event, "show_ads_total", "show_ads_total_001"}));
        EXPECT_EQ(hub().countFullShowOfDay, dayCount);  // tested, not taken
        EXPECT_EQ(hub().deltaloverCountFull, 0);
        EXPECT_EQ(hub().deltaloverCountFull2, 0);
        EXPECT_TRUE(hub().isAdsShowing);
        EXPECT_TRUE(hub().isShowFulled);
        EXPECT_EQ(hub().tFull2Show, now());
        EXPECT_EQ(hub().tFullShow, now());
        EXPECT_GT(scene.sdk->isShowWaitShowfull, 0);  // the wait overlay is up
        EXPECT_EQ(PlayerPrefs::GetInt("count_full_4_point", 0), 1);
        EXPECT_EQ(PlayerPrefs::GetInt("analy_pr_countShowAdsFull", 0), 1);
        EXPECT_EQ(host::sim::Adjust::eventNames(), (Strings{"AdsFull", "AdsTotal"}));
        // This must stop the test on a wrong size, because the next line indexes the first record.
        ASSERT_EQ(testsupport::loggedEvents("logAd").size(), 1u);
        EXPECT_EQ(testsupport::loggedEvents("logAd")[0]["where"], "full_endgame");
        Engine::runFor(1.5);
        EXPECT_FALSE(hub().isAdsShowing);
    }
}

TEST_F(AdsHelperFull2Test, WalkTriesOneEntryMoreThanTheListAndSkipsUnknownIds) {
    cf().full2StepShowCircle = {10, 3};
    hub().idxFull2ShowCircle = 0;
    EXPECT_FALSE(afterReward());
    EXPECT_EQ(net(10).count("showFull"), 2);  // 10, 3 (skipped), 10
    // Network 3 is part of the scene, so it is passed over because its id is no source of the
    // second interstitial, not because the network is absent.
    EXPECT_EQ(net(3).count("showFull"), 0);
    // Three steps from index 0 over a list of two: 0, 1, then back to 0, which leaves the index at
    // 1 for the next request.
    EXPECT_EQ(hub().idxFull2ShowCircle, 1);
    // Nothing shown: the sources are preloaded on the fixed placement.
    EXPECT_EQ(net(0).count("loadNativeFull", "full_2_default"), 1);
    EXPECT_EQ(net(0).count("loadOpenAd", "full_2_default"), 1);
    EXPECT_EQ(net(10).count("loadFull", "full_2_default"), 1);
    EXPECT_EQ(showEvents(), (Strings{"show_ads_full_call", "show_ads_full2_call"}));
}

TEST_F(AdsHelperFull2Test, WalkGoesOnPastASourceWithNothingAndRoundRobins) {
    net(0).setLoaded(Kind::OpenAd, "full_endgame");
    net(0).setLoaded(Kind::NativeFull, "full_endgame");
    hub().idxFull2ShowCircle = 0;
    ASSERT_TRUE(afterReward());  // 10 has nothing: 21 shows
    EXPECT_EQ(net(0).count("showOpenAd"), 1);
    Engine::runFor(1.5);
    // The stamp of the first show is only 1.5 s old. Clearing it keeps the 150 s gap from deciding
    // the second request.
    hub().tFull2Show = 0;
    ASSERT_TRUE(afterReward());  // the walk goes on from 20
    EXPECT_EQ(net(0).count("showNativeFull"), 1);
    // Still the one failed try of the first walk. A second walk starting again at the head of the
    // list would have made it 2.
    EXPECT_EQ(net(10).count("showFull"), 1);
}

TEST_F(AdsHelperFull2Test, RefusalsAndWhichOfThemStartALoad) {
    struct Case {
        const char* name;
        // Run after restart, so that stored values land in the fresh state and the gap row reads
        // the clock at that moment. Its 149999 ms is one millisecond short of the 150 s gap.
        std::function<void(AdsHelper&)> setup;
        bool isShowOnPlaying;
        bool startsLoad;
    };
    const std::vector<Case> cases = {
        {"remove-ads word", [](AdsHelper&) { PlayerPrefs::SetInt("key_mem_rm_ads", 1); }, false, false},
        {"interstitials masked off", [](AdsHelper& h) { h.currConfig.maskAdsStatus = 13; }, false, false},
        {"during play", [](AdsHelper&) {}, true, false},
        {"level below the threshold", [](AdsHelper& h) { h.currConfig.full2LevelStart = 6; }, false, false},
        {"daily count spent", [](AdsHelper& h) { h.countFullShowOfDay = 0; }, false, false},
        {"gap not passed", [](AdsHelper& h) { h.tFull2Show = now() - 149999; }, false, true},
        {"type 0", [](AdsHelper& h) { h.currConfig.full2TypeShow = 0; }, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        // An ad is ready in each row, so a refusal comes from the row's gate and not from a lack
        // of ads.
        net(10).setLoaded(Kind::Full, "full_endgame");
        c.setup(hub());
        EXPECT_FALSE(hub().showFull2("full_endgame", 5, c.isShowOnPlaying, false, false, nullptr));
        EXPECT_EQ(totalShows(), 0);
        // Compares two truth values: exactly one preload where the row expects a load, any other
        // count where it does not.
        EXPECT_EQ(net(10).count("loadFull", "full_2_default") == 1, c.startsLoad);
        EXPECT_FALSE(hub().isAdsShowing);
    }
}

TEST_F(AdsHelperFull2Test, EveryNCounterCountsOnlyRequestsThatPassTheChecks) {
    // With 2, every second counted request shows. The counter starts high enough for the first to
    // pass and drops to 0 at that show; then one request brings it to 1 and is refused, and the
    // next brings it to 2 and shows.
    cf().full2Numover = 2;
    net(10).setLoaded(Kind::Full, "full_endgame");
    ASSERT_TRUE(hub().showFull2("full_endgame", 5, false, false, true, nullptr));  // starts at 100
    Engine::runFor(1.5);
    net(10).setLoaded(Kind::Full, "full_endgame");

    EXPECT_FALSE(hub().showFull2("full_endgame", 5, false, false, true, nullptr));  // gap: not counted
    EXPECT_EQ(hub().deltaloverCountFull2, 0);
    hub().tFull2Show = 0;
    // The request refused by the gap has started a preload on this network, which would otherwise
    // spoil the zero count below.
    net(10).clearCalls();
    EXPECT_FALSE(hub().showFull2("full_endgame", 5, false, false, true, nullptr));
    EXPECT_EQ(hub().deltaloverCountFull2, 1);
    EXPECT_EQ(net(10).count("loadFull"), 0);  // refused by the counter: no load
    EXPECT_TRUE(hub().showFull2("full_endgame", 5, false, false, true, nullptr));
}

TEST_F(AdsHelperFull2Test, EndOfTheShowGoesToItsCallerOnlyAndOtherStatesAreDropped) {
    net(10).setLoaded(Kind::Full, "full_endgame");
    // The display at 0.1 s and the close at 1.0 s lie on either side of the first check at 0.5 s;
    // the second check, at 1.2 s, comes after the close.
    net(10).defaultScript.show.timeline = {{ScriptedNetwork::ShowEvent::Displayed, 0.1f},
                                           {ScriptedNetwork::ShowEvent::Dismissed, 1.0f}};
    StateRecorder caller;
    ASSERT_TRUE(hub().showFull2("full_endgame", 5, false, true, false, caller.cb()));
    const std::int64_t started = now();
    Engine::runFor(0.5);
    EXPECT_TRUE(caller.states().empty());  // AD_SHOW is not relayed
    EXPECT_GT(scene.sdk->isShowWaitShowfull, 0);  // nor does it take the wait overlay down
    Engine::runFor(0.7);
    EXPECT_EQ(caller.str(), "AD_CLOSE");
    EXPECT_EQ(scene.sdk->isShowWaitShowfull, 0);  // the close does, before its countdown ends
    EXPECT_FALSE(hub().isAdsShowing);
    EXPECT_TRUE(hub().isFullCallMissCB);
    // The close comes 1000 ms after the start, so the gap to the next second interstitial runs
    // from the end of the ad, not from its beginning.
    EXPECT_GE(hub().tFull2Show, started + 1000);  // stamped again at the close
}

TEST_F(AdsHelperFull2Test, AfterARewardedAdTheLastInterstitialCallerIsNotToldAgain) {
    StateRecorder lastInterstitial;
    // Planted directly as a leftover callback. afterReward passes no callback of its own, so an
    // end reported through the stored one would show up in this recorder.
    hub()._cbFullShow = lastInterstitial.cb();  // its show ended long ago
    net(10).setLoaded(Kind::Full, "full_endgame");
    net(10).defaultScript.show.timeline = {{ScriptedNetwork::ShowEvent::FailedToShow, 0.3f}};
    ASSERT_TRUE(afterReward());
    // Far longer than the 0.3 s to the failure, to leave time for a late report as well.
    Engine::runFor(5.0);
    EXPECT_TRUE(lastInterstitial.states().empty());
    EXPECT_FALSE(hub().isAdsShowing);  // a failed display ends the show like a close
}

// An interstitial that has closed, then a rewarded ad, then a long second
// interstitial: the interstitial's caller hears nothing more, and the second
// interstitial's missing-callback check reports to nobody.
TEST_F(AdsHelperFull2Test, AfterARewardedAdTheClosedInterstitialsCallerHearsNoMissingCallback) {
    cf().full2TypeShow = 2;  // after rewarded ads only
    // Interstitial and rewarded ads come from network 3 alone, so a showFull on network 10 can
    // only be the second interstitial.
    cf().fullStepShowCircle = {3};
    cf().fullStepShowRe = {};
    cf().giftStepShowCircle = {3};
    cf().giftStepShowRe = {};
    // Called after the rewarded lists have been changed, so that the hub's list is set up from the
    // new values.
    hub().initListGift();
    net(3).setLoaded(Kind::Full, "full_endgame");
    net(3).setLoaded(Kind::Gift, "gift_GetCoin");
    net(10).setLoaded(Kind::Full, "gift_GetCoin");
    // The ad stays open for 5 s to give a missing-callback check time to fire while it is still
    // showing.
    net(10).defaultScript.show.timeline = {{ScriptedNetwork::ShowEvent::Displayed, 0.1f},
                                           {ScriptedNetwork::ShowEvent::Dismissed, 5.0f}};

    StateRecorder interstitial;
    ASSERT_TRUE(hub().showFull("endgame", 5, 0, false, false, false, interstitial.cb(), false, true));
    Engine::runFor(1.5);
    ASSERT_EQ(interstitial.str(), "AD_SHOW,AD_CLOSE");

    StateRecorder rewarded;
    // The rewarded placement GetCoin becomes gift_GetCoin at the networks, and the second
    // interstitial that follows is requested under that same name.
    ASSERT_EQ(hub().showGift("GetCoin", 5, rewarded.cb(), true), 0);
    Engine::runFor(1.5);
    ASSERT_EQ(net(10).count("showFull", "gift_GetCoin"), 1);  // the second interstitial runs
    // Runs past the 5 s close, so both the check during the show and the end of the show are
    // covered.
    Engine::runFor(6.0);
    EXPECT_EQ(interstitial.str(), "AD_SHOW,AD_CLOSE");
    EXPECT_EQ(rewarded.count(AD_State::AD_SHOW_MISS_CB), 0);
    EXPECT_FALSE(hub().isAdsShowing);
}

TEST_F(AdsHelperFull2Test, PreloadGatesAndSources) {
    StateRecorder rec;
    // The preload does not depend on this list: with it empty, all three sources are still loaded.
    cf().full2StepShowCircle.clear();
    hub().loadFull2("full_endgame", 5, rec.cb());
    EXPECT_TRUE(rec.states().empty());  // not answered on the load path
    EXPECT_EQ(net(0).count("loadNativeFull", "full_2_default"), 1);
    EXPECT_EQ(net(0).count("loadOpenAd", "full_2_default"), 1);
    EXPECT_EQ(net(10).count("loadFull", "full_2_default"), 1);

    hub().countFullShowOfDay = 0;
    hub().loadFull2("full_endgame", 5, rec.cb());
    EXPECT_EQ(rec.str(), "AD_LOAD_FAIL");
    // The daily count is put back so that the second failure comes from the remove-ads word alone.
    // Both failures are reported at once, without running the engine.
    hub().countFullShowOfDay = 3;
    PlayerPrefs::SetInt("key_mem_rm_ads", 4);
    hub().loadFull2("full_endgame", 5, rec.cb());
    EXPECT_EQ(rec.str(), "AD_LOAD_FAIL,AD_LOAD_FAIL");
}

TEST_F(AdsHelperFull2Test, SequentialLoadSkipsTheAdMobFormatsAndStopsAtTheFirstAd) {
    cf().full2StepShowCircle = {20, 3, 21, 10};
    net(3).defaultScript.load.ok = false;
    StateRecorder rec;
    hub().idxFull2Load = 0;
    // The budget of 4 is spent per list entry, skipped ones included: 20 is skipped, 3 fails, 21
    // is skipped, 10 loads. With 3, as below, it runs out just before 10.
    hub().loadFull2Circle("full_x", 5, 4, rec.cb());
    Engine::runFor(2.0);
    EXPECT_EQ(rec.str(), "AD_LOAD_OK");
    EXPECT_EQ(net(3).count("loadFull", "full_x"), 1);
    EXPECT_EQ(net(10).count("loadFull", "full_x"), 1);
    EXPECT_EQ(net(0).count("loadFull"), 0);

    // A budget spent before an ad came answers AD_LOAD_FAIL.
    rec.clear();
    // The first run has moved the index. Starting from 0 again makes the two runs differ in their
    // budget only.
    hub().idxFull2Load = 0;
    hub().loadFull2Circle("full_y", 5, 3, rec.cb());
    Engine::runFor(2.0);
    EXPECT_EQ(rec.str(), "AD_LOAD_FAIL");
    EXPECT_EQ(net(10).count("loadFull", "full_y"), 0);

    // True for the placement whose load succeeded as full_x, false for the one whose load ended in
    // failure as full_y; the name is given without its prefix.
    EXPECT_TRUE(hub().isFull24Show("x"));
    EXPECT_FALSE(hub().isFull24Show("y"));
}
