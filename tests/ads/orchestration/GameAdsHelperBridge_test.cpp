// The receiver of the Android plugins' messages: which messages wait for the
// next frame and which act at once, the open-ad decision with its game pause,
// the open ad's revenue report, the tracking answer, the focus bookkeeping of
// unanswered shows, and the consent results (never written to the log).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "ads/orchestration/AdsHelper.h"
#include "ads/orchestration/GameAdsHelperBridge.h"
#include "foundation/GameHelper.h"
#include "host/Host.h"
#include "host/LogCapture.h"
#include "host/sim/AppsFlyerSim.h"
#include "host/sim/FirebaseSim.h"
#include "host/sim/JavaSim.h"
#include "platform/PlayerPrefs.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "sdk_hub/SDKManager.h"
#include "support/AdsHubScene.h"
#include "support/Fixture.h"

using davazi::sdk::AD_State;
using davazi::sdk::AdsHelper;
using davazi::sdk::GameAdsHelperBridge;
using davazi::sdk::GameHelper;
using davazi::sdk::SDKManager;
using host::Engine;
using host::LogCapture;
using app::standins::ScriptedNetwork;
using host::sim::Java;
using platform::GameObject;
using platform::PlayerPrefs;
using testsupport::AdsHubScene;
using Kind = ScriptedNetwork::Kind;

namespace {

using Notices = std::vector<std::pair<int, std::string>>;

// The splash network: answers its open-ad request as told and counts the requests.
class SplashNetwork : public ScriptedNetwork {
public:
    // The default stands for a splash network with no ad, so a test that leaves it alone sends the
    // decision on to its next choice.
    bool shows = false;
    int splashCalls = 0;
    // Counts before answering, so a refused request is counted too: with shows false, splashCalls
    // still goes from 0 to 1.
    bool showSplashAds() override {
        ++splashCalls;
        return shows;
    }
};

// Records what the bridge causes instead of looking into it: pauses holds every CBPauseGame value
// in order, notices every CBRequestGDPR state and text, and the scripted networks and the Java
// simulation count the show requests. A test sends a message with send(), lets posted work run
// with Engine::step() and compares these records.
class GameAdsHelperBridgeTest : public EngineTest {
protected:
    // The hub with interstitial network 3 and splash network 12, the helper, the
    // analytics helper and the bridge on an object of another name (the bridge
    // renames it). Open ads are allowed from the first session and level.
    void SetUp() override {
        EngineTest::SetUp();
        // The play count of 1 just meets the threshold of 1 set here. The refusal test raises
        // cf_open_ad_showat to 2, and the same count is then too low.
        PlayerPrefs::SetInt("cf_open_ad_showat", 1);
        PlayerPrefs::SetInt("mem_gl_count_play", 1);
        PlayerPrefs::SetInt("cf_open_ad_level_show", 1);
        // The start-up hub's own launch-ad wait would act on a loaded
        // "full_splash" as well; its shared pause fields are statics and work without it.
        scene.build({.networks = {3}, .withSDKManager = false});
        auto* obj = GameObject::Create("ads_12", &scene.hub->gameObject());
        splash = obj->AddComponent<SplashNetwork>();
        splash->adsType = 12;
        // The link is made in both directions, network to hub and hub to network, before
        // scene.start(). adsToponMe is the field through which the hub holds network 12 here, so
        // splashCalls depends on it.
        splash->advhelper = scene.hub->handle<AdsHelper>();
        scene.hub->adsToponMe = splash->handle<davazi::sdk::AdsBase>();
        bridgeObject = GameObject::Create("AdsBridge");
        bridge = bridgeObject->AddComponent<GameAdsHelperBridge>();
        scene.start();
        // Network 3 is the one interstitial candidate and the repeat list is empty, so a
        // full-screen request is either counted on network 3 or on no network.
        hub().currConfig.fullStepShowCircle = {3};
        hub().currConfig.fullStepShowRe = {};
        // The callbacks write into members of this fixture, so the records must outlive the
        // scene's use of them.
        SDKManager::CBPauseGame.subscribe([this](bool p) { pauses.push_back(p); });
        GameAdsHelperBridge::CBRequestGDPR.subscribe(
            [this](int state, const std::string& data) { notices.emplace_back(state, data); });
        // Start-up may already have made calls. Clearing them last lets the tests compare absolute
        // counts such as 0 or 1.
        Java::clearCalls();
        scene.net(3).clearCalls();
    }

    AdsHelper& hub() { return *scene.hub; }
    // Delivers a message as the engine does, inside the call.
    static void send(const std::string& method, const std::string& arg = {}) {
        GameObject* target = GameObject::Find(GameAdsHelperBridge::kObjectName);
        // A failed ASSERT returns from this helper but not from the calling test, which then goes
        // on without its message having been delivered.
        ASSERT_NE(target, nullptr);
        target->SendMessage(method, arg);
    }
    static std::size_t appOpenRequests() { return Java::callsTo("showAppOpenAd").size(); }
    int interstitialShows() { return scene.net(3).count("showFull"); }
    // Both signs of a pause must agree: time stands still and the hub's flag is 1. A time scale of
    // 0 with the flag at 0 does not count as paused here.
    static bool paused() { return platform::Time::timeScale() == 0.0f && SDKManager::flagTimeScale == 1; }
    // A fresh process and scene, for each case of a table.
    void restart() {
        scene = AdsHubScene{};
        pauses.clear();
        notices.clear();
        SetUp();
    }

    AdsHubScene scene;
    SplashNetwork* splash = nullptr;
    GameObject* bridgeObject = nullptr;
    GameAdsHelperBridge* bridge = nullptr;
    std::vector<bool> pauses;
    Notices notices;
};

}  // namespace

// ---------------------------------------------------------------- creation and delivery

TEST_F(GameAdsHelperBridgeTest, FirstBridgeRegistersAndTakesTheObjectNameLaterOnesStayInert) {
    EXPECT_EQ(GameAdsHelperBridge::Instance, bridge);
    EXPECT_EQ(bridgeObject->name(), "GameAdsHelperBridge");

    // The second bridge arrives while Instance is taken: it neither replaces the first nor renames
    // its object, so a lookup by the bridge name still finds the first one.
    auto* second = GameObject::Create("OtherBridge")->AddComponent<GameAdsHelperBridge>();
    Engine::step();
    EXPECT_EQ(GameAdsHelperBridge::Instance, bridge);
    EXPECT_EQ(second->gameObject().name(), "OtherBridge");
    LogCapture::clear();
    // On a working bridge this message sets mem_show_CMP to 1, as the consent test shows. The
    // value staying 0 together with the logged line proves that the second one handles no
    // messages.
    second->gameObject().SendMessage("onshowCmp");
    EXPECT_EQ(PlayerPrefs::GetInt("mem_show_CMP", 0), 0);
    EXPECT_TRUE(LogCapture::contains("has no receiver"));
}

// Each message is judged by the log line of its handler. Right after send() a posted message has
// written 0 lines and a direct one 1; after one step both must stand at exactly 1, so posted work
// runs in the next frame and nothing is handled twice.
TEST_F(GameAdsHelperBridgeTest, OpenAdMessagesWaitForTheQueueTheOthersActAtOnce) {
    struct Case {
        const char* method;
        const char* arg;
        const char* line;  // logged by the handling
        bool posted;
    };
    const Case cases[] = {
        {"showOpenAd", "a", "mysdk: ads open call _showOpenAds=a", true},
        {"showOpenAdsRe", "b", "mysdk: ads open call _showOpenAdsRe=b", true},
        {"onShowOpenNative", "c", "mysdk: call _onShowOpenNative=c", true},
        {"requestIDFACallBack", "d", "mysdk: GameAdsHelperBridge requestIDFACallBack=d", false},
        {"gameIsResignActive", "", "GameAdsHelperBridge gameIsResignActive", false},
        {"gameIsBecomeActive", "", "GameAdsHelperBridge gameIsBecomeActive", false},
        {"AndroidCBOnShowCMP", "e", "mysdk: GameAdsHelperBridge AndroidCBOnShowCMP", false},
        {"AndroidCBCMP", "f", "mysdk: GameAdsHelperBridge AndroidCBCMP=", false},
        {"iOSCBOnShowCMP", "g", "mysdk: GameAdsHelperBridge iOSCBOnShowCMP", false},
        {"iOSCBCMP", "h", "mysdk: GameAdsHelperBridge iOSCBCMP=", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        LogCapture::clear();
        send(c.method, c.arg);
        EXPECT_EQ(LogCapture::count(c.line), c.posted ? 0u : 1u);
        Engine::step();
        EXPECT_EQ(LogCapture::count(c.line), 1u);
    }

    // The revenue report waits as well.
    send("onOpenAdPaidEvent", "2;USD;1500");
    // This handler is judged by its effect, the AppsFlyer report, which is absent after the send
    // and present one step later.
    EXPECT_TRUE(host::sim::AppsFlyer::adRevenueReports().empty());
    Engine::step();
    EXPECT_EQ(host::sim::AppsFlyer::adRevenueReports().size(), 1u);
}

TEST_F(GameAdsHelperBridgeTest, PostedOpenAdWorkIsDroppedWhenTheBridgeIsGoneMeanwhile) {
    hub().currConfig.OpenAdShowtype = 1;
    // With mode 1 and a loaded interstitial the request would show an ad, as the pause test below
    // proves, so the zero count later comes from the bridge being gone.
    scene.net(3).setLoaded(Kind::Full, "full_splash");
    send("showOpenAd", "x");
    // The destruction falls between the delivery and the frame that would run the posted work.
    // That work must not touch the destroyed bridge.
    GameObject::Destroy(bridgeObject);
    // One step is enough for posted work elsewhere in these tests; three frames leave room for it
    // to appear late.
    Engine::runFrames(3);
    EXPECT_FALSE(LogCapture::contains("_showOpenAds=x"));
    EXPECT_EQ(interstitialShows(), 0);
    // Destroying the registered bridge also clears Instance, so no pointer to the dead object
    // stays behind.
    EXPECT_EQ(GameAdsHelperBridge::Instance, nullptr);
}

TEST_F(GameAdsHelperBridgeTest, UnknownMethodOrMissingObjectIsLoggedByTheEngine) {
    platform::SendMessageToObject("GameAdsHelperBridge", "noSuchMessage", "1");
    platform::SendMessageToObject("NoSuchBridge", "showOpenAd", "1");
    // A valid message follows the two that find no receiver or no object. Its notice {0, "after"}
    // proves that neither of them disturbs later deliveries.
    platform::SendMessageToObject("GameAdsHelperBridge", "AndroidCBOnShowCMP", "after");
    Engine::step();
    EXPECT_TRUE(LogCapture::contains("SendMessage noSuchMessage has no receiver on 'GameAdsHelperBridge'"));
    EXPECT_TRUE(LogCapture::contains("no active object named 'NoSuchBridge'"));
    EXPECT_EQ(notices, (Notices{{0, "after"}}));

    GameObject::Destroy(bridgeObject);
    // The step lets the destruction take effect before the log is cleared, so the line found below
    // belongs to the late message.
    Engine::step();
    LogCapture::clear();
    platform::SendMessageToObject("GameAdsHelperBridge", "showOpenAd", "late");
    Engine::runFrames(2);
    EXPECT_TRUE(LogCapture::contains("no active object named 'GameAdsHelperBridge'"));
}

// ---------------------------------------------------------------- open-ad decision

TEST_F(GameAdsHelperBridgeTest, InterstitialOpenAdPausesTheGameUntilItCloses) {
    // Mode 1 asks for the interstitial before the splash network, which is why splashCalls stays 0
    // once the interstitial shows.
    hub().currConfig.OpenAdShowtype = 1;
    scene.net(3).setLoaded(Kind::Full, "full_splash");
    send("showOpenAd", "resume");
    Engine::step();
    ASSERT_EQ(interstitialShows(), 1);
    EXPECT_EQ(scene.net(3).placementsOf("showFull"), std::vector<std::string>{"full_splash"});
    EXPECT_TRUE(paused());
    EXPECT_EQ(pauses, std::vector<bool>{true});
    EXPECT_EQ(splash->splashCalls, 0);

    // The scripted show closes after one second of (unscaled) time.
    Engine::runFor(1.5);
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);
    // The flag has to return to 0 along with the time scale, and subscribers hear exactly one true
    // and one false for the whole ad.
    EXPECT_EQ(SDKManager::flagTimeScale, 0);
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
}

// Calls the callback directly, without an ad, so each state is tried alone. AD_SHOW, AD_LOAD_OK
// and AD_SHOW_MISS_CB leave the game paused, while AD_CLOSE and AD_SHOW_FAIL resume it; a failed
// show must do so as well, or the game would stay frozen with no ad to close.
TEST_F(GameAdsHelperBridgeTest, ResumeCallbackEndsThePauseOnCloseOrShowFailOnly) {
    const auto& cb = GameAdsHelperBridge::resumeCallBack();
    for (AD_State st : {AD_State::AD_SHOW, AD_State::AD_LOAD_OK, AD_State::AD_SHOW_MISS_CB, AD_State::AD_CLOSE,
                        AD_State::AD_SHOW_FAIL}) {
        SCOPED_TRACE(davazi::sdk::stateName(st));
        pauses.clear();
        // After a state that does not resume, the game is still paused when the next round gets
        // here. The expected single true in that round shows that pauseGame() tells its
        // subscribers again even then.
        GameAdsHelperBridge::pauseGame();
        cb(st);
        const bool ends = st == AD_State::AD_CLOSE || st == AD_State::AD_SHOW_FAIL;
        EXPECT_EQ(paused(), !ends);
        EXPECT_EQ(pauses, ends ? (std::vector<bool>{true, false}) : std::vector<bool>{true});
    }
}

// Each row gives the mode, what the two networks can offer, and the requests and pause that must
// follow. Modes 0 and 2 ask the splash network first, modes 1 and 3 the interstitial. With nothing
// to show, mode 3 goes on to the plugin: splash asked once, no interstitial, one plugin request,
// no pause. Mode 0 in the same state ends without a plugin request.
TEST_F(GameAdsHelperBridgeTest, ModesChooseTheOrderOfSplashNetworkInterstitialAndPluginAd) {
    struct Case {
        const char* name;
        int type;
        bool splashShows;
        bool interstitialLoaded;
        int splashCalls;
        int interstitials;
        std::size_t pluginRequests;
        bool pausedAfter;
    };
    const Case cases[] = {
        {"0: splash network shows, interstitial not tried", 0, true, true, 1, 0, 0, true},
        {"2: splash network shows", 2, true, true, 1, 0, 0, true},
        {"0: splash network empty, interstitial shows", 0, false, true, 1, 1, 0, true},
        {"0: nothing, no plugin ad", 0, false, false, 1, 0, 0, false},
        {"1: interstitial first", 1, true, true, 0, 1, 0, true},
        {"4: no interstitial, splash network shows", 4, true, false, 1, 0, 0, true},
        {"1: nothing", 1, false, false, 1, 0, 0, false},
        {"3: interstitial first", 3, false, true, 0, 1, 0, true},
        {"3: nothing, plugin ad without pause", 3, false, false, 1, 0, 1, false},
        {"3: splash network shows, no plugin ad", 3, true, false, 1, 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before the settings below, because it replaces the hub, the splash network and
        // network 3 that they are made on.
        restart();
        hub().currConfig.OpenAdShowtype = c.type;
        splash->shows = c.splashShows;
        if (c.interstitialLoaded) scene.net(3).setLoaded(Kind::Full, "full_splash");
        send("showOpenAd", "");
        Engine::step();
        EXPECT_EQ(splash->splashCalls, c.splashCalls);
        EXPECT_EQ(interstitialShows(), c.interstitials);
        EXPECT_EQ(appOpenRequests(), c.pluginRequests);
        EXPECT_EQ(paused(), c.pausedAfter);
        // Checks the history and not just the end state: a row that ends unpaused must never have
        // been paused, so an attempt that showed nothing may not pause and resume on the way.
        EXPECT_EQ(pauses, c.pausedAfter ? std::vector<bool>{true} : std::vector<bool>{});
        if (c.pluginRequests > 0) {
            const auto call = Java::callsTo("showAppOpenAd").at(0);
            // The count is asserted because the next line reads args[0], and std::get<bool> throws
            // if the argument is of another type.
            ASSERT_EQ(call.args.size(), 1u);
            EXPECT_EQ(std::get<bool>(call.args[0]), false);
        }
    }
}

TEST_F(GameAdsHelperBridgeTest, RefusedWhileAnAdShowsOrOpenAdsAreNotAllowed) {
    hub().currConfig.OpenAdShowtype = 3;
    // Both networks are ready and mode 3 could also fall back on the plugin, so whenever nothing
    // happens below it is the condition under test that stopped the request.
    splash->shows = true;
    scene.net(3).setLoaded(Kind::Full, "full_splash");
    auto nothingHappened = [&] {
        EXPECT_EQ(splash->splashCalls, 0);
        EXPECT_EQ(interstitialShows(), 0);
        EXPECT_EQ(appOpenRequests(), 0u);
        EXPECT_FALSE(paused());
    };

    // Set by hand, as no ad is really on screen. It is cleared again below so that the following
    // refusals have a cause of their own.
    hub().isAdsShowing = true;
    send("showOpenAd", "busy");
    Engine::step();
    EXPECT_TRUE(LogCapture::contains("mysdk: ads open _showOpenAds isAdsShowing=True"));
    nothingHappened();
    hub().isAdsShowing = false;

    // Open ads not allowed yet in this session.
    PlayerPrefs::SetInt("cf_open_ad_showat", 2);
    send("showOpenAd", "early");
    Engine::step();
    nothingHappened();
    PlayerPrefs::SetInt("cf_open_ad_showat", 1);

    // The helper's one-shot permission skips one request and is armed again.
    GameHelper::Instance->isAlowShowOpen = false;
    send("showOpenAd", "skipped");
    Engine::step();
    EXPECT_TRUE(LogCapture::contains("mysdk: ads open _showOpenAds isAdsShowing=False"));
    nothingHappened();
    // The skipped request itself sets the permission back to true. Without that, the "next"
    // request below would be refused as well.
    EXPECT_TRUE(GameHelper::Instance->isAlowShowOpen);

    send("showOpenAd", "next");
    Engine::step();
    // The same scene now shows its interstitial, which confirms that the earlier refusals did not
    // come from a missing ad.
    EXPECT_EQ(interstitialShows(), 1);
    EXPECT_TRUE(paused());
}

// The plugin's own open ad reports its close: for five seconds a return to the
// front shows no other open ad.
TEST_F(GameAdsHelperBridgeTest, NoOpenAdWithinFiveSecondsOfThePluginsOpenAdClosing) {
    hub().currConfig.OpenAdShowtype = 3;
    scene.net(3).setLoaded(Kind::Full, "full_splash");
    // The text "onAdClose" starts the five-second window when the posted handler runs, that is, in
    // the step below and not at the send.
    send("onShowOpenNative", "onAdClose");
    Engine::step();
    // The next request is handled 4.8 seconds plus one frame after the close, still inside the
    // window.
    Engine::runFor(4.8);
    send("showOpenAd", "back");
    Engine::step();
    EXPECT_TRUE(LogCapture::contains("a full-screen ad closed just now"));
    EXPECT_EQ(interstitialShows(), 0);
    EXPECT_EQ(appOpenRequests(), 0u);
    EXPECT_FALSE(paused());

    // 4.8 + 0.2 seconds and the frame stepped in between bring the time past five seconds. The
    // refused request has not started the window anew, or this one would be refused too.
    Engine::runFor(0.2);
    send("showOpenAd", "later");
    Engine::step();
    EXPECT_EQ(interstitialShows(), 1);
    EXPECT_TRUE(paused());
}

TEST_F(GameAdsHelperBridgeTest, RepeatRequestRunsTheDecisionOnlyInModeTwo) {
    // The splash network would show at once, so a decision run by mistake in mode 4 would be seen
    // in splashCalls.
    splash->shows = true;
    hub().currConfig.OpenAdShowtype = 4;
    send("showOpenAdsRe", "r4");
    Engine::step();
    EXPECT_TRUE(LogCapture::contains("mysdk: ads open call _showOpenAdsRe=r4"));
    // The equals sign matters: "_showOpenAds=" does not match the "_showOpenAdsRe=r4" line that
    // mode 4 does write.
    EXPECT_FALSE(LogCapture::contains("mysdk: ads open call _showOpenAds="));
    EXPECT_EQ(splash->splashCalls, 0);

    hub().currConfig.OpenAdShowtype = 2;
    send("showOpenAdsRe", "r2");
    Engine::step();
    // The repeat request hands its own text on to the ordinary decision, so "r2" turns up in that
    // handler's line. In mode 2 the splash network is asked first and its ad pauses the game.
    EXPECT_TRUE(LogCapture::contains("mysdk: ads open call _showOpenAds=r2"));
    EXPECT_EQ(splash->splashCalls, 1);
    EXPECT_TRUE(paused());
}

// ---------------------------------------------------------------- plugin's open-ad events and revenue

TEST_F(GameAdsHelperBridgeTest, OpenNativeCloseLogsOneEventOtherTextsNothing) {
    auto openEvents = [] { return testsupport::analyticsWithPrefix("show_ads_open_"); };
    // The comparison is exact: "onadclose" differs from the accepted text just in its capitals and
    // is ignored, like the empty text.
    for (const char* other : {"", "onAdOpen", "onadclose"}) {
        send("onShowOpenNative", other);
        Engine::step();
    }
    EXPECT_TRUE(openEvents().empty());
    send("onShowOpenNative", "onAdClose");
    Engine::step();
    // Comparing the whole list proves that one close gives one event, not merely that the event is
    // present.
    EXPECT_EQ(openEvents(), std::vector<std::string>{"show_ads_open_onAdClose"});
}

// The plugin's launch ad opened: the start-up hub's launch-ad wait ends for good.
class GameAdsHelperBridgeLaunchTest : public EngineTest {};

TEST_F(GameAdsHelperBridgeLaunchTest, FirstOpenEventEndsTheStartUpHubsLaunchAdWait) {
    AdsHubScene scene;
    // Unlike the fixture above, this scene keeps its SDKManager, since the launch-ad wait under
    // test lives there.
    scene.build({.networks = {3}});
    GameObject::Create("AdsBridge")->AddComponent<GameAdsHelperBridge>();
    scene.start();
    ASSERT_NE(SDKManager::Instance, nullptr);
    // A precondition: the flag must start as true, or its change to false below would prove
    // nothing.
    ASSERT_TRUE(SDKManager::Instance->isAdsShowFirsted);
    GameObject::Find(GameAdsHelperBridge::kObjectName)->SendMessage("onShowOpenNative", "onFirstAdOpen");
    EXPECT_TRUE(SDKManager::Instance->isAdsShowFirsted);  // posted
    Engine::step();
    EXPECT_FALSE(SDKManager::Instance->isAdsShowFirsted);
    EXPECT_TRUE(SDKManager::Instance->isWaitFirstShowOver);
    // With the wait over, a later attempt to show the launch ad is turned down.
    EXPECT_FALSE(SDKManager::Instance->doShowFirst(false, false));
}

// The text is split at semicolons, with the currency second and the amount in micros third.
// "2;USD;1500" gives 1500 / 1e9 = 0.0000015 USD, while two or four fields give no report. Fields
// that are not numbers do not stop it: "x;USD;y" is reported with revenue 0. The amount
// 9000000000000 is beyond 32 bits and must still come out as 9000.
TEST_F(GameAdsHelperBridgeTest, RevenueTextNeedsExactlyThreeFieldsAndReportsTheOpenAdUnit) {
    hub().OpenAdIdAndroid = "ca-app-pub-0/open-fallback";
    struct Case {
        const char* text;
        bool reported;
        std::string currency;
        double revenue;  // micros / 1e9 (the default divisor)
    };
    const Case cases[] = {
        {"2;USD;1500", true, "USD", 1500 / 1e9},
        {"2;USD", false, "", 0},
        {"2;USD;15;x", false, "", 0},
        {"x;USD;y", true, "USD", 0},
        {"1;EUR;9000000000000", true, "EUR", 9000.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The scene is not restarted between rows, so reports pile up and each row is measured by
        // the growth since this point.
        const auto before = host::sim::AppsFlyer::adRevenueReports().size();
        send("onOpenAdPaidEvent", c.text);
        Engine::step();
        const auto reports = host::sim::AppsFlyer::adRevenueReports();
        ASSERT_EQ(reports.size(), before + (c.reported ? 1 : 0));
        // Without a new report, back() would return that of an earlier row, so the field checks
        // are skipped.
        if (!c.reported) continue;
        const auto& r = reports.back();
        EXPECT_EQ(r.currency, c.currency);
        EXPECT_NEAR(r.revenue, c.revenue, 1e-12);
        EXPECT_EQ(r.parameters.at("ad_unit"), "ca-app-pub-0/open-fallback");
        EXPECT_EQ(r.parameters.at("ad_type"), "openad");
    }

    // A remembered open-ad unit wins over the hub's fallback.
    PlayerPrefs::SetString("mem_df0_open_id", "ca-app-pub-0/open-remembered");
    send("onOpenAdPaidEvent", "0;USD;1");
    Engine::step();
    EXPECT_EQ(host::sim::AppsFlyer::adRevenueReports().back().parameters.at("ad_unit"),
              "ca-app-pub-0/open-remembered");
}

// ---------------------------------------------------------------- tracking and focus

TEST_F(GameAdsHelperBridgeTest, TrackingAnswerStoresTheChoiceAndAlwaysStartsTheAds) {
    struct Case {
        const char* answer;
        bool stored;
        int value;
        std::size_t idRequests;
    };
    const Case cases[] = {
        {"3", true, 1, 1},
        {"authorized:3", true, 1, 1},
        {"2", true, -1, 0},
        {"", false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        restart();
        int adapterStarts = 0;
        // Set after restart(), since the callback belongs to the new network 3.
        scene.net(3).onInitAds = [&] { ++adapterStarts; };
        hub().isinitCall = false;  // as if the hub still waited for the answer
        send("requestIDFACallBack", c.answer);
        // HasKey tells an absent choice from a stored one, because GetInt with its default of 0
        // cannot.
        EXPECT_EQ(PlayerPrefs::HasKey("user_allow_track_ads"), c.stored);
        EXPECT_EQ(PlayerPrefs::GetInt("user_allow_track_ads", 0), c.value);
        EXPECT_EQ(Java::callsTo("getAdsIdentify").size(), c.idRequests);
        EXPECT_EQ(adapterStarts, 1);
        send("requestIDFACallBack", c.answer);
        EXPECT_EQ(adapterStarts, 1);  // the ads start once only
    }
}

// Going to the background turns a status of 1 into 2 and leaves 0 and 3 as they are. The return
// then schedules one check for each status that is 2: {1, 1} becomes {2, 2} and gives two checks,
// {0, 3} stays and gives none.
TEST_F(GameAdsHelperBridgeTest, BackgroundMarksUnansweredShowsAndTheReturnChecksThemTwoSecondsLater) {
    struct Case {
        int full, gift;
        int fullAfter, giftAfter;
        std::size_t checks;
    };
    const Case cases[] = {
        {1, 1, 2, 2, 2},
        {1, 0, 2, 0, 1},
        {0, 3, 0, 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.full << "," << c.gift);
        hub().statuschekAdsFullErr = c.full;
        hub().statuschekAdsGiftErr = c.gift;
        send("gameIsResignActive");
        EXPECT_EQ(hub().statuschekAdsFullErr, c.fullAfter);
        EXPECT_EQ(hub().statuschekAdsGiftErr, c.giftAfter);

        // Removes the check lines of the former row, which would otherwise be added to this row's
        // count.
        LogCapture::clear();
        send("gameIsBecomeActive");
        // The two waits bracket the delay: no check after 1.9 seconds, all expected ones by 2.1.
        Engine::runFor(1.9);
        EXPECT_EQ(LogCapture::count("GameAdsHelperBridge waitCheckAdsCloseErr"), 0u);
        Engine::runFor(0.2);
        EXPECT_EQ(LogCapture::count("GameAdsHelperBridge waitCheckAdsCloseErr"), c.checks);
        hub().statuschekAdsFullErr = 0;
        hub().statuschekAdsGiftErr = 0;
    }
}

// ---------------------------------------------------------------- consent

TEST_F(GameAdsHelperBridgeTest, ConsentMessagesStoreTheFormMarkAndRaiseStateAndText) {
    send("onshowCmp");
    EXPECT_EQ(PlayerPrefs::GetInt("mem_show_CMP", 0), 1);
    EXPECT_TRUE(notices.empty());
    // The mark is deleted after each check, so the next value of 1 must come from the next message
    // and not from the one before.
    PlayerPrefs::DeleteKey("mem_show_CMP");

    send("AndroidCBOnShowCMP", "form:1");
    EXPECT_EQ(PlayerPrefs::GetInt("mem_show_CMP", 0), 1);
    PlayerPrefs::DeleteKey("mem_show_CMP");
    send("iOSCBOnShowCMP", "form:2");
    EXPECT_EQ(PlayerPrefs::GetInt("mem_show_CMP", 0), 1);
    send("AndroidCBCMP", "CPz1-a\xC3\xA9");
    send("iOSCBCMP", "");
    GameAdsHelperBridge::unityOnNotShowCMP();
    // State 0 goes with the form messages and state 1 with a consent result. An empty result is
    // still raised as {1, ""}, the two bytes outside ASCII arrive unchanged, and
    // unityOnNotShowCMP() raises {0, "0"}. The first message, onshowCmp, adds no entry.
    EXPECT_EQ(notices, (Notices{{0, "form:1"}, {0, "form:2"}, {1, "CPz1-a\xC3\xA9"}, {1, ""}, {0, "0"}}));
    EXPECT_TRUE(LogCapture::contains("mysdk: GameAdsHelperBridge unityOnNotShowCMP"));

    // The mark tells the helper that the form was already shown.
    notices.clear();
    // Relies on the mark left by iOSCBOnShowCMP, the one that was not deleted. showCMP() then
    // returns false and raises the same {0, "0"} as unityOnNotShowCMP().
    EXPECT_FALSE(GameHelper::showCMP());
    EXPECT_EQ(notices, (Notices{{0, "0"}}));

    // Without subscribers nothing is raised and nothing fails.
    GameAdsHelperBridge::CBRequestGDPR.clear();
    send("AndroidCBCMP", "x");
    GameAdsHelperBridge::unityOnNotShowCMP();
}

TEST_F(GameAdsHelperBridgeTest, ConsentStringNeverReachesTheLog) {
    const std::string consent =
        "CQKx9Y0QKx9Y0AcABBENBXFgAP_gAEPgAAiQKatR_G__bWlr-b73aftkeYxP9_hr7sQxBgbJk24FzLvW7JwSx2E5NAzatqIKmRIAu3"
        "TBIQNlHJDURVCgKIgVryDMaEyUoTNKJ6BkiFMRI2JYCFxvmwpRiQCYv4qPU_IgAAA";
    send("AndroidCBCMP", consent);
    send("iOSCBCMP", consent);
    // Asserted before the indexing below. The notice must carry the full string, so keeping it out
    // of the log may not shorten what subscribers get.
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].second, consent);
    for (const auto& line : LogCapture::lines()) {
        EXPECT_EQ(line.text.find(consent), std::string::npos) << line.text;
        // Also looks for the first 12 characters, since a shortened copy of the string would pass
        // the check for the whole one.
        EXPECT_EQ(line.text.find(consent.substr(0, 12)), std::string::npos) << line.text;
    }
    // Its length is logged in its place.
    const std::string length = std::to_string(consent.size());
    // The expected length is computed from the string, so the test string can be changed without
    // touching these two lines.
    EXPECT_EQ(LogCapture::count("mysdk: GameAdsHelperBridge AndroidCBCMP=<" + length + " bytes>"), 1u);
    EXPECT_EQ(LogCapture::count("mysdk: GameAdsHelperBridge iOSCBCMP=<" + length + " bytes>"), 1u);
}
