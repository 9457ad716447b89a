// The launch ad: the per-frame wait, the pre-roll under the overlay, the game
// paused while it shows and resumed by its end (or by a touch when the end
// never comes); the wait overlay's countdown; the ad-click bookkeeping.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ads/orchestration/AdsHelper.h"
#include "foundation/GameHelper.h"
#include "host/Host.h"
#include "host/Input.h"
#include "host/LogCapture.h"
#include "host/sim/JavaSim.h"
#include "platform/Java.h"
#include "platform/PlayerPrefs.h"
#include "platform/Time.h"
#include "platform/UI.h"
#include "sdk_hub/SDKManager.h"
#include "sdk_hub/SdkPrefabs.h"
#include "support/AdsHubScene.h"
#include "support/Fixture.h"

using davazi::sdk::GameHelper;
using davazi::sdk::SDKManager;
using host::Engine;
using host::LogCapture;
using app::standins::ScriptedNetwork;
using host::sim::Java;
using platform::GameObject;
using platform::PlayerPrefs;
using platform::Time;
using testsupport::AdsHubScene;
using Kind = ScriptedNetwork::Kind;
using Ev = ScriptedNetwork::ShowEvent;

namespace {

constexpr const char* kGameUtil = "davazi.plugin.util.GameUtil";

struct LaunchSetup {
    int type = 1;         // "cf_open_ad_type"
    int wait = 60;        // "cf_open_ad_wait_first", seconds
    int firstOpen = 2;    // "cf_open_ad_show_firstopen": 2 keeps the wait after the splash
    bool splashBar = false;
    int splashSeconds = 5;
};

class LaunchAdTest : public EngineTest {
protected:
    // A hub scene whose launch-ad wait is armed, with network 6 as the only
    // interstitial network and the wait overlay (child 1: spinner) on a canvas.
    void build(const LaunchSetup& s) {
        PlayerPrefs::SetInt("mem_gl_count_play", 1);  // the launch counted (the open-ad session gate)
        PlayerPrefs::SetInt("cf_open_ad_showat", 1);
        PlayerPrefs::SetInt("cf_open_ad_level_show", 0);
        PlayerPrefs::SetInt("cf_open_ad_show_firstopen", s.firstOpen);
        PlayerPrefs::SetInt("cf_open_ad_type", s.type);
        PlayerPrefs::SetInt("cf_open_ad_wait_first", s.wait);
        PlayerPrefs::SetInt("time_splash_scr", s.splashSeconds);
        davazi::sdk::registerSdkPrefabs();
        auto* canvas = platform::ui::createCanvas("Canvas", 10);
        overlay = platform::ui::createObject("PopupShowFirstAds", &canvas->gameObject());
        platform::ui::createObject("bg", overlay);
        spinner = platform::ui::createObject("spinner", overlay);
        overlay->SetActive(false);
        SDKManager::PopupShowFirstAds = overlay->handle();

        scene.build({.networks = {6}});
        scene.sdk->flagShowSplashLoading = s.splashBar ? 1 : 0;
        scene.sdk->CanvasLoading = canvas->gameObject().handle();
        // The automatic preload of "full_splash" never answers: tests load it themselves.
        scene.net(6).script("full_splash").load.delay = 1.0e6f;
        scene.start();
        scene.hub->currConfig.fullStepShowCircle = {6};
        scene.hub->currConfig.fullStepShowRe = {};
        // SDKManager clears its pause listeners at creation: listen again.
        SDKManager::CBPauseGame.subscribe([this](bool p) { pauses.push_back(p); });
    }
    SDKManager& sdk() { return *scene.sdk; }
    ScriptedNetwork& net() { return scene.net(6); }
    void loadSplash() { net().setLoaded(Kind::Full, "full_splash"); }
    std::size_t doShowFirstCalls() { return LogCapture::count("mysdk: doShowFirst isSetAllowShowFirst="); }

    AdsHubScene scene;
    GameObject* overlay = nullptr;
    GameObject* spinner = nullptr;
    std::vector<bool> pauses;
};

}  // namespace

TEST_F(LaunchAdTest, InterstitialLoadedAfterTheSplashPausesTheGameAndResumesAtItsEnd) {
    build({.type = 1, .wait = 60, .splashBar = true, .splashSeconds = 5});
    net().script("full_splash").show.timeline = {{Ev::Displayed, 0.1f}, {Ev::Dismissed, 2.0f}};

    // The end of the splash tries once, finds nothing and leaves the game running.
    Engine::runFor(9.0);
    EXPECT_EQ(doShowFirstCalls(), 1u);
    EXPECT_TRUE(LogCapture::contains("mysdk: doShowFirst not show"));
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(overlay->activeSelf());

    // Loaded at 9 s: the next test (within 0.5 s) pauses the game under the overlay.
    loadSplash();
    ASSERT_TRUE(Engine::runUntil([&] { return overlay->activeSelf(); }, 0.6));
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(sdk().stateShowFirstAds, 1);
    EXPECT_TRUE(LogCapture::contains("mysdk: sdkmanager wait show first ok"));
    EXPECT_EQ(net().count("showFull"), 0);
    // The pre-roll's overlay has no countdown: the interstitial pipeline's close leaves it up.
    SDKManager::closeWaitShowFull();
    EXPECT_TRUE(overlay->activeSelf());

    // One unscaled second later the ad opens; the game stays paused while it shows.
    Engine::runFor(0.9);
    EXPECT_EQ(net().count("showFull"), 0);
    Engine::runFor(0.2);
    EXPECT_EQ(net().count("showFull", "full_splash"), 1);
    EXPECT_TRUE(LogCapture::contains("mysdk: SdkManager doShowFirst Update5"));
    EXPECT_TRUE(LogCapture::contains("mysdk: doShowFirst show"));
    EXPECT_GE(SDKManager::flagTimeScale, 1);
    EXPECT_EQ(pauses, std::vector<bool>{true});
    const double gameTime = Time::time();

    // Displayed: the overlay goes, the game is still paused.
    ASSERT_TRUE(Engine::runUntil([&] { return !overlay->activeSelf(); }, 1.0));
    EXPECT_EQ(Time::timeScale(), 0.0f);
    // Dismissed: the game runs again.
    ASSERT_TRUE(Engine::runUntil([] { return Time::timeScale() == 1.0f; }, 3.0));
    EXPECT_EQ(SDKManager::flagTimeScale, 0);
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
    EXPECT_NEAR(Time::time(), gameTime, 0.05);  // game time stood still during the ad

    // The wait is over: another loaded interstitial is not taken as a launch ad.
    loadSplash();
    Engine::runFor(5.0);
    EXPECT_EQ(net().count("showFull"), 1);
    EXPECT_TRUE(sdk().isWaitFirstShowOver);
}

// A remote wait longer than the clock value that marks the end (10000 s) must
// still end the wait once it acted: the launch ad is tried once, not again at
// every later test of the wait.
TEST_F(LaunchAdTest, WaitEndsOnItsFlagWhateverTheRemoteWaitLength) {
    for (const int type : {1, 0}) {
        SCOPED_TRACE(type);
        Engine::reset(settings());
        scene = AdsHubScene{};
        pauses.clear();
        bool pluginLoaded = false;
        Java::onCall(kGameUtil, "isOpenAdLoaded",
                     [&pluginLoaded](const platform::java::Args&) -> platform::java::Value { return pluginLoaded; });
        build({.type = type, .wait = 20000});
        net().script("full_splash").show.timeline = {{Ev::Displayed, 0.1f}, {Ev::Dismissed, 0.5f}};
        LogCapture::clear();
        Java::clearCalls();
        Engine::runFor(1.0);
        if (type == 0)
            pluginLoaded = true;  // stays loaded: the plugin shows it on its own
        else
            loadSplash();
        Engine::runFor(4.0);
        EXPECT_EQ(doShowFirstCalls(), 1u);
        EXPECT_TRUE(sdk().isWaitFirstShowOver);
        EXPECT_EQ(Time::timeScale(), 1.0f);

        // Ready again: the wait is over and takes nothing.
        if (type == 1) loadSplash();
        Engine::runFor(5.0);
        EXPECT_EQ(doShowFirstCalls(), 1u);
        EXPECT_EQ(net().count("showFull"), type == 1 ? 1 : 0);
        EXPECT_EQ(Java::callsTo("showAppOpenAd").size(), type == 0 ? 1u : 0u);
        EXPECT_FALSE(overlay->activeSelf());
        EXPECT_EQ(Time::timeScale(), 1.0f);
        EXPECT_EQ(pauses, type == 1 ? (std::vector<bool>{true, false}) : std::vector<bool>{});
    }
}

TEST_F(LaunchAdTest, WaitActsByModeAtItsDeadlineOrWhenAnAdIsReady) {
    struct Row {
        const char* name;
        LaunchSetup setup;
        float fullAt;     // the interstitial loads at this time (< 0: never)
        float pluginAt;   // the plugin's ad is loaded from this time (< 0: never)
        const char* branch;  // the "doShowFirst Update" digit, or "" for no call
        double from, to;     // when the call comes (seconds after the start)
    };
    const Row rows[] = {
        {"mode 3 falls back at W", {.type = 3, .wait = 5}, -1, -1, "4", 4.9, 5.1},
        {"mode 1 just ends at W", {.type = 1, .wait = 5}, -1, -1, "", 0, 0},
        {"mode 2 tries at W", {.type = 2, .wait = 5}, -1, -1, "2", 4.9, 5.1},
        {"mode 2 takes an interstitial from 12 s", {.type = 2, .wait = 60}, 3, -1, "3", 12.0, 12.55},
        {"mode 0 takes the plugin's ad", {.type = 0, .wait = 60}, -1, 2, "1", 2.0, 2.55},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Engine::reset(settings());
        scene = AdsHubScene{};
        pauses.clear();
        bool pluginLoaded = false;
        Java::onCall(kGameUtil, "isOpenAdLoaded", [&pluginLoaded](const platform::java::Args&) -> platform::java::Value {
            return pluginLoaded;
        });
        build(row.setup);
        LogCapture::clear();
        const double t0 = Time::unscaledTime();
        double calledAt = -1;
        while (Time::unscaledTime() - t0 < 15.0) {
            const double t = Time::unscaledTime() - t0;
            if (row.fullAt >= 0 && t >= row.fullAt && net().getFullLoaded("full_splash") <= 0) loadSplash();
            if (row.pluginAt >= 0 && t >= row.pluginAt) pluginLoaded = true;
            Engine::step();
            if (calledAt < 0 && doShowFirstCalls() > 0) calledAt = Time::unscaledTime() - t0;
        }
        if (*row.branch == '\0') {
            EXPECT_EQ(doShowFirstCalls(), 0u);
        } else {
            EXPECT_EQ(doShowFirstCalls(), 1u);
            EXPECT_EQ(LogCapture::count("mysdk: SdkManager doShowFirst Update"), 1u);
            EXPECT_TRUE(LogCapture::contains(std::string("mysdk: SdkManager doShowFirst Update") + row.branch));
            EXPECT_GE(calledAt, row.from);
            EXPECT_LE(calledAt, row.to);
        }
        // The plugin modes hand the ad to the plugin: the game is never paused here.
        EXPECT_EQ(Time::timeScale(), 1.0f);
        EXPECT_TRUE(pauses.empty());
        EXPECT_TRUE(sdk().isWaitFirstShowOver);
    }
}

// Stored lengths that would keep the player waiting for ever (the splash) or
// let a launch ad interrupt the game at any point of the session (the wait)
// are cut, each with its line: the splash ends at 30 s and the game runs, and
// the wait falls back at 300 s.
TEST_F(LaunchAdTest, HostileSplashAndWaitLengthsEndWithinTheirBounds) {
    struct Row {
        int splashSeconds;
        int wait;
        const char* splashLine;
        const char* waitLine;
    };
    const Row rows[] = {
        {2147483647, 2147483647, "mysdk: time_splash_scr=2147483647 is more than 30 seconds; 30 is used",
         "mysdk: cf_open_ad_wait_first=2147483647 is more than 300 seconds; 300 is used"},
        {31, 301, "mysdk: time_splash_scr=31 is more than 30 seconds; 30 is used",
         "mysdk: cf_open_ad_wait_first=301 is more than 300 seconds; 300 is used"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.splashSeconds);
        Engine::reset(settings());
        scene = AdsHubScene{};
        pauses.clear();
        int finished = 0;
        SDKManager::CBFinishloadDing.subscribe([&finished] { ++finished; });
        build({.type = 3, .wait = row.wait, .splashBar = true, .splashSeconds = row.splashSeconds});
        EXPECT_EQ(LogCapture::count(row.splashLine), 1u);
        EXPECT_EQ(LogCapture::count(row.waitLine), 1u);

        double splashEnd = -1, fallback = -1;
        const double t0 = Time::unscaledTime();
        while (Time::unscaledTime() - t0 < 305.0) {
            Engine::step();
            const double t = Time::unscaledTime() - t0;
            if (splashEnd < 0 && finished > 0) splashEnd = t;
            if (fallback < 0 && LogCapture::contains("mysdk: SdkManager doShowFirst Update4")) fallback = t;
        }
        EXPECT_NEAR(splashEnd, 30.0, 0.1);
        EXPECT_EQ(finished, 1);
        EXPECT_NEAR(fallback, 300.0, 0.1);
        EXPECT_TRUE(sdk().isWaitFirstShowOver);
        EXPECT_EQ(Time::timeScale(), 1.0f);
        EXPECT_TRUE(pauses.empty());
    }
}

TEST_F(LaunchAdTest, LaunchAdWithoutEndIsResumedByATouchFromThe200thPausedFrame) {
    build({.type = 1, .wait = 60});
    net().script("full_splash").show.timeline = {};  // never reports anything
    loadSplash();
    ASSERT_TRUE(Engine::runUntil([&] { return net().count("showFull") == 1; }, 2.0));
    ASSERT_EQ(Time::timeScale(), 0.0f);
    ASSERT_GE(SDKManager::flagTimeScale, 1);
    const platform::Vector2 point{540, 960};

    // A touch in the first paused frames does nothing.
    Engine::runFor(2.0);  // 120 frames
    host::Input::press(point);
    Engine::runFrames(5);
    host::Input::release(point);
    Engine::step();
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_GT(SDKManager::flagTimeScale, 100);

    Engine::runUntil([] { return SDKManager::flagTimeScale > 200; }, 3.0);
    EXPECT_EQ(Time::timeScale(), 0.0f);  // no touch, no resume
    host::Input::press(point);
    Engine::step();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(SDKManager::flagTimeScale, 0);
    EXPECT_FALSE(overlay->activeSelf());
    host::Input::release(point);
}

TEST_F(LaunchAdTest, WaitOverlayCountsDownAndOnlyItsOwnCountdownIsClosed) {
    build({.type = 1, .wait = 60, .firstOpen = 0});  // no launch ad wanted
    ASSERT_TRUE(sdk().isWaitFirstShowOver);

    SDKManager::showWait4ShowFull();
    EXPECT_TRUE(overlay->activeSelf());
    EXPECT_TRUE(spinner->activeSelf());
    EXPECT_EQ(sdk().isShowWaitShowfull, 90);
    Engine::runFrames(89);
    EXPECT_TRUE(overlay->activeSelf());
    Engine::step();
    EXPECT_FALSE(overlay->activeSelf());
    EXPECT_EQ(sdk().isShowWaitShowfull, 0);

    // Closed while the countdown runs.
    SDKManager::showWait4ShowFull();
    Engine::runFrames(10);
    SDKManager::closeWaitShowFull();
    EXPECT_FALSE(overlay->activeSelf());
    EXPECT_EQ(sdk().isShowWaitShowfull, 0);

    // An overlay without a countdown (the launch-ad pre-roll's) is left up.
    SDKManager::showWaitCommon();
    EXPECT_FALSE(spinner->activeSelf());
    SDKManager::closeWaitShowFull();
    Engine::runFrames(120);
    EXPECT_TRUE(overlay->activeSelf());
    SDKManager::hidePopupShowFirstAds();

    // Going to the background ends a running countdown.
    SDKManager::showWait4ShowFull();
    Engine::background(1.0);
    EXPECT_FALSE(overlay->activeSelf());
    EXPECT_EQ(sdk().isShowWaitShowfull, 0);
}

TEST_F(LaunchAdTest, AdClickKeepsAppOpenAdsAwayUntilTheReturnFromItsLink) {
    build({.type = 1, .wait = 60, .firstOpen = 0});
    GameHelper& gh = *scene.gameHelper;
    auto lastAllow = [] {
        const auto calls = Java::callsTo("setAllowShowOpen");
        return calls.empty() ? -1 : int(std::get<bool>(calls.back().args.back()));
    };

    // Tap, leave for the browser within 2.5 s, come back after 10 s.
    Java::clearCalls();
    sdk().onClickAd();
    EXPECT_FALSE(gh.isAlowShowOpen);
    EXPECT_EQ(lastAllow(), 0);
    Engine::runFor(1.0);
    Engine::background(10.0);
    EXPECT_FALSE(gh.isAlowShowOpen);  // no app-open ad greets the return
    EXPECT_FALSE(sdk().isClickAd);
    Engine::runFor(0.3);
    EXPECT_FALSE(gh.isAlowShowOpen);
    Engine::runFor(0.1);
    EXPECT_TRUE(gh.isAlowShowOpen);
    EXPECT_EQ(lastAllow(), 1);
    EXPECT_TRUE(LogCapture::contains("mysdk: sdkmanager set allow openad after open link"));
    Engine::runFor(3.0);
    EXPECT_FALSE(LogCapture::contains("mysdk: sdkmanager ad click but not openLink"));

    // Tap without leaving the app: allowed again after 2.5 s.
    LogCapture::clear();
    sdk().onClickAd();
    Engine::runFor(2.4);
    EXPECT_FALSE(gh.isAlowShowOpen);
    Engine::runFor(0.2);
    EXPECT_TRUE(gh.isAlowShowOpen);
    EXPECT_EQ(sdk().statusClickAd, 0);
    EXPECT_TRUE(LogCapture::contains("mysdk: sdkmanager ad click but not openLink"));

    // An ordinary trip to the background (no click) changes nothing.
    LogCapture::clear();
    gh.isAlowShowOpen = false;
    Engine::background(5.0);
    Engine::runFor(1.0);
    EXPECT_FALSE(gh.isAlowShowOpen);
    EXPECT_FALSE(LogCapture::contains("after open link"));
}

TEST_F(LaunchAdTest, OnceTheAndroidSideReportsItsLaunchAdNoOtherIsTried) {
    build({.type = 1, .wait = 60});
    sdk().onFirstAdShow();
    EXPECT_TRUE(sdk().isWaitFirstShowOver);
    loadSplash();
    Engine::runFor(3.0);
    EXPECT_FALSE(sdk().doShowFirst(true, true));
    EXPECT_EQ(net().count("showFull"), 0);
    EXPECT_FALSE(overlay->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(pauses.empty());
}
