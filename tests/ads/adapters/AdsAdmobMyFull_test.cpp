// AdsAdmobMy's full-screen formats against the simulated AdMob plugin: the
// ad-unit id walk with its retry, the shows and the states they answer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/orchestration/AdsHelper.h"
#include "host/sim/AppsFlyerSim.h"
#include "tests/ads/adapters/AdmobAdapterScene.h"

namespace {

using admobtest::AdmobAdapterTest;
using davazi::sdk::AD_State;
using davazi::sdk::AdPlacementFull;
using host::Engine;
using testsupport::StateRecorder;

constexpr const char* kA = "ca-app-pub-1111111111111111/0000000001";
constexpr const char* kB = "ca-app-pub-1111111111111111/0000000002";
constexpr const char* kC = "ca-app-pub-1111111111111111/0000000003";

class AdmobFullTest : public AdmobAdapterTest {
protected:
    void SetUp() override {
        AdmobAdapterTest::SetUp();
        platform::PlayerPrefs::SetString("cf_placement_full", std::string("full_abc,-1,") + kA + ";" + kB + ";" + kC);
        platform::PlayerPrefs::SetString("cf_placement_gift", std::string("gift_abc,-1,") + kA + ";" + kB);
        build();
        start();
    }
    // Loads `placement` through the plugin until it is loaded.
    void loadNow(const std::string& placement, bool gift = false) {
        StateRecorder rec;
        if (gift)
            admob->loadGift(placement, rec);
        else
            admob->loadFull(placement, rec);
        Engine::runFor(0.6);
        ASSERT_EQ(rec.str(), "AD_LOAD_OK");
    }
};

TEST_F(AdmobFullTest, EveryIdFailingIsWalkedInOrderAndTheLastIsAnsweredOneSecondAfterItFailed) {
    script([](auto& s) { s.failingIds = {kA, kB, kC}; });
    StateRecorder rec;
    admob->loadFull("full_abc", rec);
    Engine::runFor(1.4);  // A fails at 0.5 s, B at 1.0 s; C is loading
    EXPECT_EQ(sent("loadFull"), (std::vector<std::string>{kA, kB, kC}));
    Engine::runFor(1.0);  // C failed at 1.5 s: no answer before 2.5 s
    EXPECT_EQ(rec.str(), "");
    Engine::runFor(0.2);
    EXPECT_EQ(rec.str(), "AD_LOAD_FAIL");
    Engine::runFor(3.0);
    EXPECT_EQ(sent("loadFull").size(), 3u) << "the last id is tried toTryLoad times in all";
    EXPECT_EQ(rec.str(), "AD_LOAD_FAIL");
}

TEST_F(AdmobFullTest, LoadsEndAtOnceWithAFailureWhenTheWalkCannotGoOn) {
    // Records with no id, or whose id the plugin cannot use, exist only through
    // hand-made configuration; the cycle is answered instead of left hanging.
    auto bare = std::make_shared<AdPlacementFull>();
    bare->placement = "full_bare";
    admob->dicPLFull["full_bare"] = bare;
    auto wrong = std::make_shared<AdPlacementFull>();
    wrong->placement = "full_wrong";
    wrong->adECPM.listFromDstring("not-an-admob-id");
    admob->dicPLFull["full_wrong"] = wrong;
    auto openWrong = std::make_shared<AdPlacementFull>();
    openWrong->placement = "openad_wrong";
    openWrong->adECPM.listFromDstring("not-an-admob-id");
    admob->dicPLOpenAd["openad_wrong"] = openWrong;
    plugin()->clearCommands();

    struct Case {
        const char* what;
        std::function<void(davazi::sdk::AdCallBack)> load;
    };
    const std::vector<Case> cases = {
        {"no id", [&](auto cb) { admob->loadFull("full_bare", cb); }},
        {"interstitial id without the account prefix", [&](auto cb) { admob->loadFull("full_wrong", cb); }},
        {"app-open id without the account prefix", [&](auto cb) { admob->loadOpenAd("full_wrong", cb); }},
        {"native full-screen without any placement", [&](auto cb) { admob->loadNativeFull("menu", cb); }},
    };
    for (const auto& c : cases) {
        StateRecorder rec;
        c.load(rec);
        EXPECT_EQ(rec.str(), "AD_LOAD_FAIL") << c.what;
    }
    EXPECT_TRUE(plugin()->commands().empty());
    EXPECT_FALSE(wrong->isLoading);

    // A rewarded id is sent whatever its text; the plugin's failure answers.
    auto giftWrong = std::make_shared<AdPlacementFull>();
    giftWrong->placement = "gift_wrong";
    giftWrong->adECPM.listFromDstring("not-an-admob-id");
    admob->dicPLGift["gift_wrong"] = giftWrong;
    script([](auto& s) { s.failingIds = {"not-an-admob-id"}; });
    StateRecorder gift;
    admob->loadGift("gift_wrong", gift);
    EXPECT_EQ(sent("loadGift"), std::vector<std::string>{"not-an-admob-id"});
    Engine::runFor(1.7);
    EXPECT_EQ(gift.str(), "AD_LOAD_FAIL");
}

TEST_F(AdmobFullTest, ALoadAskedWhileOneRunsOrAfterItEndedIsAnsweredToo) {
    // A load without a callback (the start-up preload) runs; the hub then asks
    // for the same placement: the running load answers it, once.
    admob->loadFull("full_abc", nullptr);
    StateRecorder joined;
    admob->loadFull("full_abc", joined);
    Engine::runFor(0.6);
    EXPECT_EQ(joined.str(), "AD_LOAD_OK");
    EXPECT_EQ(sent("loadFull").size(), 1u) << "one load in the plugin";
    // Two callers of one running load both hear its end.
    StateRecorder first, second;
    admob->loadGift("gift_abc", first);
    admob->loadGift("gift_abc", second);
    Engine::runFor(0.6);
    EXPECT_EQ(first.str(), "AD_LOAD_OK");
    EXPECT_EQ(second.str(), "AD_LOAD_OK");
    EXPECT_EQ(sent("loadGift").size(), 1u);
    // A loaded ad answers a later load at the next frame, without a new plugin load.
    StateRecorder later;
    admob->loadFull("full_abc", later);
    EXPECT_EQ(later.str(), "");
    Engine::step();
    EXPECT_EQ(later.str(), "AD_LOAD_OK");
    EXPECT_EQ(sent("loadFull").size(), 1u);
}

TEST_F(AdmobFullTest, ARetryOfAnOlderCycleNeverAnswersTheNewerOne) {
    auto one = std::make_shared<AdPlacementFull>();
    one->placement = "full_one";
    one->adECPM.listFromDstring(kA);
    admob->dicPLFull["full_one"] = one;

    // Cycle 1 fails its only id at 0.5 s: its retry is due at 1.5 s.
    script([](auto& s) { s.failingIds = {kA}; });
    StateRecorder first;
    admob->loadFull("full_one", first);
    Engine::runFor(0.6);

    // Case 1: a newer cycle is loading when the old retry comes due, then loads.
    script([](auto& s) { s.failingIds.clear(); s.loadDelayMs = 1200; });
    StateRecorder second;
    admob->loadFull("full_one", second);
    Engine::runFor(1.3);  // past the old retry (1.5 s), new load done at 1.8 s
    EXPECT_EQ(second.str(), "AD_LOAD_OK");
    EXPECT_TRUE(one->isloaded);

    // Case 2: a newer cycle that failed is idle when the old retry comes due: its
    // answer comes from its own retry, 1 s after its own failure.
    one->isloaded = false;
    script([](auto& s) { s.failingIds = {kA}; s.loadDelayMs = 500; });
    StateRecorder third;
    admob->loadFull("full_one", third);  // fails at +0.5, own retry at +1.5
    Engine::runFor(0.1);
    StateRecorder fourth;
    Engine::runFor(0.5);  // third's record idle now
    admob->loadFull("full_one", fourth);  // fails at +0.5 from here, own retry 1 s later
    Engine::runFor(1.2);  // third's retry came due: it must not answer fourth
    EXPECT_EQ(fourth.str(), "");
    Engine::runFor(0.5);
    EXPECT_EQ(fourth.str(), "AD_LOAD_FAIL");
}

TEST_F(AdmobFullTest, InterstitialShowStatesKeepTheirOrderEvenWhenReportedInOneFrame) {
    loadNow("full_abc");
    script([](auto& s) { s.showStepMs = 0; });  // displayed and dismissed arrive together
    StateRecorder rec;
    EXPECT_TRUE(admob->showFull("full_abc", rec));
    Engine::runFor(0.2);
    EXPECT_EQ(rec.str(), "AD_SHOW,AD_CLOSE");
    EXPECT_EQ(admob->getFullLoaded("full_abc"), 0);

    // The revenue of the impression goes out as an interstitial's.
    const auto reports = host::sim::AppsFlyer::adRevenueReports();
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().parameters.at("ad_type"), "full");
    EXPECT_EQ(reports.back().parameters.at("ad_unit"), "sim-full_abc");
}

TEST_F(AdmobFullTest, RewardedShowsAnswerTheRewardOnlyWhenThisShowEarnedIt) {
    struct Case {
        const char* what;
        bool earlyReward;                                    // a reward report before the show starts
        std::vector<std::pair<std::string, int>> injected;  // listener calls instead of the plugin's own
        const char* states;
    };
    const std::vector<Case> cases = {
        {"the plugin's full show with its reward", false, {}, "AD_SHOW,AD_REWARD_OK,AD_CLOSE"},
        {"closed without the reward", false, {{"onShowed", 0}, {"onDismissed", 0}}, "AD_SHOW,AD_REWARD_FAIL,AD_CLOSE"},
        {"a stale reward before the show", true, {{"onShowed", 0}, {"onDismissed", 0}},
         "AD_SHOW,AD_REWARD_FAIL,AD_CLOSE"},
        {"failed to show", false, {{"onShowFail", 0}}, "AD_REWARD_FAIL,AD_SHOW_FAIL"},
    };
    for (const auto& c : cases) {
        loadNow("gift_abc", true);
        script([&](auto& s) { s.showStepMs = c.injected.empty() ? 100 : 600000; });
        if (c.earlyReward) {
            report("onRewarded", {5, std::string("gift_abc"), std::string(kA)});
            Engine::step();
            ASSERT_TRUE(admob->isRewardCom) << c.what;
        }
        StateRecorder rec;
        ASSERT_TRUE(admob->showGift("gift_abc", rec)) << c.what;
        for (const auto& [method, code] : c.injected) {
            (void)code;
            if (method == "onShowFail")
                report(method, {5, std::string("gift_abc"), std::string(kA), std::string("gone")});
            else
                report(method, {5, std::string("gift_abc"), std::string(kA)});
            Engine::step();
        }
        Engine::runFor(1.5);  // a close without the reward waits 1 s for it
        EXPECT_EQ(rec.str(), c.states) << c.what;
        EXPECT_FALSE(admob->isRewardCom) << c.what;
        plugin()->markLoaded("5/gift_abc", false);  // the injected cases left the plugin's ad in place
    }
}

TEST_F(AdmobFullTest, AShowThePluginRefusesAnswersOnlyThroughItsResultAndKeepsItsAd) {
    struct Case {
        const char* what;
        std::function<void()> load;
        std::function<bool(davazi::sdk::AdCallBack)> show;
        std::function<std::shared_ptr<AdPlacementFull>()> record;
    };
    const std::vector<Case> cases = {
        {"interstitial", [&] { admob->loadFull("full_abc", nullptr); },
         [&](auto cb) { return admob->showFull("full_abc", cb); }, [&] { return admob->dicPLFull["full_abc"]; }},
        {"rewarded", [&] { admob->loadGift("gift_abc", nullptr); },
         [&](auto cb) { return admob->showGift("gift_abc", cb); }, [&] { return admob->dicPLGift["gift_abc"]; }},
        {"app-open at once", [&] { admob->loadOpenAd("openad_default", nullptr); },
         [&](auto cb) { return admob->showOpenAd("openad_default", false, cb); },
         [&] { return admob->dicPLOpenAd["openad_default"]; }},
    };
    for (const auto& c : cases) {
        script([](auto& s) { s.acceptShows = true; });
        c.load();
        Engine::runFor(0.6);
        script([](auto& s) { s.acceptShows = false; });
        StateRecorder rec;
        EXPECT_FALSE(c.show(rec)) << c.what;
        Engine::runFor(1.0);
        EXPECT_EQ(rec.str(), "") << c.what << ": the caller has gone on to another network";
        EXPECT_TRUE(c.record()->isloaded) << c.what;
        EXPECT_TRUE(c.record()->cbShow) << c.what << ": kept until the record's next show";
    }

    // The delayed app-open show accepts at once, so the plugin's refusal 0.1 s
    // later is answered AD_SHOW_FAIL; the wait overlay is closed either way.
    StateRecorder delayed;
    EXPECT_TRUE(admob->showOpenAd("openad_default", true, delayed));
    Engine::runFor(0.2);
    EXPECT_EQ(delayed.str(), "AD_SHOW_FAIL");
    script([](auto& s) { s.acceptShows = true; });
    StateRecorder shown;
    EXPECT_TRUE(admob->showOpenAd("openad_default", true, shown));
    Engine::runFor(1.0);
    EXPECT_EQ(shown.str(), "AD_SHOW,AD_CLOSE");
}

TEST_F(AdmobFullTest, HighPriorityAdsAreReportedAsSuchAndSurviveADrop) {
    auto rec = std::make_shared<AdPlacementFull>();
    rec->placement = "full_hp";
    rec->adECPM.listFromDstring(std::string(kA) + ";" + kB + ";" + kC);
    rec->adECPM.idxHighPriority = 1;
    admob->dicPLFull["full_hp"] = rec;

    struct Case {
        std::vector<std::string> failing;
        int loaded;
        bool keptByDrop;
    };
    for (const Case& c : {Case{{kA}, 2, true}, Case{{kA, kB}, 1, false}}) {
        script([&](auto& s) { s.failingIds = c.failing; });
        admob->loadFull("full_hp", nullptr);
        Engine::runFor(2.0);
        EXPECT_EQ(admob->getFullLoaded("full_hp"), c.loaded);
        plugin()->clearCommands();
        admob->clearCurrFull("full_hp");
        EXPECT_EQ(admob->getFullLoaded("full_hp") != 0, c.keptByDrop);
        EXPECT_EQ(sent("clearCurrFull", 0).size(), c.keptByDrop ? 0u : 1u);
        rec->isloaded = false;
    }
}

TEST_F(AdmobFullTest, AClosedInterstitialIsLoadedAgainTwoSecondsLaterWhenTheHubAsks) {
    scene.hub->isFullLoadWhenClose = true;
    scene.hub->currConfig.fullTimeStart = 0;  // the hub's gates let the reload through
    scene.hub->currConfig.fullLevelStart = 0;
    scene.hub->currConfig.fullSessionStart = 0;
    scene.hub->levelCurr4Full = 10;
    loadNow("full_abc");
    admob->showFull("full_abc", nullptr);
    Engine::runFor(1.0);  // dismissed at 0.4 s
    EXPECT_EQ(admob->getFullLoaded("full_abc"), 0);
    plugin()->clearCommands();
    Engine::runFor(1.2);
    EXPECT_TRUE(plugin()->commandsTo("loadFull").empty());
    Engine::runFor(1.0);
    EXPECT_FALSE(plugin()->commandsTo("loadFull").empty());
}

}  // namespace
