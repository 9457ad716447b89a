// What the game hears from its ads, tried as a player would over the composed
// ads scene: the hub with the real adapters, the simulated AdMob plugin and the
// simulated MAX SDK reporting on their own threads, and the receiver of the
// Android plugins' messages.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/adapters/AdsAdmobMy.h"
#include "ads/adapters/AdsMax.h"
#include "ads/orchestration/AdsHelper.h"
#include "ads/orchestration/GameAdsHelperBridge.h"
#include "host/Host.h"
#include "host/sim/AdPluginsSim.h"
#include "host/sim/JavaSim.h"
#include "host/sim/MaxSdkSim.h"
#include "platform/PlayerPrefs.h"
#include "platform/Time.h"
#include "sdk_hub/SDKManager.h"
#include "support/AdsHubScene.h"
#include "support/Fixture.h"

namespace {

using davazi::sdk::AD_State;
using davazi::sdk::AdCallBack;
using davazi::sdk::AdsHelper;
using davazi::sdk::GameAdsHelperBridge;
using davazi::sdk::SDKManager;
using host::Engine;
using host::sim::AdPlugins;
using host::sim::Java;
using host::sim::MaxSdkSim;
using host::sim::MaxShowStep;
using host::sim::MaxUnitScript;
using host::sim::PluginScript;
using platform::PlayerPrefs;
using testsupport::AdsHubScene;
using testsupport::StateRecorder;
using E = MaxShowStep::Event;

// AdMob (0) and MAX (6) in the hub, both started. Nothing is loaded until a
// test asks; the hub's gates let every interstitial and rewarded request through.
class AdsPlayerStatesTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        AdPlugins::setDefaultScript(host::sim::kAdmobPluginClass, PluginScript{});
        AdsHubScene::Options o;
        o.realAdapters = true;
        o.withOpenAdBridge = true;
        scene.build(o);
        scene.start();
        Engine::runFor(1.5);  // the MAX SDK reports itself started, its start-up preloads end
        AdsHelper& h = hub();
        h.currConfig.fullTimeStart = 0;
        h.currConfig.fullLevelStart = 0;
        h.currConfig.fullSessionStart = 0;
        h.currConfig.full2TypeShow = 0;
        unloadAll();
        MaxSdkSim::clearCommands();
        plugin()->clearCommands();
        Java::clearCalls();
    }

    AdsHelper& hub() { return *scene.hub; }
    static std::shared_ptr<host::sim::AdPluginSim> plugin() {
        return AdPlugins::objects(host::sim::kAdmobPluginClass).front();
    }
    static void admobScript(const std::function<void(PluginScript&)>& edit) {
        PluginScript s = plugin()->script();
        edit(s);
        plugin()->setScript(s);
    }
    // Forgets every ad the adapters hold, so that a test loads what it needs.
    void unloadAll() {
        for (davazi::sdk::AdsBase* a : {static_cast<davazi::sdk::AdsBase*>(scene.admob),
                                        static_cast<davazi::sdk::AdsBase*>(scene.max)})
            for (auto* dic : {&a->dicPLFull, &a->dicPLGift})
                for (auto& [name, rec] : *dic) rec->isloaded = false;
    }
    // Loads the kind on the network (0 or 6) until it is held.
    void load(int network, bool gift) {
        davazi::sdk::AdsBase* a = network == 0 ? static_cast<davazi::sdk::AdsBase*>(scene.admob) : scene.max;
        StateRecorder rec;
        if (gift)
            a->loadGift("gift_default", rec);
        else
            a->loadFull("full_default", rec);
        Engine::runFor(1.0);
        ASSERT_EQ(rec.str(), "AD_LOAD_OK") << "network " << network << (gift ? " rewarded" : " interstitial");
    }
    // Shows in the hub's order: interstitial circle `circle`, or rewarded circle `circle`.
    bool showFull(const std::vector<std::int32_t>& circle, const AdCallBack& cb) {
        hub().currConfig.fullStepShowCircle = circle;
        hub().currConfig.fullStepShowRe = {};
        return hub().showFull("endgame", 5, 0, false, false, false, cb, false, false);
    }
    int showGift(const std::vector<std::int32_t>& circle, const AdCallBack& cb) {
        hub().currConfig.giftStepShowCircle = circle;
        hub().currConfig.giftStepShowRe = {};
        hub().initListGift();
        return hub().showGift("rewardcoin", 5, cb, false);
    }

    AdsHubScene scene;
};

// ---------------------------------------------------------------- a refused show

TEST_F(AdsPlayerStatesTest, AShowThePluginRefusesLeavesTheGameHearingOnlyTheNextNetwork) {
    struct Case {
        const char* kind;
        bool gift;
        const char* maxShow;  // the MAX command of the kind
        const char* heard;
    };
    const Case cases[] = {
        {"interstitial", false, "ShowInterstitial", "AD_SHOW,AD_CLOSE"},
        {"rewarded", true, "ShowRewardedAd", "AD_SHOW,AD_REWARD_OK,AD_CLOSE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        load(0, c.gift);
        load(6, c.gift);
        admobScript([](PluginScript& s) { s.acceptShows = false; });
        StateRecorder game;
        if (c.gift)
            ASSERT_EQ(showGift({0, 6}, game), 0);
        else
            ASSERT_TRUE(showFull({0, 6}, game));
        EXPECT_EQ(plugin()->commandsTo(c.gift ? "showGift" : "showFull").size(), 1u) << "AdMob was asked first";
        EXPECT_EQ(MaxSdkSim::count(c.maxShow), 1);

        Engine::runFor(0.25);  // MAX's ad is on screen
        EXPECT_EQ(game.str(), "AD_SHOW");
        EXPECT_TRUE(hub().isAdsShowing) << "the hub still knows an ad is on screen";
        Engine::runFor(6.0);
        EXPECT_EQ(game.str(), c.heard) << "nothing before MAX's states, nothing after them";

        admobScript([](PluginScript& s) { s.acceptShows = true; });
        unloadAll();
        Engine::runFor(6.0);  // past the gap between shows of a kind
    }
}

// ---------------------------------------------------------------- a reward after the close

// One rewarded view: how the network reports it, and what the game hears.
struct View {
    const char* what;
    int rewards;          // reward reports
    std::int64_t afterMs;  // after the dismissal (negative: before it)
    const char* heard;
};

const View kViews[] = {
    {"reward 200 ms after the close", 1, 200, "AD_SHOW,AD_REWARD_OK,AD_CLOSE"},
    {"the reward reported twice after the close", 2, 200, "AD_SHOW,AD_REWARD_OK,AD_CLOSE"},
    {"closed early", 0, 0, "AD_SHOW,AD_REWARD_FAIL,AD_CLOSE"},
    {"the reward 1.5 s after the close", 1, 1500, "AD_SHOW,AD_REWARD_FAIL,AD_CLOSE"},
    {"closed early after a late reward", 0, 0, "AD_SHOW,AD_REWARD_FAIL,AD_CLOSE"},
    {"the reward before the close", 1, -1, "AD_SHOW,AD_REWARD_OK,AD_CLOSE"},
};

// Scripts the network (0 AdMob, 6 MAX) to report `v` at its next rewarded show.
void scriptView(int network, const View& v, const std::string& maxGiftId) {
    if (network == 0) {
        PluginScript s = AdPlugins::objects(host::sim::kAdmobPluginClass).front()->script();
        s.rewardReports = v.rewards;
        s.rewardAfterDismissMs = v.afterMs;
        AdPlugins::objects(host::sim::kAdmobPluginClass).front()->setScript(s);
        return;
    }
    MaxUnitScript s;
    constexpr std::int64_t kHidden = 400;
    s.showTimeline = {{E::Displayed, 100}, {E::RevenuePaid, 150}, {E::Hidden, kHidden}};
    for (int i = 0; i < v.rewards; ++i)
        s.showTimeline.push_back({E::Reward, v.afterMs < 0 ? 300 + i : kHidden + v.afterMs + 100 * i});
    MaxSdkSim::setScript(maxGiftId, s);
}

TEST_F(AdsPlayerStatesTest, EachRewardedViewIsPaidByItsOwnRewardEvenWhenItComesJustAfterTheClose) {
    for (int network : {0, 6}) {
        for (const View& v : kViews) {
            SCOPED_TRACE(std::string(network == 0 ? "AdMob: " : "MAX: ") + v.what);
            load(network, true);
            scriptView(network, v, scene.max->giftId);
            StateRecorder game;
            double closedAt = -1;
            auto cb = game.cb();
            ASSERT_EQ(showGift({network}, [&, cb](AD_State s) {
                          cb(s);
                          if (s == AD_State::AD_CLOSE) closedAt = platform::Time::unscaledTime();
                      }),
                      0);
            const double shownAt = platform::Time::unscaledTime();
            Engine::runFor(7.0);  // past any late report and the gap between rewarded shows
            EXPECT_EQ(game.str(), v.heard);
            // A view without its reward is answered one second after its dismissal.
            const bool paid = v.rewards > 0 && v.afterMs <= 1000;
            if (paid) {
                EXPECT_LT(closedAt - shownAt, 1.2);
            } else {
                EXPECT_GT(closedAt - shownAt, 1.2);
            }
        }
    }
}

// ---------------------------------------------------------------- a foreground right after a close

// The device's return to the front when a full-screen ad's activity closes: the
// plugin's open-ad message, sent from its own thread.
void returnToFront() { Java::sendMessageLater(0, GameAdsHelperBridge::kObjectName, "showOpenAd", "resume"); }

TEST_F(AdsPlayerStatesTest, NoOpenAdFollowsAFullScreenAdThatClosedLessThanFiveSecondsAgo) {
    struct Case {
        const char* what;
        int openAdShowtype;
        bool afterGift;  // the ad that closes: rewarded, else an interstitial
    };
    const Case cases[] = {
        {"mode 1 after a rewarded ad", 1, true},
        {"mode 3 after an interstitial", 3, false},
        {"mode 3 after a rewarded ad", 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerPrefs::SetInt("cf_open_ad_showat", 1);
        PlayerPrefs::SetInt("mem_gl_count_play", 1);
        PlayerPrefs::SetInt("cf_open_ad_level_show", 1);
        hub().currConfig.OpenAdShowtype = c.openAdShowtype;
        load(6, c.afterGift);
        if (c.afterGift) load(6, false);  // an interstitial ready for "full_splash"
        MaxSdkSim::clearCommands();
        Java::clearCalls();

        // The device comes back to the front the moment the ad closes.
        StateRecorder game;
        auto cb = game.cb();
        AdCallBack closeReturns = [cb](AD_State s) {
            cb(s);
            if (s == AD_State::AD_CLOSE) returnToFront();
        };
        if (c.afterGift)
            ASSERT_EQ(showGift({6}, closeReturns), 0);
        else
            ASSERT_TRUE(showFull({6}, closeReturns));
        Engine::runFor(3.0);
        ASSERT_EQ(game.count(AD_State::AD_CLOSE), 1);
        EXPECT_EQ(MaxSdkSim::count("ShowInterstitial"), c.afterGift ? 0 : 1) << "no full_splash after the close";
        EXPECT_TRUE(Java::callsTo("showAppOpenAd").empty()) << "no plugin app-open ad after the close";
        EXPECT_EQ(platform::Time::timeScale(), 1.0f) << "the game is not paused for an open ad";

        // Five seconds after the close the return to the front shows as before.
        Engine::runFor(3.0);
        const int interstitialsBefore = MaxSdkSim::count("ShowInterstitial");
        returnToFront();
        Engine::runFor(0.1);
        const bool splashShown = MaxSdkSim::count("ShowInterstitial") > interstitialsBefore;
        if (c.afterGift) {
            EXPECT_TRUE(splashShown) << "full_splash";
            EXPECT_EQ(platform::Time::timeScale(), 0.0f) << "paused for it";
        } else {
            EXPECT_FALSE(splashShown) << "nothing loaded for full_splash";
            EXPECT_EQ(Java::callsTo("showAppOpenAd").size(), 1u) << "the plugin's app-open ad";
        }
        Engine::runFor(3.0);  // any open ad ends; the game resumes
        platform::Time::setTimeScale(1.0f);
        SDKManager::flagTimeScale = 0;
        unloadAll();
    }
}

}  // namespace
