// The rewarded pipeline of the ads hub: request gates and result codes, the show
// walk (high-priority ad, circle, fallback), the relay of a show's states, the
// missing-callback check, refused shows, the hand-over to the second
// interstitial and the load waterfall.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "ads/orchestration/AdsHelper.h"
#include "app/standins/ScriptedNetwork.h"
#include "foundation/GameHelper.h"
#include "host/Host.h"
#include "host/sim/AdjustSim.h"
#include "host/sim/FirebaseSim.h"
#include "platform/Device.h"
#include "platform/PlayerPrefs.h"
#include "platform/Scene.h"
#include "sdk_hub/LogEventApi.h"
#include "support/EventLogRecords.h"
#include "support/AdsHubScene.h"
#include "support/Fixture.h"

using davazi::sdk::AD_State;
using davazi::sdk::AdsHelper;
using host::Engine;
using app::standins::ScriptedNetwork;
using platform::PlayerPrefs;
using testsupport::AdsHubScene;
using testsupport::StateRecorder;
using testsupport::showEvents;
using Kind = ScriptedNetwork::Kind;
using ShowEvent = ScriptedNetwork::ShowEvent;

namespace {

// The name as the networks see it. Requests may pass "GetCoin" or this prefixed form; both reach
// the networks under this name, so the prefix is not added twice.
constexpr const char* kPl = "gift_GetCoin";

bool hasEvent(const std::string& name) {
    // Kept in a local so that begin and end belong to the same list.
    const auto names = host::sim::CustomAnalyticsLog::names();
    return std::find(names.begin(), names.end(), name) != names.end();
}


// Unlike the interstitial fixture, this one builds nothing by itself: a test calls startHub with
// the networks and lists it needs. Tests that loop over cases reset the engine and replace the
// scene first, which leaves the hub pointer stale until startHub sets it again.
class AdsHelperGiftTest : public EngineTest {
protected:
    // Builds and starts a hub with scripted networks and the rewarded lists given
    // (network ids; the lists are rebuilt from them after the start).
    void startHub(std::vector<int> networks, std::vector<int> circle, std::vector<int> fallback,
                  const std::function<void()>& beforeStart = {}) {
        scene.build({.networks = std::move(networks)});
        hub = scene.hub;
        // Runs while the networks exist but the hub has not started. Load scripts, stored counters
        // and the enabled flag of a network are set here, so they are in place when starting reads
        // them.
        if (beforeStart) beforeStart();
        scene.start();
        setLists(std::move(circle), std::move(fallback));
    }
    void setLists(std::vector<int> circle, std::vector<int> fallback) {
        hub->currConfig.giftStepShowCircle = std::move(circle);
        hub->currConfig.giftStepShowRe = std::move(fallback);
        // The show and load walks use lists built from the configuration, so changing the
        // configuration has no effect until they are rebuilt. Networks that are not enabled are
        // left out, and the lists may end up empty.
        hub->initListGift();
    }
    ScriptedNetwork& net(int id) { return scene.net(id); }
    int loads(int id) { return net(id).count("loadGift", kPl); }
    void clearCalls() { scene.clearCalls(); }

    AdsHubScene scene;
    AdsHelper* hub = nullptr;
};

// ---------------------------------------------------------------- a show from request to close

TEST_F(AdsHelperGiftTest, ShowRelaysStatesCountsAndLogsOnce) {
    startHub({3, 6}, {3, 6}, {});
    net(3).setLoaded(Kind::Gift, kPl);
    int raised = 0;
    AdsHelper::CBShowFullGift += [&](int kind) { raised = kind; };
    StateRecorder rec;

    EXPECT_EQ(hub->showGift("GetCoin", 7, rec, true), 0);
    EXPECT_EQ(net(3).placementsOf("showGift"), std::vector<std::string>{kPl});  // the prefixed name
    EXPECT_TRUE(hub->isAdsShowing);
    EXPECT_EQ(hub->typeFullGift, 1);
    EXPECT_EQ(hub->levelCurr4Gift, 7);
    // The event is shared with interstitials, which raise 1, while typeFullGift uses 0 for an
    // interstitial and 1 for a rewarded ad. The two numberings must not be mixed up.
    EXPECT_EQ(raised, 2);
    EXPECT_EQ(showEvents(), (std::vector<std::string>{"show_ads_reward_call", "show_ads_reward", "show_ads_reward_3",
                                                      "show_ads_total", "show_ads_total_001"}));
    EXPECT_EQ(PlayerPrefs::GetInt("count_gift_4_point", 0), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("analy_pr_countShowAdsGift", 0), 1);
    // The daily count starts at 200 and goes down by one for a show. The stored copy and the field
    // have to agree.
    EXPECT_EQ(PlayerPrefs::GetInt("mem_ads_count_showGift", -1), 199);
    EXPECT_EQ(hub->countGiftShowOfDay, 199);
    EXPECT_EQ(PlayerPrefs::GetInt("mem_count_to_show", 0), 1);
    EXPECT_EQ(host::sim::Adjust::eventNames(), (std::vector<std::string>{"AdsGift", "AdsTotal"}));
    ASSERT_EQ(testsupport::loggedEvents("logAd").size(), 1u);
    EXPECT_EQ(testsupport::loggedEvents("logAd")[0]["typeAd"], "Reward");
    EXPECT_EQ(testsupport::loggedEvents("logAd")[0]["where"], kPl);
    EXPECT_TRUE(rec.states().empty());  // states come from the network, later

    Engine::runFor(5.0);  // the show ends after 1 s, before the 3 s check
    EXPECT_EQ(rec.str(), "AD_SHOW,AD_REWARD_OK,AD_CLOSE");
    EXPECT_FALSE(hub->isAdsShowing);
    // The flag is true at the end although no AD_SHOW_MISS_CB was sent, so it cannot be read as
    // proof that a report took place.
    EXPECT_TRUE(hub->isGiftCallMissCB);
}

// Show counters kept at the largest value (a long life, or an edited store) stay there.
TEST_F(AdsHelperGiftTest, ShowCountersAtTheLargestValueStayThere) {
    constexpr int kMax = std::numeric_limits<int>::max();
    const char* keys[] = {"count_gift_4_point", "mem_count_to_show", "gameResCountAds"};
    startHub({3}, {3}, {}, [&] {
        // Stored before the start, so the hub meets these values whether it reads them while
        // starting or at the show.
        for (const char* key : keys) PlayerPrefs::SetInt(key, kMax);
    });
    net(3).setLoaded(Kind::Gift, kPl);
    StateRecorder rec;
    EXPECT_EQ(hub->showGift("GetCoin", 7, rec, true), 0);
    // Adding one to the largest int would overflow, which is undefined behaviour and in practice
    // often turns the count negative. The counters have to stop at the limit, while the show
    // itself goes ahead as usual.
    for (const char* key : keys) EXPECT_EQ(PlayerPrefs::GetInt(key, 0), kMax) << key;
    // This key was not among those preset, yet it holds the maximum, so its value is taken from
    // one of the counters that were.
    EXPECT_EQ(PlayerPrefs::GetInt("analy_pr_countShowAdsGift", 0), kMax);
    EXPECT_TRUE(hasEvent("show_ads_total_2147483647"));
    ASSERT_EQ(testsupport::loggedEvents("logAd").size(), 1u);
    EXPECT_EQ(testsupport::loggedEvents("logAd")[0]["count"], kMax);
}

TEST_F(AdsHelperGiftTest, ShowEndingsReachTheCaller) {
    struct Case {
        const char* name;
        std::vector<ScriptedNetwork::ShowStep> timeline;
        const char* expected;
    };
    // A close without a reward event is reported as AD_REWARD_FAIL followed by AD_CLOSE. A failed
    // display ends with AD_SHOW_FAIL alone, with no check report later. In the 5 s show the check
    // at 3 s comes before the reward at 4 s, which still counts. The silent show never displays,
    // so AD_SHOW is missing.
    const Case cases[] = {
        {"no reward event", {{ShowEvent::Displayed, 0.1f}, {ShowEvent::Dismissed, 1.0f}},
         "AD_SHOW,AD_REWARD_FAIL,AD_CLOSE"},
        {"display failed", {{ShowEvent::FailedToShow, 0.2f}}, "AD_SHOW_FAIL"},
        {"longer than 3 s",
         {{ShowEvent::Displayed, 0.1f}, {ShowEvent::Reward, 4.0f}, {ShowEvent::Dismissed, 5.0f}},
         "AD_SHOW,AD_SHOW_MISS_CB,AD_REWARD_OK,AD_CLOSE"},
        {"silent until after 3 s", {{ShowEvent::Dismissed, 6.0f}}, "AD_SHOW_MISS_CB,AD_REWARD_FAIL,AD_CLOSE"},
    };
    startHub({3}, {3}, {});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        net(3).script(kPl).show.timeline = c.timeline;
        net(3).setLoaded(Kind::Gift, kPl);
        // The longest show closes at 6 s of an 8 s run, leaving 2 s before the next case, less
        // than the 5000 ms gap. Clearing the stamp lets that request pass.
        hub->tGiftShow = 0;  // no gap between the cases
        StateRecorder rec;
        ASSERT_EQ(hub->showGift(kPl, 1, rec, false), 0);
        Engine::runFor(8.0);
        EXPECT_EQ(rec.str(), c.expected);
        EXPECT_FALSE(hub->isAdsShowing);
    }
}

TEST_F(AdsHelperGiftTest, NextRequestWaitsForTheGapAfterTheShowEnded) {
    startHub({3}, {3}, {});
    net(3).script(kPl).show.timeline = {{ShowEvent::Displayed, 0.1f}, {ShowEvent::Dismissed, 4.0f}};
    net(3).setLoaded(Kind::Gift, kPl);
    ASSERT_EQ(hub->showGift(kPl, 1, nullptr, false), 0);  // an empty callback is accepted
    Engine::runFor(4.5);
    net(3).setLoaded(Kind::Gift, kPl);
    clearCalls();

    // 5.5 s after the start but 1.5 s after the close: inside the 5000 ms gap.
    Engine::runFor(1.0);
    EXPECT_EQ(hub->showGift(kPl, 1, nullptr, false), -1);
    EXPECT_EQ(net(3).count("showGift"), 0);
    // This brings the time since the close to 5.5 s, just past the gap. Counted from the start of
    // the show, the earlier request would already have passed at 5.5 s.
    Engine::runFor(4.0);
    EXPECT_EQ(hub->showGift(kPl, 1, nullptr, false), 0);
}

// ---------------------------------------------------------------- gates and result codes

TEST_F(AdsHelperGiftTest, GatesAnswerTheirCodes) {
    struct Case {
        const char* name;
        std::function<void(AdsHelper&)> setup;
        int code;
        bool loads;  // a load walk was started
        const char* states;
    };
    // A removed rewarded ad answers 0 and grants the reward without a show, so nobody loses a
    // reward by having bought the ads away. Mask 3 is 0011 in binary, with the bit of value 4
    // clear, and gives -4. A busy hub gives -3. A spent count and an unfinished gap share -1, but
    // the gap alone starts a load.
    const Case cases[] = {
        {"rewarded ads removed (bit 2)", [](AdsHelper&) { PlayerPrefs::SetInt("key_mem_rm_ads", 2); }, 0, false,
         "AD_REWARD_OK"},
        {"rewarded ads removed (bit 4)", [](AdsHelper&) { PlayerPrefs::SetInt("key_mem_rm_ads", 4); }, 0, false,
         "AD_REWARD_OK"},
        {"rewarded ads disabled by the mask", [](AdsHelper& h) { h.currConfig.maskAdsStatus = 3; }, -4, false, ""},
        {"busy for 29 s", [](AdsHelper& h) {
             h.isAdsShowing = true;
             h.tShowAdsCheckContinue = davazi::sdk::GameHelper::CurrentTimeMilisReal() - 29000;
         }, -3, false, ""},
        {"busy flag in the future", [](AdsHelper& h) {
             h.isAdsShowing = true;
             h.tShowAdsCheckContinue = davazi::sdk::GameHelper::CurrentTimeMilisReal() + 60000;
         }, -3, false, ""},
        {"daily count spent", [](AdsHelper& h) { h.countGiftShowOfDay = 0; }, -1, false, ""},
        {"inside the gap", [](AdsHelper& h) {
             h.tGiftShow = davazi::sdk::GameHelper::CurrentTimeMilisReal() - 4000;
         }, -1, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first rows write a stored remove-ads word that would grant the reward in the rows
        // that follow, so engine, scene and hub are all made anew.
        Engine::reset();
        scene = AdsHubScene{};
        startHub({3, 6}, {3, 6}, {});
        // An ad is ready on network 3, so a request that does not show was stopped by its gate.
        net(3).setLoaded(Kind::Gift, kPl);
        c.setup(*hub);
        clearCalls();
        StateRecorder rec;

        EXPECT_EQ(hub->showGift("GetCoin", 1, rec, true), c.code);
        EXPECT_EQ(rec.str(), c.states);  // a granted reward arrives inside the call
        EXPECT_EQ(net(3).count("showGift"), 0);
        EXPECT_EQ(loads(3) + loads(6) > 0, c.loads);
        EXPECT_TRUE(showEvents().empty());
        EXPECT_EQ(PlayerPrefs::GetInt("count_gift_4_point", 0), 0);
        EXPECT_TRUE(host::sim::Adjust::events().empty());
        // Time passes to catch late states: a grant must not be repeated, and a refused request
        // must stay silent.
        Engine::runFor(2.0);
        EXPECT_EQ(rec.str(), c.states);
    }
}

TEST_F(AdsHelperGiftTest, OldBusyFlagIsClearedAndOtherRemoveAdsBitsDoNotGrant) {
    startHub({3}, {3}, {});
    net(3).setLoaded(Kind::Gift, kPl);
    PlayerPrefs::SetInt("key_mem_rm_ads", 1);  // interstitials removed only
    hub->isAdsShowing = true;
    // Exactly 30000 ms counts as expired, whereas the gate table still refuses at 29000.
    hub->tShowAdsCheckContinue = davazi::sdk::GameHelper::CurrentTimeMilisReal() - 30000;
    StateRecorder rec;
    EXPECT_EQ(hub->showGift(kPl, 1, rec, false), 0);
    EXPECT_EQ(net(3).count("showGift"), 1);
    Engine::runFor(2.0);
    EXPECT_EQ(rec.str(), "AD_SHOW,AD_REWARD_OK,AD_CLOSE");
}

// ---------------------------------------------------------------- the show walk

TEST_F(AdsHelperGiftTest, NothingLoadedWalksEveryListThenLoads) {
    startHub({3, 6, 8, 0}, {3, 6, 8}, {0});
    hub->idxGiftShowCircle = 1;
    host::Network::setReachability(platform::NetworkReachability::NotReachable);
    StateRecorder rec;

    EXPECT_EQ(hub->showGift(kPl, 1, rec, true), -2);
    // The position goes from 1 to 2, 0 and back to 1, one step for each of the three circle
    // entries. The load that follows therefore starts at entry 1, network 6.
    EXPECT_EQ(hub->idxGiftShowCircle, 1);  // three attempts: back where it started
    EXPECT_FALSE(hub->_cbGiftShow);
    EXPECT_FALSE(hub->isAdsShowing);
    // The show walk loads the circle networks except MAX (not the only network)
    // and nothing of the fallback; the load waterfall then starts at the show
    // position, and network 0, being in the lists, gets its side load.
    EXPECT_EQ(loads(3), 1);
    EXPECT_EQ(loads(8), 1);
    EXPECT_EQ(loads(6), 1);  // the waterfall's first step
    EXPECT_EQ(loads(0), 1);
    EXPECT_EQ(hub->countGiftShowOfDay, 200);
    EXPECT_EQ(showEvents(), (std::vector<std::string>{"show_ads_reward_call", "show_ads_reward_fail_not_con"}));
    EXPECT_TRUE(testsupport::loggedEvents("logAd").empty());
    Engine::runFor(5.0);
    EXPECT_TRUE(rec.states().empty());
}

TEST_F(AdsHelperGiftTest, MaxAloneInTheCircleIsLoadedByTheShowWalk) {
    startHub({6}, {6}, {});
    // No other network could help here, so MAX is asked even though the longer circle in the test
    // above leaves it out.
    EXPECT_EQ(hub->showGift(kPl, 1, nullptr, false), -2);
    EXPECT_EQ(loads(6), 2);  // show walk, then the waterfall (joins the running load)
    EXPECT_FALSE(hasEvent("show_ads_reward_fail_not_con"));  // reachable
}

TEST_F(AdsHelperGiftTest, CircleTakesTurnsAndFallbackShowsWithoutLoads) {
    startHub({3, 6, 0}, {3, 6}, {0});
    net(3).setLoaded(Kind::Gift, kPl);
    net(6).setLoaded(Kind::Gift, kPl);
    ASSERT_EQ(hub->showGift(kPl, 1, nullptr, false), 0);
    EXPECT_EQ(net(3).count("showGift"), 1);
    // The show takes about 1 s and the gap 5 s after it, so 7 s clears both before the next
    // request.
    Engine::runFor(7.0);

    net(3).setLoaded(Kind::Gift, kPl);
    // Network 3 is ready again, but the position has moved to network 6, which still holds its ad.
    // Network 3 waits for the following turn.
    ASSERT_EQ(hub->showGift(kPl, 1, nullptr, false), 0);
    EXPECT_EQ(net(6).count("showGift"), 1);  // the circle moved on
    EXPECT_EQ(net(3).count("showGift"), 1);
    Engine::runFor(7.0);

    ASSERT_EQ(hub->showGift(kPl, 1, nullptr, false), 0);
    EXPECT_EQ(net(3).count("showGift"), 2);  // and came round again
    Engine::runFor(7.0);

    clearCalls();
    // Neither circle network has an ad now, so the walk goes through both and reaches the
    // fallback, which shows but is not asked to load.
    net(0).setLoaded(Kind::Gift, kPl);
    ASSERT_EQ(hub->showGift(kPl, 1, nullptr, false), 0);
    EXPECT_EQ(net(0).count("showGift"), 1);
    EXPECT_EQ(net(0).count("loadGift"), 0);
    EXPECT_TRUE(hasEvent("show_ads_reward_0"));
}

TEST_F(AdsHelperGiftTest, HighPriorityAdmobAdGoesFirstOnlyWithTheSwitch) {
    for (int logicIron : {0, 1}) {
        SCOPED_TRACE(logicIron);
        Engine::reset();
        scene = AdsHubScene{};
        startHub({3, 0}, {3, 0}, {});
        hub->statusLogicIron = logicIron;
        net(3).setLoaded(Kind::Gift, kPl);
        net(0).setLoaded(Kind::Gift, kPl, /*high=*/true);
        // The circle starts with network 3, which is ready in both passes. Network 0 can win only
        // through the high-priority step ahead of the circle, and that step needs the switch. This
        // is why logicIron doubles as the expected count.
        ASSERT_EQ(hub->showGift(kPl, 1, nullptr, false), 0);
        EXPECT_EQ(net(0).count("showGift"), logicIron);
        EXPECT_EQ(net(3).count("showGift"), 1 - logicIron);
        EXPECT_EQ(hasEvent("show_ads_reward_0_high"), logicIron == 1);
        if (logicIron == 1) {
            EXPECT_EQ(showEvents(),
                      (std::vector<std::string>{"show_ads_reward_call", "show_ads_reward", "show_ads_reward_0",
                                                "show_ads_reward_0_high", "show_ads_total", "show_ads_total_001"}));
        }
    }
}

TEST_F(AdsHelperGiftTest, RefusedShowIsNoShowAndTheWalkGoesOn) {
    startHub({3, 6}, {3, 6}, {});
    net(3).setLoaded(Kind::Gift, kPl);
    net(3).script(kPl).show.accept = false;
    net(6).setLoaded(Kind::Gift, kPl);
    StateRecorder rec;

    // The refusal counts as a miss and the circle moves on to network 6 within the same request.
    // The caller gets one result code and the states of the accepted show.
    ASSERT_EQ(hub->showGift(kPl, 1, rec, false), 0);
    EXPECT_EQ(net(3).count("showGift"), 1);
    EXPECT_EQ(net(6).count("showGift"), 1);
    EXPECT_EQ(hub->countGiftShowOfDay, 199);  // one show counted
    EXPECT_EQ(showEvents(), (std::vector<std::string>{"show_ads_reward_call", "show_ads_reward", "show_ads_reward_6",
                                                      "show_ads_total", "show_ads_total_001"}));
    EXPECT_EQ(testsupport::loggedEvents("logAd").size(), 1u);
    Engine::runFor(2.0);
    EXPECT_EQ(rec.str(), "AD_SHOW,AD_REWARD_OK,AD_CLOSE");
}

TEST_F(AdsHelperGiftTest, EveryShowRefusedRunsTheNothingShownPath) {
    startHub({3, 0}, {3}, {0});
    for (int id : {3, 0}) {
        // Network 0 alone holds a high-priority ad, so with the switch on it is asked before the
        // circle and again in the fallback. The order is 0, 3, 0, and all three requests are
        // declined.
        net(id).setLoaded(Kind::Gift, kPl, /*high=*/id == 0);
        net(id).script(kPl).show.accept = false;
    }
    hub->statusLogicIron = 1;
    const int storedCount = PlayerPrefs::GetInt("mem_ads_count_showGift", -1);
    StateRecorder rec;

    EXPECT_EQ(hub->showGift(kPl, 1, rec, true), -2);
    EXPECT_EQ(net(0).count("showGift"), 2);  // high-priority branch, then the fallback
    EXPECT_EQ(net(3).count("showGift"), 1);
    EXPECT_FALSE(hub->isAdsShowing);
    EXPECT_EQ(hub->countGiftShowOfDay, 200);
    // Compared with the value read before the request, so that taking a show from the count and
    // storing it before the adapter has agreed would be noticed.
    EXPECT_EQ(PlayerPrefs::GetInt("mem_ads_count_showGift", -1), storedCount);
    EXPECT_EQ(PlayerPrefs::GetInt("count_gift_4_point", 0), 0);
    EXPECT_EQ(showEvents(), std::vector<std::string>{"show_ads_reward_call"});
    EXPECT_TRUE(host::sim::Adjust::events().empty());
    EXPECT_TRUE(testsupport::loggedEvents("logAd").empty());
    EXPECT_FALSE(hub->_cbGiftShow);
    EXPECT_GT(loads(3), 0);  // counted as not loaded: asked to load, and a waterfall started
    // Runs past the 3 s check to prove that no refused attempt left one behind.
    Engine::runFor(5.0);
    EXPECT_TRUE(rec.states().empty());
}

TEST_F(AdsHelperGiftTest, ShowStatesStayWithTheirRequestAfterTheBusyFlagExpired) {
    startHub({3}, {3}, {});
    net(3).script(kPl).show.timeline = {
        {ShowEvent::Displayed, 0.1f}, {ShowEvent::Reward, 35.0f}, {ShowEvent::Dismissed, 36.0f}};
    net(3).setLoaded(Kind::Gift, kPl);
    StateRecorder first;
    ASSERT_EQ(hub->showGift(kPl, 1, first, false), 0);
    Engine::runFor(31.0);

    // The busy flag is older than 30 s: a second request walks, finds nothing.
    StateRecorder second;
    // A request that shows nothing clears the hub's show callback, as the refused-show test
    // checks. The running ad must therefore hold its own caller, or its reward would be lost here.
    EXPECT_EQ(hub->showGift(kPl, 1, second, false), -2);
    // The total is now 37 s, past the reward at 35 s and the close at 36 s, both of which belong
    // to the first caller.
    Engine::runFor(6.0);
    EXPECT_EQ(first.str(), "AD_SHOW,AD_SHOW_MISS_CB,AD_REWARD_OK,AD_CLOSE");
    EXPECT_TRUE(second.states().empty());
}

TEST_F(AdsHelperGiftTest, OnlyTheLatestShowsMissingCallbackCheckIsPending) {
    startHub({3}, {3}, {});
    // Without a gap the next show can follow 0.2 s after the close at 2.5 s, early enough for the
    // first show's check at 3 s to fall inside it.
    hub->currConfig.giftDeltatime = 0;
    net(3).script(kPl).show.timeline = {
        {ShowEvent::Displayed, 0.1f}, {ShowEvent::Reward, 0.5f}, {ShowEvent::Dismissed, 2.5f}};
    net(3).setLoaded(Kind::Gift, kPl);
    StateRecorder first;
    ASSERT_EQ(hub->showGift(kPl, 1, first, false), 0);
    Engine::runFor(2.7);
    ASSERT_EQ(first.str(), "AD_SHOW,AD_REWARD_OK,AD_CLOSE");

    // The next show starts 2.7 s after the first: the first's check (due at 3 s)
    // must not report this one, which ends before its own check.
    net(3).setLoaded(Kind::Gift, kPl);
    StateRecorder second;
    ASSERT_EQ(hub->showGift(kPl, 1, second, false), 0);
    // The second show starts at 2.7 s, closes at 5.2 s and has its own check at 5.7 s. If the
    // first check were still pending, it would fire 0.3 s into this show and report it wrongly.
    Engine::runFor(6.0);
    EXPECT_EQ(second.str(), "AD_SHOW,AD_REWARD_OK,AD_CLOSE");
    EXPECT_EQ(first.str(), "AD_SHOW,AD_REWARD_OK,AD_CLOSE");
}

TEST_F(AdsHelperGiftTest, ReadyQueryLooksAtTheFallbackOnlyWhenAsked) {
    startHub({3, 0}, {3}, {0});
    EXPECT_FALSE(hub->isGift4Show("GetCoin", true));
    net(0).setLoaded(Kind::Gift, kPl);
    EXPECT_FALSE(hub->isGift4Show("GetCoin", false));
    EXPECT_TRUE(hub->isGift4Show("GetCoin", true));
    // The ad in the fallback is still loaded, so the false answer comes from the mask: the query
    // follows the same switch as a request.
    hub->currConfig.maskAdsStatus = 3;
    EXPECT_FALSE(hub->isGift4Show("GetCoin", true));
}

// ---------------------------------------------------------------- second interstitial after a rewarded ad

TEST_F(AdsHelperGiftTest, CloseHandsOverToTheSecondInterstitialAndStillReportsClose) {
    struct Case {
        int typeShow;
        bool allow;
        bool tried;
    };
    // Types 2 and 3 follow rewarded ads, while type 1 follows interstitials only. The third row
    // has a fitting type but the request does not allow it.
    for (const Case c : {Case{2, true, true}, Case{3, true, true}, Case{2, false, false}, Case{1, true, false}}) {
        SCOPED_TRACE(testing::Message() << "full2TypeShow " << c.typeShow << " allow " << c.allow);
        Engine::reset();
        scene = AdsHubScene{};
        startHub({3, 0, 10}, {3}, {});
        hub->currConfig.full2TypeShow = c.typeShow;
        // The second interstitial has gates of its own. Level 0, no gap and a counter of 100 open
        // them, so whether it is tried depends on the type and the request's permission.
        hub->currConfig.full2LevelStart = 0;
        hub->currConfig.full2Deltatime = 0;
        hub->currConfig.full2StepShowCircle = {10};
        hub->initListFull2();
        hub->deltaloverCountFull2 = 100;
        net(3).setLoaded(Kind::Gift, kPl);
        // The second interstitial is shown under the placement of the rewarded ad, so its ad has
        // to be loaded under that name.
        net(10).setLoaded(Kind::Full, kPl);
        StateRecorder rec;
        ASSERT_EQ(hub->showGift(kPl, 1, rec, c.allow), 0);
        Engine::runFor(2.0);
        EXPECT_EQ(net(10).count("showFull", kPl), c.tried ? 1 : 0);
        EXPECT_EQ(rec.str(), "AD_SHOW,AD_REWARD_OK,AD_CLOSE");
    }
}

// ---------------------------------------------------------------- the load waterfall

TEST_F(AdsHelperGiftTest, WaterfallTriesCircleFromTheShowPositionThenFallbackAndAnswersOnce) {
    startHub({3, 6, 8}, {3, 6}, {8}, [&] {
        // Each network takes 1 s to fail. Network 6 is asked at 0 s, 3 at 1 s, 8 at 2 s, and the
        // caller is answered at 3 s. The checks at 0.5, 1.5, 2.5 and 3.5 s fall between these
        // steps.
        for (int id : {3, 6, 8}) scene.net(id).defaultScript.load = {.ok = false, .delay = 1.0f};
    });
    hub->idxGiftShowCircle = 1;
    StateRecorder rec;
    hub->loadGift4ThisTurn("GetCoin", 1, rec);

    auto asked = [&] { return std::vector<int>{loads(3), loads(6), loads(8)}; };
    EXPECT_EQ(asked(), (std::vector<int>{0, 1, 0}));  // circle position 1 first
    Engine::runFor(0.5);
    EXPECT_EQ(asked(), (std::vector<int>{0, 1, 0}));  // one network at a time
    Engine::runFor(1.0);
    EXPECT_EQ(asked(), (std::vector<int>{1, 1, 0}));
    Engine::runFor(1.0);
    EXPECT_EQ(asked(), (std::vector<int>{1, 1, 1}));
    EXPECT_TRUE(rec.states().empty());
    Engine::runFor(1.0);
    EXPECT_EQ(rec.str(), "AD_LOAD_FAIL");
    // More time passes to show that the walk has ended: it neither begins another round nor
    // answers again.
    Engine::runFor(3.0);
    EXPECT_EQ(rec.str(), "AD_LOAD_FAIL");
}

TEST_F(AdsHelperGiftTest, WaterfallStopsAtTheFirstLoadedNetwork) {
    // The failure of network 3 arrives inside the load call, so network 6 is asked before
    // loadGift4ThisTurn returns. Its success ends the walk ahead of the fallback.
    startHub({3, 6, 8}, {3, 6}, {8}, [&] { scene.net(3).defaultScript.load = {.ok = false, .failSync = true}; });
    StateRecorder rec;
    hub->loadGift4ThisTurn(kPl, 1, rec);
    Engine::runFor(3.0);
    EXPECT_EQ(rec.str(), "AD_LOAD_OK");
    EXPECT_EQ(loads(3), 1);
    EXPECT_EQ(loads(6), 1);
    EXPECT_EQ(loads(8), 0);
    EXPECT_EQ(net(6).getGiftLoaded(kPl), 1);
}

TEST_F(AdsHelperGiftTest, WaterfallEndsWhenItsNetworkIsAlreadyLoadingOrLoaded) {
    // Network 0 gets a side load first; the waterfall's own request on it then
    // waits for that load and is answered with it.
    for (bool ok : {false, true}) {
        // The order of the two values matters: the code after the loop uses the scene of the last
        // pass, in which network 0 has loaded.
        SCOPED_TRACE(ok);
        Engine::reset();
        scene = AdsHubScene{};
        startHub({0}, {0}, {}, [&] { scene.net(0).defaultScript.load = {.ok = ok, .delay = 1.0f}; });
        StateRecorder rec;
        hub->loadGift4ThisTurn(kPl, 1, rec);
        // One request is the side load and the other the walk's own. The second has to be answered
        // with the result of the load already running, or the walk would never end.
        EXPECT_EQ(loads(0), 2);
        Engine::runFor(2.0);
        EXPECT_EQ(rec.str(), ok ? "AD_LOAD_OK" : "AD_LOAD_FAIL");
    }
    StateRecorder again;
    hub->loadGift4ThisTurn(kPl, 1, again);  // already loaded
    Engine::runFor(0.5);
    EXPECT_EQ(again.str(), "AD_LOAD_OK");
}

TEST_F(AdsHelperGiftTest, WaterfallSkipsANetworkThatWasDestroyed) {
    startHub({3, 6}, {3, 6}, {}, [&] { scene.net(3).defaultScript.load = {.ok = false, .delay = 0.5f}; });
    StateRecorder rec;
    hub->loadGift4ThisTurn(kPl, 1, rec);
    // Destroyed while network 3 is still loading. When that load fails at 0.5 s, the walk turns to
    // network 6, finds it gone and must end with a failure instead of calling it.
    platform::GameObject::Destroy(&net(6).gameObject());
    Engine::runFor(2.0);
    EXPECT_EQ(rec.str(), "AD_LOAD_FAIL");
}

TEST_F(AdsHelperGiftTest, WaterfallGatesAndEmptyLists) {
    // No enabled network: both lists stay empty and the waterfall fails at once.
    startHub({3, 6}, {3}, {6}, [&] {
        scene.net(3).startEnabled = false;
        scene.net(6).startEnabled = false;
    });
    EXPECT_TRUE(hub->listStepShowGiftCircle.empty());
    StateRecorder empty;
    hub->loadGift4ThisTurn(kPl, 1, empty);
    EXPECT_EQ(empty.str(), "AD_LOAD_FAIL");

    // Gates: nothing is asked and nothing answered.
    for (int gate = 0; gate < 3; ++gate) {
        SCOPED_TRACE(gate);
        // The network was disabled for the first part, and the list is rebuilt right after this
        // line, so that an empty list cannot be why nothing is asked below.
        net(3).isEnable = true;
        setLists({3}, {});
        // Gate 0 is a hub not yet initialised, gate 1 a mask of 11, where the bit of value 4 is
        // clear, and gate 2 a spent daily count. The other two gates stay open in each pass.
        hub->isinitCall = gate != 0;
        hub->currConfig.maskAdsStatus = gate == 1 ? 11 : 15;
        hub->countGiftShowOfDay = gate == 2 ? 0 : 200;
        // Stands for the callback of an earlier request. A spent daily count has to clear it,
        // which is checked for that gate alone.
        hub->_cbGiftLoad = [](AD_State) {};
        clearCalls();
        StateRecorder rec;
        hub->loadGift4ThisTurn(kPl, 1, rec);
        Engine::runFor(2.0);
        // A refused rewarded load stays silent, while a refused interstitial load answers
        // AD_LOAD_FAIL at once. A caller that waits for an answer must allow for this.
        EXPECT_TRUE(rec.states().empty());
        EXPECT_EQ(loads(3), 0);
        if (gate == 2) {
            EXPECT_FALSE(hub->_cbGiftLoad);
        }
    }
}

TEST_F(AdsHelperGiftTest, NewRequestTakesOverTheRunningWaterfall) {
    startHub({3, 6}, {3, 6}, {}, [&] {
        scene.net(3).defaultScript.load = {.ok = false, .delay = 0.5f};
        scene.net(6).defaultScript.load = {.ok = true, .delay = 0.5f};
    });
    StateRecorder first;
    StateRecorder second;
    hub->loadGift4ThisTurn(kPl, 1, first);
    Engine::runFor(0.2);
    hub->loadGift4ThisTurn(kPl, 1, second);  // joins network 3's running load
    Engine::runFor(3.0);
    EXPECT_TRUE(first.states().empty());
    // The result itself is left open. What counts is that the second caller is answered exactly
    // once, although two requests were made on network 3's single load.
    EXPECT_EQ(second.states().size(), 1u);
}

TEST_F(AdsHelperGiftTest, SideLoadOfTheLowMaxNetworkNeedsItsIdAndTheSwitch) {
    struct Case {
        const char* giftId;
        int loadMaxLow;
        int expected;
    };
    // The id needs more than three characters: "abcd" is accepted and "abc" is not. A good id is
    // still ignored while the switch is 0.
    for (const Case c : {Case{"abcd", 1, 1}, Case{"abc", 1, 0}, Case{"abcd", 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.giftId << " " << c.loadMaxLow);
        Engine::reset();
        scene = AdsHubScene{};
        startHub({3, 11}, {3}, {11});
        net(11).giftId = c.giftId;
        hub->currConfig.isLoadMaxLow = c.loadMaxLow;
        hub->loadGift4ThisTurn(kPl, 1, nullptr);
        EXPECT_EQ(loads(11), c.expected);  // the fallback is not reached: network 3 is still loading
    }
}

TEST_F(AdsHelperGiftTest, WaterfallAlsoPreloadsTheSecondInterstitialFromItsLevel) {
    startHub({3, 0, 10}, {3}, {});
    // Type 2 is the one that follows rewarded ads, so this walk prepares the second interstitial.
    // It starts at level 5: a request at level 4 leaves network 10 alone, and the count rises to 1
    // with the next.
    hub->currConfig.full2TypeShow = 2;
    hub->currConfig.full2LevelStart = 5;
    hub->loadGift4ThisTurn(kPl, 4, nullptr);
    EXPECT_EQ(net(10).count("loadFull", "full_2_default"), 0);
    hub->loadGift4ThisTurn(kPl, 5, nullptr);
    EXPECT_EQ(net(10).count("loadFull", "full_2_default"), 1);
}

}  // namespace
