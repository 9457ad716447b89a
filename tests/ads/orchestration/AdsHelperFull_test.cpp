// The interstitial pipeline of the ads hub: show gates, the waterfall and its
// image sources, the relay of a show's states, the missing-callback watchdog,
// the hand-over to the second interstitial, and the preload walk.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ads/orchestration/AdsHelper.h"
#include "foundation/GameHelper.h"
#include "host/Host.h"
#include "host/LogCapture.h"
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
using Ev = ScriptedNetwork::ShowEvent;

namespace {

// The tests compare this value for exact equality and against limits one millisecond apart, so
// they need the clock to stand still between statements and to advance through Engine::runFor.
std::int64_t now() { return GameHelper::CurrentTimeMilisReal(); }

using Strings = std::vector<std::string>;

// Drives the hub through scripted networks, so a test decides which ad is loaded, whether a show
// is accepted and when its events arrive. A test usually marks ads loaded, makes one request,
// checks what happened inside the call, then runs the engine and checks the states that arrived
// later.
class AdsHelperFullTest : public EngineTest {
protected:
    // Networks 0, 3, 6 and 10; circle [6, 3], fallback [0] unless a test says otherwise.
    void SetUp() override {
        EngineTest::SetUp();
        scene.build({.networks = {0, 10, 3, 6}});
        scene.start();
        hub().currConfig.fullStepShowCircle = {6, 3};
        hub().currConfig.fullStepShowRe = {0};
        // Starting the hub may already have called the adapters. Clearing here lets the counts in
        // a test cover just what that test triggers.
        scene.clearCalls();
    }
    // Reads the pointer from the scene on each call, so it follows the hub that restart() builds.
    // A reference kept across a restart() would refer to the old scene's hub.
    AdsHelper& hub() { return *scene.hub; }
    ScriptedNetwork& net(int id) { return scene.net(id); }
    // The default is the prefixed name: a request for "endgame" reaches the networks as
    // "full_endgame". An ad loaded under the bare name would not be found by endgame().
    void loaded(int id, const std::string& pl = "full_endgame") { net(id).setLoaded(Kind::Full, pl); }
    // The game's end-of-level request.
    bool endgame(const StateRecorder& rec, int level = 5) {
        // The sixth argument, true here, puts the request through the every-N counter. The counter
        // starts at 100 but falls to 0 after a show, so tests that show repeatedly pass false
        // there or set the spacing themselves.
        return hub().showFull("endgame", level, 0, false, true, true, rec.cb());
    }
    int totalCalls(const std::string& op) { return scene.totalCalls(op); }
    // A fresh process and scene, for each case of a table.
    void restart() {
        // The scene is replaced before SetUp() so that building starts from an empty one. SetUp()
        // is virtual: in the hand-over fixture this call runs the derived version and so prepares
        // the second interstitial again.
        scene = AdsHubScene{};
        SetUp();
    }
    void setShowLength(int id, float seconds) {
        // Both times count from the start of the show, so 5 means displayed at 0.1 s and closed at
        // 5 s. Lengths above 3 s outlive the missing-callback check, and shorter ones end before
        // it.
        net(id).defaultScript.show.timeline = {{Ev::Displayed, 0.1f}, {Ev::Dismissed, seconds}};
    }

    AdsHubScene scene;
};

}  // namespace

TEST_F(AdsHelperFullTest, ShowRunsOnFirstLoadedCircleNetworkAndRelaysEveryState) {
    // The circle is [6, 3] and network 6 has nothing loaded, so the walk has to pass over its
    // first entry to reach network 3.
    loaded(3);
    StateRecorder rec;
    int raised = 0;
    AdsHelper::CBShowFullGift.subscribe([&raised](int kind) { raised = kind; });
    const int countBefore = hub().countFullShowOfDay;

    ASSERT_TRUE(endgame(rec));
    // Read after the call, yet expected to equal the stamps set inside it, which holds as long as
    // showFull lets no simulated time pass.
    const std::int64_t started = now();
    EXPECT_EQ(net(3).count("showFull", "full_endgame"), 1);
    EXPECT_EQ(net(6).count("showFull"), 0);
    EXPECT_EQ(net(6).count("loadFull"), 0);  // network 6 with a longer circle is not asked to load
    EXPECT_EQ(showEvents(), (Strings{"show_ads_full_call", "show_ads_full", "show_ads_full_3", "show_ads_total",
                                     "show_ads_total_001"}));
    // The daily count runs downwards, and the stored copy is checked next to the field because the
    // two have to stay in step.
    EXPECT_EQ(hub().countFullShowOfDay, countBefore - 1);
    EXPECT_EQ(PlayerPrefs::GetInt("mem_ads_count_showFull", -1), countBefore - 1);
    EXPECT_EQ(PlayerPrefs::GetInt("count_full_4_point", 0), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("analy_pr_countShowAdsFull", 0), 1);
    EXPECT_EQ(host::sim::Adjust::eventNames(), (Strings{"AdsFull", "AdsTotal"}));
    ASSERT_EQ(testsupport::loggedEvents("logAd").size(), 1u);
    EXPECT_EQ(testsupport::loggedEvents("logAd")[0]["typeAd"], "Interstitial");
    EXPECT_EQ(testsupport::loggedEvents("logAd")[0]["where"], "full_endgame");
    // An interstitial raises 1 here, while a rewarded show raises 2 through the same event.
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(hub().isAdsShowing);
    EXPECT_TRUE(hub().isShowFulled);
    EXPECT_EQ(hub().tFullShow, started);
    EXPECT_EQ(hub().tShowAdsCheckContinue, started);
    // The counter began at 100 and a show sets it back to 0, from where the spacing to the next
    // show is counted.
    EXPECT_EQ(hub().deltaloverCountFull, 0);
    EXPECT_GT(scene.sdk->isShowWaitShowfull, 0);  // the wait overlay is up
    EXPECT_TRUE(rec.states().empty());  // states arrive from the network, later

    // The display takes the overlay down at once, long before its own countdown ends.
    Engine::runFor(0.3);
    EXPECT_EQ(rec.str(), "AD_SHOW");
    EXPECT_EQ(scene.sdk->isShowWaitShowfull, 0);
    // This makes 1.5 s since the request, which is past the close of the default show and still
    // short of the 3 s check, so no AD_SHOW_MISS_CB can be among the states.
    Engine::runFor(1.2);
    EXPECT_EQ(rec.str(), "AD_SHOW,AD_CLOSE");
    EXPECT_FALSE(hub().isAdsShowing);
    EXPECT_GE(hub().tFullShow, started + 1000);  // stamped again at the close
}

TEST_F(AdsHelperFullTest, ShowStillOnScreenAfterThreeSecondsReportsMissingCallbackOnce) {
    loaded(3);
    // The check falls at 3 s, between the display at 0.1 s and the close at 5 s. Running 6 s
    // covers the close too, which proves that the late close still reaches the caller after the
    // report.
    setShowLength(3, 5.0f);
    StateRecorder rec;
    ASSERT_TRUE(endgame(rec));
    Engine::runFor(6.0);
    EXPECT_EQ(rec.str(), "AD_SHOW,AD_SHOW_MISS_CB,AD_CLOSE");
}

TEST_F(AdsHelperFullTest, RefusedRequestsAnswerFalseWithoutCallback) {
    struct Case {
        const char* name;
        std::function<void(AdsHelper&)> setup;
        bool isShowOnPlaying;
        bool startsLoad;  // deferred (false and a load walk) rather than refused
    };
    // Each row breaks one gate. A busy flag 29000 ms old still blocks, as the limit is 30000, and
    // a start time in the future blocks too. Mask 13 is 1101 in binary, so the bit of value 2 is
    // clear. With spacing 2 the counter goes from 0 to 1 and falls short. Level 5 is below a start
    // level of 6.
    const std::vector<Case> cases = {
        {"remove-ads word", [](AdsHelper&) { PlayerPrefs::SetInt("key_mem_rm_ads", 1); }, false, false},
        {"interstitials masked off", [](AdsHelper& h) { h.currConfig.maskAdsStatus = 13; }, false, false},
        {"during play", [](AdsHelper&) {}, true, false},
        {"busy", [](AdsHelper& h) { h.isAdsShowing = true; h.tShowAdsCheckContinue = now() - 29000; }, false, false},
        {"busy, clock set back", [](AdsHelper& h) { h.isAdsShowing = true; h.tShowAdsCheckContinue = now() + 60000; },
         false, false},
        {"every-N counter", [](AdsHelper& h) { h.deltaloverCountFull = 0; h.currConfig.fullDefaultNumover = 2; },
         false, false},
        {"sessions", [](AdsHelper& h) { h.currConfig.fullSessionStart = 2; }, false, false},
        {"level", [](AdsHelper& h) { h.currConfig.fullLevelStart = 6; }, false, false},
        {"first-open time", [](AdsHelper& h) { h.currConfig.fullTimeStart = 60000; }, false, false},
        {"daily count spent", [](AdsHelper& h) { h.countFullShowOfDay = 0; }, false, false},
        {"gap not passed", [](AdsHelper& h) { h.tFullShow = now() - 1000; }, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows change stored values and hub fields. Without a restart the remove-ads word of
        // the first row would refuse the requests of the rows after it, whatever their own gate
        // did.
        restart();
        // With an ad ready on a circle network, a false answer has to come from the gate and not
        // from an empty walk.
        loaded(3);
        c.setup(hub());
        StateRecorder rec;
        EXPECT_FALSE(hub().showFull("endgame", 5, 0, c.isShowOnPlaying, true, true, rec.cb()));
        EXPECT_EQ(totalCalls("showFull"), 0);
        // The gap is the one gate here that still starts a load, because it will open by itself
        // after a while. The other rows must leave the networks alone.
        EXPECT_EQ(totalCalls("loadFull") > 0, c.startsLoad);
        EXPECT_TRUE(showEvents().empty());
        Engine::runFor(2.0);
        EXPECT_TRUE(rec.states().empty());
    }
}

TEST_F(AdsHelperFullTest, StaleBusyFlagIsClearedAndTheRequestGoesOn) {
    loaded(3);
    hub().isAdsShowing = true;
    // Exactly 30000 ms is already stale, whereas the 29000 ms of the refusal table is not. This
    // guards against a show whose close never arrives blocking interstitials for good.
    hub().tShowAdsCheckContinue = now() - 30000;
    StateRecorder rec;
    EXPECT_TRUE(endgame(rec));
}

TEST_F(AdsHelperFullTest, EveryNCounterUsesTheLevelIntervalElseTheDefault) {
    // The text reads as first level, last level and spacing: levels 1 to 10 show at every third
    // request. Levels outside the range fall back to the default set on the next line.
    hub().currConfig.parserIntervalnumoverShow(std::string_view("1,10,3"), true);
    hub().currConfig.fullDefaultNumover = 2;
    StateRecorder rec;
    // The counter starts at 100: the first request passes.
    loaded(3);
    // Starting from 100, the counter is far beyond the spacing of 3, so this request shows and
    // leaves the counter at 0 for the steps below.
    ASSERT_TRUE(hub().showFull("endgame", 5, 0, false, false, true, rec.cb(), false));
    Engine::runFor(1.5);

    // Level 5 lies in 1..10: spacing 3.
    for (int i = 1; i <= 2; ++i) {
        loaded(3);
        // The refused requests still count: 0 becomes 1, then 2, both below 3. An ad is loaded
        // each time, so the counter alone explains the refusals.
        EXPECT_FALSE(hub().showFull("endgame", 5, 0, false, false, true, rec.cb(), false)) << i;
    }
    EXPECT_EQ(totalCalls("loadFull"), 0);  // refusals by the counter load nothing
    // This request raises the counter from 2 to 3, which meets the spacing. The show then sets it
    // back to 0.
    EXPECT_TRUE(hub().showFull("endgame", 5, 0, false, false, true, rec.cb(), false));
    Engine::runFor(1.5);

    // Level 20 has no interval: the default spacing 2.
    loaded(3);
    // Counting again from 0 with spacing 2, the first request reaches 1 and is refused, and the
    // next reaches 2 and shows.
    EXPECT_FALSE(hub().showFull("endgame", 20, 0, false, false, true, rec.cb(), false));
    EXPECT_TRUE(hub().showFull("endgame", 20, 0, false, false, true, rec.cb(), false));

    // Without the counter, a refused count is not raised either.
    hub().deltaloverCountFull = 0;
    Engine::runFor(1.5);
    loaded(3);
    // The sixth argument is false, so a counter of 0 does not block the show, although the same
    // request with true would reach just 1 of 2.
    EXPECT_TRUE(hub().showFull("endgame", 20, 0, false, false, false, rec.cb(), false));
    EXPECT_EQ(hub().deltaloverCountFull, 0);
}

TEST_F(AdsHelperFullTest, SplashIgnoresTheGatesButKeepsFiveSecondsFromTheLastInterstitial) {
    // These settings would refuse an ordinary request: no shows left today, and session, level and
    // first-open limits that are not met, for example level 99 against a start level of 200.
    hub().countFullShowOfDay = 0;
    hub().currConfig.fullSessionStart = 9;
    hub().currConfig.fullLevelStart = 200;
    hub().currConfig.fullTimeStart = 600000;
    hub().currConfig.full2TypeShow = 3;
    loaded(3, "full_splash");
    StateRecorder rec;

    // The comparison is strict: exactly 5000 ms since the last interstitial is still too soon, and
    // 5001 ms passes.
    hub().tFullShow = now() - 5000;
    EXPECT_FALSE(hub().showFull("full_splash", 99, 0, false, true, false, rec.cb(), false, false));
    // Unlike an ordinary request inside its gap, a refused splash request starts no load.
    EXPECT_EQ(totalCalls("loadFull"), 0);

    hub().tFullShow = now() - 5001;
    ASSERT_TRUE(hub().showFull("full_splash", 99, 0, false, true, false, rec.cb(), false, false));
    EXPECT_EQ(showEvents(), (Strings{"show_ads_full_call", "show_ads_full_open_call", "show_ads_full",
                                     "show_ads_full_open", "show_ads_full_3", "show_ads_total",
                                     "show_ads_total_001"}));
    // The count stays at 0 and does not run on to -1, although a show took place.
    EXPECT_EQ(hub().countFullShowOfDay, 0);  // nothing left to take
    Engine::runFor(1.5);
    EXPECT_EQ(rec.str(), "AD_SHOW,AD_CLOSE");
}

TEST_F(AdsHelperFullTest, SplashTakesOneFromADailyCountAboveZero) {
    hub().countFullShowOfDay = 4;
    loaded(3, "full_splash");
    ASSERT_TRUE(hub().showFull("full_splash", 99, 0, false, false, false, nullptr, false, false));
    EXPECT_EQ(hub().countFullShowOfDay, 3);
}

TEST_F(AdsHelperFullTest, AdapterThatRefusesToShowIsSkippedAndCountsNothing) {
    loaded(3);
    // The network reports an ad as loaded but declines when asked to show it, so readiness alone
    // is no proof of a show. The walk must go on to the fallback, where network 0 is ready.
    net(3).defaultScript.show.accept = false;
    loaded(0);
    StateRecorder rec;
    const int countBefore = hub().countFullShowOfDay;

    ASSERT_TRUE(endgame(rec));
    EXPECT_EQ(net(3).count("showFull"), 1);
    EXPECT_EQ(net(0).count("showFull"), 1);
    // Two adapters were asked, but one show happened. Counting before the adapter's answer would
    // take two from the daily count and log network 3 as well.
    EXPECT_EQ(hub().countFullShowOfDay, countBefore - 1);
    EXPECT_EQ(showEvents(), (Strings{"show_ads_full_call", "show_ads_full", "show_ads_full_0", "show_ads_total",
                                     "show_ads_total_001"}));
    Engine::runFor(1.5);
    EXPECT_EQ(rec.str(), "AD_SHOW,AD_CLOSE");
}

TEST_F(AdsHelperFullTest, WhenEveryLoadedAdapterRefusesNothingIsShownAndALoadStarts) {
    hub().currConfig.fullStepShowCircle = {3};
    loaded(3);
    net(3).defaultScript.show.accept = false;
    StateRecorder rec;
    const int countBefore = hub().countFullShowOfDay;

    // Network 3 refuses and fallback network 0 has nothing loaded, so the walk ends empty. Apart
    // from the call event, nothing of a show may remain: no count, no tracking event, no busy
    // flag.
    EXPECT_FALSE(endgame(rec));
    EXPECT_EQ(net(3).count("showFull"), 1);
    EXPECT_EQ(hub().countFullShowOfDay, countBefore);
    EXPECT_EQ(PlayerPrefs::GetInt("count_full_4_point", 0), 0);
    EXPECT_EQ(showEvents(), (Strings{"show_ads_full_call"}));
    EXPECT_TRUE(host::sim::Adjust::events().empty());
    EXPECT_TRUE(testsupport::loggedEvents("logAd").empty());
    EXPECT_FALSE(hub().isAdsShowing);
    EXPECT_FALSE(hub().isShowFulled);
    // The callback is dropped with the failed request, so a later event cannot reach a caller that
    // was already told false.
    EXPECT_TRUE(hub()._cbFullShow == nullptr);
    EXPECT_GE(net(3).count("loadFull", "full_endgame"), 1);
    // Four seconds go beyond the 3 s check, which shows that a refused show leaves no check
    // pending.
    Engine::runFor(4.0);
    EXPECT_TRUE(rec.states().empty());
}

TEST_F(AdsHelperFullTest, NothingLoadedGivesFalseAndALoadAndLogsWhenOffline) {
    host::Network::setReachability(platform::NetworkReachability::NotReachable);
    StateRecorder rec;
    // Both circle entries are tried and missed, so the position goes from 0 to 1 and back to 0,
    // which is why the load below begins at network 6.
    EXPECT_FALSE(endgame(rec));
    EXPECT_EQ(showEvents(), (Strings{"show_ads_full_call", "show_ads_full_fail_not_con"}));
    EXPECT_TRUE(hub()._cbFullShow == nullptr);
    // The load walk starts where the next show will look: network 6.
    EXPECT_GE(net(6).count("loadFull", "full_endgame"), 1);
    Engine::runFor(2.0);
    EXPECT_TRUE(rec.states().empty());
}

TEST_F(AdsHelperFullTest, CircleAsksMissingNetworksToLoadExceptNetworkSixInALongerWalk) {
    struct Case {
        std::vector<std::int32_t> circle, re;
        int loads6, loads0;
    };
    // Circle and fallback count together. With [6, 0], network 6 is skipped and 0 is asked.
    // Network 6 alone is asked, since otherwise nothing would load. In the last row the fallback
    // entry 3 is enough to make the walk longer, so 6 is skipped again.
    const std::vector<Case> cases = {
        {{6, 0}, {}, 0, 1},
        {{6}, {}, 1, 0},
        {{6}, {3}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.circle) + " / " + testing::PrintToString(c.re));
        scene.clearCalls();
        hub().currConfig.fullStepShowCircle = c.circle;
        hub().currConfig.fullStepShowRe = c.re;
        hub().idxFullShowCircle = 0;
        // Calling showFullCircle directly goes past showFull, so the test sets the load-on-miss
        // switch and the start position itself. Otherwise a row would begin wherever the previous
        // one had stopped.
        hub().fullIsloadWhenErr = true;
        EXPECT_FALSE(hub().showFullCircle("full_endgame", 0, nullptr, false, false, true, true));
        EXPECT_EQ(net(6).count("loadFull"), c.loads6);
        EXPECT_EQ(net(0).count("loadFull"), c.loads0);
    }
}

TEST_F(AdsHelperFullTest, LoadOnMissWithoutAdapterWritesTheErrorLine) {
    hub().fullIsloadWhenErr = true;
    hub().currConfig.fullStepShowCircle = {8};  // never registered
    // Clears what the set-up may have written, so that the line found below comes from this call.
    host::LogCapture::clear();
    EXPECT_FALSE(hub().showFullCircle("full_endgame", 0, nullptr, false, false, true, true));
    EXPECT_TRUE(host::LogCapture::contains("mysdk: ads full helper showFullCircle fullIsloadWhenErr eeeeeeeeeeee"));
}

TEST_F(AdsHelperFullTest, CircleIsRoundRobinAcrossRequests) {
    loaded(6);
    loaded(3);
    StateRecorder rec;
    ASSERT_TRUE(hub().showFull("endgame", 5, 0, false, false, false, rec.cb(), false));
    Engine::runFor(1.5);
    // Network 6 is ready again, so showing 3 next proves that the walk continues from its position
    // and does not restart at the first loaded entry.
    loaded(6);
    ASSERT_TRUE(hub().showFull("endgame", 5, 0, false, false, false, rec.cb(), false));
    // One show writes five events: the call, the show, the network, the total and the numbered
    // total. The network names are therefore at index 2 for the first show and 5 + 2 = 7 for the
    // second.
    EXPECT_EQ(showEvents()[2], "show_ads_full_6");
    EXPECT_EQ(showEvents()[7], "show_ads_full_3");
}

TEST_F(AdsHelperFullTest, LevelStepListReplacesTheConfigurationLists) {
    // The text holds the first and last level, then the circle after "cir:" and the fallback after
    // "re:". Level 5 lies in 1 to 10 and so uses circle [0] with fallback [6].
    hub().currConfig.parserFullStepLevelShow(std::string_view("1;10;cir:0#re:6"));
    loaded(3);
    loaded(6);
    StateRecorder rec;
    // Level 5: circle [0] (nothing loaded), then fallback [6].
    ASSERT_TRUE(hub().showFull("endgame", 5, 0, false, false, false, rec.cb(), false));
    EXPECT_EQ(net(6).count("showFull"), 1);
    EXPECT_EQ(net(3).count("showFull"), 0);
    // The hub remembers the range of the list it used, so a later request can tell whether its
    // circle position still belongs to the same list.
    EXPECT_EQ(hub().lvFullStepStart, 1);
    EXPECT_EQ(hub().lvFullStepEnd, 10);
}

TEST_F(AdsHelperFullTest, CirclePositionOutsideTheLevelStepListStartsAtItsHead) {
    // A level list that shares its end with the one used before keeps the position,
    // which may lie beyond its shorter circle.
    hub().currConfig.fullStepShowCircle = {6, 3, 0};
    hub().currConfig.parserFullStepLevelShow(std::string_view("1;10;cir:3"));
    hub().lvFullStepStart = 0;
    hub().lvFullStepEnd = 10;
    // Position 2 fits the three entries of {6, 3, 0} but not the single entry of the level list.
    // The walk has to go back to 0, or it would read past the end of the list.
    hub().idxFullShowCircle = 2;
    loaded(3);
    StateRecorder rec;
    ASSERT_TRUE(hub().showFull("endgame", 5, 0, false, false, false, rec.cb(), false));
    EXPECT_EQ(net(3).count("showFull"), 1);
}

TEST_F(AdsHelperFullTest, ImageTypeChoosesTheSourceOrTheWaterfall) {
    struct Case {
        const char* name;
        int typeShowImg;
        int ruleFlag;  // -1: no rule
        const char* expectOp;
        int expectNet;
    };
    // Rule flags are one above the caller's types: flag 2 acts like type 1 (network 10), and flag
    // 3 like type 2 (the native ad of network 0). Flags 0 and 1 use the waterfall, where network 3
    // is the loaded entry of the circle.
    const std::vector<Case> cases = {
        {"caller type 1", 1, -1, "showFull", 10},
        {"caller type 2", 2, -1, "showNativeFull", 0},
        {"rule flag 3", -1, 3, "showNativeFull", 0},
        {"rule flag 2", -1, 2, "showFull", 10},
        {"rule flag 1", -1, 1, "showFull", 3},
        {"rule flag 0", -1, 0, "showFull", 3},
        {"no rule", -1, -1, "showFull", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        // All three sources are ready in every row, so the one that shows was chosen by the type
        // or the rule and not by what happened to be loaded.
        net(10).setLoaded(Kind::Full, "full_endgame");
        net(0).setLoaded(Kind::NativeFull, "full_endgame");
        loaded(3);
        if (c.ruleFlag >= 0) hub().getCfAdsPlacement("full_endgame", c.ruleFlag);
        StateRecorder rec;
        ASSERT_TRUE(hub().showFull("endgame", 5, c.typeShowImg, false, false, true, rec.cb()));
        EXPECT_EQ(net(c.expectNet).count(c.expectOp), 1);
        EXPECT_EQ(totalCalls("showFull") + totalCalls("showNativeFull"), 1);
        Strings events{"show_ads_full_call", "show_ads_full"};
        if (std::string(c.expectOp) == "showNativeFull") events.push_back("show_ads_full_native");
        events.push_back("show_ads_full_" + std::to_string(c.expectNet));
        events.insert(events.end(), {"show_ads_total", "show_ads_total_001"});
        EXPECT_EQ(showEvents(), events);
        // Where neither caller nor rule chose a source, asking with -1 yields a rule whose flag is
        // 0, the value that the table shows leading to the waterfall.
        if (c.ruleFlag < 0 && c.typeShowImg < 0) {
            ASSERT_NE(hub().getCfAdsPlacement("full_endgame", -1), nullptr);
            EXPECT_EQ(hub().getCfAdsPlacement("full_endgame", -1)->flagShow, 0);
        }
        Engine::runFor(1.5);
        EXPECT_EQ(rec.str(), "AD_SHOW,AD_CLOSE");
    }
}

TEST_F(AdsHelperFullTest, NativeFullScreenInTheWaterfallLogsAsNetworkZero) {
    // Step 20 is not a network of this scene. In the circle it leads to the native full-screen ad
    // of network 0, and the events carry the number 0 and not 20.
    hub().currConfig.fullStepShowCircle = {20};
    net(0).setLoaded(Kind::NativeFull, "full_endgame");
    StateRecorder rec;
    ASSERT_TRUE(endgame(rec));
    EXPECT_EQ(showEvents(), (Strings{"show_ads_full_call", "show_ads_full", "show_ads_full_native", "show_ads_full_0",
                                     "show_ads_total", "show_ads_total_001"}));
}

TEST_F(AdsHelperFullTest, ImageSourceThatIsNotLoadedOrRefusesShowsNothing) {
    StateRecorder rec;
    // The first call finds network 10 without an ad, the second finds one that declines to show.
    // Both answer false and leave the daily count and busy flag as they were.
    EXPECT_FALSE(hub().showFullCircle("full_endgame", 1, nullptr, false, false, true, true));
    net(10).setLoaded(Kind::Full, "full_endgame");
    net(10).defaultScript.show.accept = false;
    const int countBefore = hub().countFullShowOfDay;
    EXPECT_FALSE(hub().showFullCircle("full_endgame", 1, nullptr, false, false, true, true));
    EXPECT_EQ(hub().countFullShowOfDay, countBefore);
    EXPECT_FALSE(hub().isAdsShowing);
}

TEST_F(AdsHelperFullTest, ShowStatesStayWithTheirRequestAfterTheBusyFlagExpired) {
    loaded(3);
    // At 36 s this show outlasts the 30 s limit of the busy flag, so a second request can start
    // while it is still on screen.
    setShowLength(3, 36.0f);
    StateRecorder first;
    ASSERT_TRUE(endgame(first));
    Engine::runFor(31.0);

    // The busy flag is older than 30 s: a second request shows on another network.
    loaded(6);
    setShowLength(6, 1.0f);
    StateRecorder second;
    ASSERT_TRUE(hub().showFull("endgame", 5, 0, false, true, false, second.cb(), false, true));
    // The first show closes at 36 s, inside this run that ends at 37 s, and after the second
    // caller has registered. Its AD_CLOSE must still go to the first caller. A single callback
    // shared by both shows would deliver it to the second.
    Engine::runFor(6.0);
    EXPECT_EQ(first.str(), "AD_SHOW,AD_SHOW_MISS_CB,AD_CLOSE");
    EXPECT_EQ(second.str(), "AD_SHOW,AD_CLOSE");
}

// ---------------------------------------------------------------- hand-over to the second interstitial

class AdsHelperFullHandOverTest : public AdsHelperFullTest {
protected:
    void SetUp() override {
        // The base set-up builds the scene and hub, so it has to run before the settings of the
        // second interstitial are written to them.
        AdsHelperFullTest::SetUp();
        hub().currConfig.full2StepShowCircle = {10};
        hub().currConfig.full2LevelStart = 1;
        hub().currConfig.full2TypeShow = 1;
        // Ads are ready under both placement names, so when the splash row does not hand over, a
        // missing ad cannot be the cause.
        net(10).setLoaded(Kind::Full, "full_endgame");
        net(10).setLoaded(Kind::Full, "full_splash");
        loaded(3);
        loaded(3, "full_splash");
    }
};

TEST_F(AdsHelperFullHandOverTest, CallerHearsTheSecondInterstitialsEndInsteadOfTheFirst) {
    setShowLength(3, 1.0f);
    setShowLength(10, 2.5f);
    StateRecorder rec;
    ASSERT_TRUE(endgame(rec));
    // The first ad closed at 1 s, but its AD_CLOSE is held back because the second took over. The
    // busy flag stays set across the change, so no other request can slip in between.
    Engine::runFor(1.5);
    EXPECT_EQ(rec.str(), "AD_SHOW");
    EXPECT_EQ(net(10).count("showFull", "full_endgame"), 1);
    EXPECT_TRUE(hub().isAdsShowing);
    // The second ad starts at about 1 s and closes at about 3.5 s, well before this run ends at
    // 4.5 s. The single AD_CLOSE is the one passed on from the second.
    Engine::runFor(3.0);
    // The first ad lasted 1 s and the second 2.5 s: no watchdog report for either,
    // although the second is on screen 3 s after the first started.
    EXPECT_EQ(rec.str(), "AD_SHOW,AD_CLOSE");
    EXPECT_FALSE(hub().isAdsShowing);
    EXPECT_EQ(PlayerPrefs::GetInt("count_full_4_point", 0), 2);
}

TEST_F(AdsHelperFullHandOverTest, ALongAdOfEitherNetworkReportsItsMissingCallbackToTheSameCaller) {
    struct Case {
        const char* name;
        float first, second;  // show lengths of networks 3 and 10
    };
    // In the first row the check reports at 3 s, the second ad starts at 4 s and ends at 5 s. In
    // the second row the other ad starts at about 1 s, is reported at about 4 s and ends at about
    // 6 s. One report and one close reach the caller either way.
    for (const Case& c : {Case{"the first ad long: reported before the second's end", 4.0f, 1.0f},
                          Case{"the second ad long", 1.0f, 5.0f}}) {
        SCOPED_TRACE(c.name);
        restart();
        setShowLength(3, c.first);
        setShowLength(10, c.second);
        StateRecorder rec;
        ASSERT_TRUE(endgame(rec));
        Engine::runFor(8.0);
        EXPECT_EQ(rec.str(), "AD_SHOW,AD_SHOW_MISS_CB,AD_CLOSE");
    }
}

TEST_F(AdsHelperFullHandOverTest, HandOverNeedsTheRequestsPermissionTheTypeAndANonSplashPlacement) {
    struct Case {
        const char* name;
        const char* placement;
        // 1 means after interstitials, 2 after rewarded ads and 3 after both, so the row with 2
        // must not hand over here.
        int type2;
        bool allow;
        bool handsOver;
    };
    const std::vector<Case> cases = {
        {"after interstitials", "endgame", 1, true, true},
        {"after both", "endgame", 3, true, true},
        {"after rewarded only", "endgame", 2, true, false},
        {"not allowed by the request", "endgame", 1, false, false},
        {"splash", "full_splash", 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        hub().currConfig.full2TypeShow = c.type2;
        StateRecorder rec;
        ASSERT_TRUE(hub().showFull(c.placement, 5, 0, false, false, false, rec.cb(), false, c.allow));
        // By 1.5 s the first ad has closed. After a hand-over the second is still on screen and
        // the caller has heard just AD_SHOW. Without one, AD_CLOSE has already arrived.
        Engine::runFor(1.5);
        EXPECT_EQ(net(10).count("showFull") == 1, c.handsOver);
        EXPECT_EQ(rec.str(), c.handsOver ? "AD_SHOW" : "AD_SHOW,AD_CLOSE");
    }
}

// ---------------------------------------------------------------- end-of-show bookkeeping

TEST_F(AdsHelperFullTest, CloseBookkeepingAndAppSwitchChecksReportToTheRunningShowsCaller) {
    StateRecorder rec;
    // The state of a running interstitial is set by hand, so the end-of-show methods can be called
    // without a network. Type 0 marks an interstitial, where a rewarded show sets 1.
    hub()._cbFullShowWatch = rec.cb();
    hub().typeFullGift = 0;
    hub().isAdsShowing = true;
    hub().onclickCloseFullGift(true, true, true);
    EXPECT_EQ(rec.str(), "AD_SHOW_FAIL");
    EXPECT_FALSE(hub().isAdsShowing);
    // Both stamps are set at this end, so the gaps of the first and the second interstitial start
    // again together, even though the show is reported as failed.
    EXPECT_EQ(hub().tFullShow, now());
    EXPECT_EQ(hub().tFull2Show, now());

    rec.clear();
    hub().isFullCallMissCB = false;
    hub().statuschekAdsFullErr = 1;
    hub().waitStatusAdsCloseErr();  // watches for 2 only
    EXPECT_TRUE(rec.states().empty());
    hub().statuschekAdsFullErr = 2;
    // The first call finds 2, reports and sets the status back to 0. The second call then finds 0
    // and stays silent, which keeps the report to one.
    hub().waitStatusAdsCloseErr();
    hub().waitStatusAdsCloseErr();
    EXPECT_EQ(rec.str(), "AD_SHOW_MISS_CB");
    EXPECT_EQ(hub().statuschekAdsFullErr, 0);
}

// ---------------------------------------------------------------- preload walk

TEST_F(AdsHelperFullTest, LoadRequestBeforeTheAdaptersStartedIsDropped) {
    // The fixture has already started a hub, and this test needs one that is built but not
    // started, so it begins again with its own scene.
    Engine::reset();
    AdsHubScene fresh;
    fresh.build({.networks = {3}});
    StateRecorder rec;
    fresh.hub->loadFull4ThisTurn("endgame", false, 5, false, rec.cb());
    fresh.start();
    Engine::runFor(2.0);
    EXPECT_TRUE(rec.states().empty());
    // The request is dropped and not queued: starting the adapters afterwards neither asks network
    // 3 to load nor answers the caller.
    EXPECT_EQ(fresh.net(3).count("loadFull"), 0);
}

TEST_F(AdsHelperFullTest, LoadWalkStopsAtTheFirstNetworkThatLoads) {
    // The walk begins at network 6 and moves on when its failure arrives. Network 3 then loads and
    // ends the walk, so fallback network 0 is not asked.
    net(6).defaultScript.load.ok = false;
    StateRecorder rec;
    hub().loadFull4ThisTurn("endgame", false, 5, false, rec.cb());
    EXPECT_EQ(net(6).placementsOf("loadFull"), Strings{"full_endgame"});
    EXPECT_EQ(net(3).count("loadFull"), 0);  // one network at a time
    Engine::runFor(2.0);
    EXPECT_EQ(rec.str(), "AD_LOAD_OK");
    EXPECT_EQ(net(3).count("loadFull"), 1);
    EXPECT_EQ(net(0).count("loadFull"), 0);
    EXPECT_EQ(hub().level4ApplovinFull, 5);
}

TEST_F(AdsHelperFullTest, LoadWalkThatFindsNothingAnswersOnceAfterCircleAndFallback) {
    for (int id : {0, 3, 6}) net(id).defaultScript.load.ok = false;
    // This failure arrives before the load call returns. The walk has to step on from inside that
    // call, still ask network 0 and still answer the caller once.
    net(3).defaultScript.load.failSync = true;  // answers inside the call
    StateRecorder rec;
    hub().loadFull4ThisTurn("endgame", false, 5, false, rec.cb());
    Engine::runFor(3.0);
    EXPECT_EQ(rec.str(), "AD_LOAD_FAIL");
    EXPECT_EQ(net(6).count("loadFull"), 1);
    EXPECT_EQ(net(3).count("loadFull"), 1);
    EXPECT_EQ(net(0).count("loadFull"), 1);
}

TEST_F(AdsHelperFullTest, NewLoadRequestTakesOverTheRunningWalk) {
    // Network 6 answers "full_a" after 1 s; "full_b" fails on 6 and loads on 3 after 2 s.
    net(6).script("full_a").load.delay = 1.0f;
    net(6).script("full_b").load = {false, 0.2f, false, false};
    net(3).script("full_b").load.delay = 2.0f;
    StateRecorder a, b;
    hub().loadFull4ThisTurn("a", false, 5, false, a.cb());
    Engine::runFor(0.1);
    // The second request replaces the first caller, which is never answered; the
    // walks share one position, so the earlier walk's answer is the one b receives.
    hub().loadFull4ThisTurn("b", false, 5, false, b.cb());
    // Network 6 fails "full_b" at about 0.3 s and network 3 is asked, due at about 2.3 s. The
    // answer for "full_a" arrives first, at 1 s, and ends the walk for b. The longer run below
    // passes 2.3 s and shows that the late answer is not reported again.
    Engine::runFor(1.5);
    EXPECT_EQ(b.str(), "AD_LOAD_OK");
    Engine::runFor(3.0);
    EXPECT_EQ(b.str(), "AD_LOAD_OK");  // answered once
    EXPECT_TRUE(a.states().empty());
}

TEST_F(AdsHelperFullTest, LoadGatesAnswerFailAtOnce) {
    struct Case {
        const char* name;
        std::function<void(AdsHelper&)> setup;
        bool splash;
        bool fails;
    };
    // With spacing 3, a counter of 1 would reach 2 at the next show, so a load is pointless, while
    // 2 would reach 3. The splash skips the session limit but not the daily count: it may show
    // with none left, yet it is not preloaded then.
    const std::vector<Case> cases = {
        {"remove-ads word", [](AdsHelper&) { PlayerPrefs::SetInt("key_mem_rm_ads", 2); }, false, true},
        {"masked off", [](AdsHelper& h) { h.currConfig.maskAdsStatus = 1; }, false, true},
        {"next show would not pass the counter",
         [](AdsHelper& h) { h.currConfig.fullDefaultNumover = 3; h.deltaloverCountFull = 1; }, false, true},
        {"counter passes at the next show",
         [](AdsHelper& h) { h.currConfig.fullDefaultNumover = 3; h.deltaloverCountFull = 2; }, false, false},
        {"sessions", [](AdsHelper& h) { h.currConfig.fullSessionStart = 3; }, false, true},
        {"sessions, splash", [](AdsHelper& h) { h.currConfig.fullSessionStart = 3; }, true, false},
        {"level", [](AdsHelper& h) { h.currConfig.fullLevelStart = 8; }, false, true},
        {"daily count spent", [](AdsHelper& h) { h.countFullShowOfDay = 0; }, false, true},
        {"daily count spent, splash", [](AdsHelper& h) { h.countFullShowOfDay = 0; }, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        c.setup(hub());
        const int counter = hub().deltaloverCountFull;
        StateRecorder rec;
        hub().loadFull4ThisTurn(c.splash ? "splash" : "endgame", c.splash, 5, true, rec.cb());
        // Read without running the engine: a closed gate answers inside the call, while an
        // accepted request has no answer yet because the network is still loading.
        EXPECT_EQ(rec.str(), c.fails ? "AD_LOAD_FAIL" : "");
        EXPECT_EQ(totalCalls("loadFull") == 0, c.fails);
        EXPECT_EQ(hub().deltaloverCountFull, counter);  // a load only looks at the counter
    }
}

TEST_F(AdsHelperFullTest, PreloadMayBeginAtHalfTheFirstOpenDelayWhileShowsWait) {
    hub().currConfig.fullTimeStart = 60000;
    // Half of 60000 ms is 30000: at 31000 ms a preload may begin while a show still waits for the
    // full minute, and at 29000 ms the preload is refused as well.
    hub().timeOpenGame = now() - 31000;
    loaded(3);
    StateRecorder show, load;
    EXPECT_FALSE(hub().showFull("endgame", 5, 0, false, false, false, show.cb()));
    EXPECT_EQ(totalCalls("loadFull"), 0);
    hub().loadFull4ThisTurn("endgame", false, 5, false, load.cb());
    EXPECT_EQ(totalCalls("loadFull"), 1);

    hub().timeOpenGame = now() - 29000;
    StateRecorder early;
    hub().loadFull4ThisTurn("endgame", false, 5, false, early.cb());
    EXPECT_EQ(early.str(), "AD_LOAD_FAIL");
}

TEST_F(AdsHelperFullTest, FirstOpenTimeIsResetWhenNotInThePastAndLongDelaysStayExact) {
    hub().timeOpenGame = now() + 10000;  // the clock was set back
    loaded(3);
    StateRecorder rec;
    // The refused request also repairs the stored time, so the next one measures from now and
    // passes. The hub field holds milliseconds and the stored copy seconds, which keeps it within
    // 32 bits.
    EXPECT_FALSE(endgame(rec));  // the elapsed time of this request is still negative
    EXPECT_EQ(hub().timeOpenGame, now());
    EXPECT_EQ(PlayerPrefs::GetInt("mem_topen_game", 0), static_cast<std::int32_t>(now() / 1000));
    EXPECT_TRUE(endgame(rec));

    // A first-open delay of 35 days in milliseconds is beyond 32 bits.
    Engine::runFor(1.5);
    // That is 3,024,000,000 ms, above the 32-bit limit of 2,147,483,647. The LL suffix keeps the
    // multiplication itself in 64 bits. 34 days must still be refused and 36 must pass.
    hub().currConfig.fullTimeStart = 35LL * 24 * 3600 * 1000;
    hub().timeOpenGame = now() - 34LL * 24 * 3600 * 1000;
    // The show above has just closed, so its gap is removed to leave the first-open delay as the
    // deciding gate.
    hub().tFullShow = 0;
    loaded(3);
    EXPECT_FALSE(hub().showFull("endgame", 5, 0, false, false, false, rec.cb()));
    hub().timeOpenGame = now() - 36LL * 24 * 3600 * 1000;
    EXPECT_TRUE(hub().showFull("endgame", 5, 0, false, false, false, rec.cb()));
}

TEST_F(AdsHelperFullTest, SplashPreloadAlsoLoadsTheSideSources) {
    Engine::reset();
    AdsHubScene s;
    s.build({.networks = {0, 10, 11, 3}});
    s.net(11).android_full_id = "max-low-full";
    s.start();
    AdsHelper& h = *s.hub;
    // The side sources are put in the lists here, network 0 in the circle and 10 and 11 in the
    // fallback, but behind network 3, where the walk starts.
    h.currConfig.fullStepShowCircle = {3, 0};
    h.currConfig.fullStepShowRe = {10, 11};
    h.currConfig.isLoadMaxLow = 1;
    s.clearCalls();

    // The walk asks network 3 and waits for its answer. No time passes before the checks, so the
    // requests on 0, 10 and 11 can come only from the side loads.
    h.loadFull4ThisTurn("full_splash", true, 99, false, nullptr);
    EXPECT_EQ(s.net(0).count("loadNativeFull", "full_splash"), 1);
    EXPECT_EQ(s.net(0).count("loadFull", "full_splash"), 1);
    EXPECT_EQ(s.net(10).count("loadFull", "full_splash"), 1);
    EXPECT_EQ(s.net(11).count("loadFull", "full_splash"), 1);
    EXPECT_EQ(s.net(3).count("loadFull", "full_splash"), 1);  // the walk

    s.clearCalls();
    // An ordinary placement keeps the native ad of network 0 and the load on 11, but no longer
    // asks 0 and 10 for a normal interstitial.
    h.loadFull4ThisTurn("endgame", false, 5, false, nullptr);
    EXPECT_EQ(s.net(0).count("loadNativeFull", "full_endgame"), 1);
    EXPECT_EQ(s.net(0).count("loadFull"), 0);
    EXPECT_EQ(s.net(10).count("loadFull"), 0);
    EXPECT_EQ(s.net(11).count("loadFull", "full_endgame"), 1);
}

TEST_F(AdsHelperFullTest, PreloadAlsoPreloadsTheSecondInterstitialWhenItFollowsInterstitials) {
    // Level 5 is the first that counts, so the loop requests with 5 and the last check with 4.
    // Type 2 follows rewarded ads only and gets no preload from this pipeline.
    hub().currConfig.full2LevelStart = 5;
    for (int type2 : {1, 2, 3}) {
        scene.clearCalls();
        hub().currConfig.full2TypeShow = type2;
        hub().loadFull4ThisTurn("endgame", false, 5, false, nullptr);
        EXPECT_EQ(net(10).count("loadFull", "full_2_default"), type2 == 2 ? 0 : 1) << type2;
    }
    scene.clearCalls();
    hub().currConfig.full2TypeShow = 1;
    hub().loadFull4ThisTurn("endgame", false, 4, false, nullptr);
    EXPECT_EQ(net(10).count("loadFull", "full_2_default"), 0);
}

// ---------------------------------------------------------------- queries

TEST_F(AdsHelperFullTest, QueriesLookAtTheListsWithoutCounting) {
    // The ad is ready in the fallback alone, so the last argument of the queries decides the
    // answer: without the fallback they look at network 6 and find nothing.
    hub().currConfig.fullStepShowCircle = {6};
    hub().currConfig.fullStepShowRe = {10};
    net(10).setLoaded(Kind::Full, "full_endgame");
    EXPECT_FALSE(hub().isFull4Show("endgame", false, false));
    EXPECT_TRUE(hub().isFull4Show("endgame", false, true));
    EXPECT_FALSE(hub().hasFullLoaded("endgame", false));
    EXPECT_TRUE(hub().hasFullLoaded("endgame", true));

    EXPECT_TRUE(hub().checkFullWillShow("endgame", false, 5, false, true));
    // Still at its starting value: asking whether a show would pass must not use up a step of the
    // spacing.
    EXPECT_EQ(hub().deltaloverCountFull, 100);
    EXPECT_FALSE(hub().checkFullWillShow("endgame", false, 5, true, true));  // during play
    hub().countFullShowOfDay = 0;
    EXPECT_FALSE(hub().checkFullWillShow("endgame", false, 5, false, true));

    // Stamps the time without a show, so the gap to the next interstitial is counted from this
    // moment.
    hub().setTimeShowFull();
    EXPECT_EQ(hub().tFullShow, now());
}
