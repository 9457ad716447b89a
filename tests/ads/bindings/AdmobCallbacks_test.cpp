// Callbacks of the AdMob plugin objects: dispatch by ad-format code to the
// bridges' events, the hop to the main thread through AdsProcessCB, and the
// callbacks that are dropped.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "ads/bindings/admob/AdsAdmobMyBridge.h"
#include "ads/bindings/admob/AdsAdmobMyLowBridge.h"
#include "foundation/AdsProcessCB.h"
#include "host/Host.h"
#include "host/LogCapture.h"
#include "host/sim/AdPluginsSim.h"
#include "support/Fixture.h"
#include "tests/ads/bindings/BindingTestSupport.h"

using davazi::sdk::AdsAdmobMyBridge;
using davazi::sdk::AdsAdmobMyLowBridge;
using davazi::sdk::AdsProcessCB;
using host::sim::AdPlugins;
using host::sim::kAdmobPluginClass;
using platform::java::Args;

namespace {

// A signed 32-bit integer ends at 2147483647, so an amount narrowed anywhere between the plugin
// and the event could not print as the 3000000000 that expectedEvents writes out.
constexpr std::int64_t kBigMicros = 3000000000;  // beyond 32 bits

// Runs both AdMob bridges side by side in one scene, each paired with the simulated plugin object
// it talks to. Tests fire callbacks from the plugin side or call a bridge directly, then step the
// engine to see what reaches the static events.
class AdmobCallbacksTest : public EngineTest {
protected:
    // The order of creation matters: the main bridge is added before the second one, and the two
    // plugin objects are told apart only by their position in the list. The first test also calls
    // this by hand after an engine reset, so it has to overwrite each pointer of the fixture.
    void SetUp() override {
        EngineTest::SetUp();
        queue_ = bindingtest::addMainThreadQueue();
        main_ = bindingtest::addBridge<AdsAdmobMyBridge>();
        low_ = bindingtest::addBridge<AdsAdmobMyLowBridge>();
        host::Engine::step();
        auto objects = AdPlugins::objects(kAdmobPluginClass);
        // The check comes before the indexing; a fatal failure here leaves SetUp before objects[0]
        // and objects[1] are read.
        ASSERT_EQ(objects.size(), 2u);
        mainPlugin_ = objects[0];
        lowPlugin_ = objects[1];
    }
    // Kept so that a test can destroy the queue and watch what happens to callbacks without it.
    platform::GameObject* queue_ = nullptr;
    AdsAdmobMyBridge* main_ = nullptr;
    AdsAdmobMyLowBridge* low_ = nullptr;
    // The plugin side of main_ and low_, in that order. The shared pointers keep the simulated
    // objects usable after a bridge has been destroyed.
    std::shared_ptr<host::sim::AdPluginSim> mainPlugin_, lowPlugin_;
};

// The nine listener methods with arguments for one code; the ad-unit id names the method.
struct ListenerCall {
    // Name of the listener method exactly as the plugin calls it; dispatch goes by this text, odd
    // spellings included.
    const char* method;
    Args args;
};
// The placement carries the code and the ad-unit id carries the method, so each raised line shows
// which call it came from. Code 4 with onLoaded gives (4, "p4", "loaded"), which should come out
// as onInterstitialLoaded(p4,loaded).
std::vector<ListenerCall> everyListenerCall(std::int32_t code) {
    const std::string p = "p" + std::to_string(code);
    return {
        {"onLoaded", {code, p, std::string("loaded")}},
        {"onLoadFail", {code, p, std::string("loadFail"), std::string("e1")}},
        {"onShowFail", {code, p, std::string("showFail"), std::string("e2")}},
        {"onShowed", {code, p, std::string("showed")}},
        {"onImpresstion", {code, p, std::string("impression")}},
        {"onClick", {code, p, std::string("click")}},
        {"onDismissed", {code, p, std::string("dismissed")}},
        {"onRewarded", {code, p, std::string("rewarded")}},
        {"onPaidEvent", {code, p, std::string("paid"), std::int32_t(2), std::string("EUR"), kBigMicros}},
    };
}

// The events those calls must raise for one code, by the naming of the formats.
std::vector<std::string> expectedEvents(std::int32_t code, int highestCode) {
    // Indexed by the ad-format code: 0 to 2 are the banner kinds, 5 is the rewarded ad, and 6 and
    // 7 are raised by the main bridge only.
    static const char* kPrefix[] = {"onBN",           "onBNCl",   "onBNRect",   "onNativeFull",
                                    "onInterstitial", "onReward", "onNativeCl", "onOpenAd"};
    // Must stay ahead of the table lookup, because the test also passes -1 and 8. With highestCode
    // 5, codes 6 and 7 give an empty list as well, which means that their calls are dropped.
    if (code < 0 || code > highestCode) return {};
    const std::string e = kPrefix[code];
    const std::string p = "p" + std::to_string(code);
    // Banner events use other words (Open, Impression, Close) and have no FailedToShow, so a
    // banner's onShowFail call has to vanish. That makes 7 events for a banner code, 8 for a
    // full-screen one and 9 for code 5.
    const bool banner = code <= 2;
    // The lines follow the order of everyListenerCall, since the test compares the whole journal
    // line by line and not as a set.
    std::vector<std::string> out = {e + "Loaded(" + p + ",loaded)", e + "LoadFail(" + p + ",loadFail,e1)"};
    if (!banner) out.push_back(e + "FailedToShow(" + p + ",showFail,e2)");
    out.push_back(e + (banner ? "Open" : "Showed") + "(" + p + ",showed)");
    out.push_back(e + (banner ? "Impression" : "Impresstion") + "(" + p + ",impression)");
    out.push_back(e + "Click(" + p + ",click)");
    out.push_back(e + (banner ? "Close" : "Dismissed") + "(" + p + ",dismissed)");
    // The other codes get an onRewarded call too, and it must raise nothing for them.
    if (code == 5) out.push_back(e + "Reward(" + p + ",rewarded)");
    out.push_back(e + "Paid(" + p + ",paid,2,EUR,3000000000)");
    return out;
}

// Sends nine calls for each of ten codes, 90 per round. The main instance should raise 62 of them
// (3 x 7 + 4 x 8 + 9) and the second one 46 (3 x 7 + 2 x 8 + 9); the rest must disappear without
// disturbing the order of the others.
TEST_F(AdmobCallbacksTest, EachListenerCallOfEachCodeRaisesItsOwnEventOnTheMainThreadInOrderOrIsDropped) {
    for (const bool mainInstance : {true, false}) {
        SCOPED_TRACE(mainInstance ? "main instance" : "second instance");
        if (!mainInstance) {  // a fresh process for the second round
            host::Engine::reset();
            SetUp();
        }
        // Picked after the possible second SetUp, which replaces both plugin objects; a choice
        // made before it would hold an object of the previous round.
        const auto plugin = mainInstance ? mainPlugin_ : lowPlugin_;
        const int highestCode = mainInstance ? 7 : 5;
        // Both bridges are listened to in each round, so an event raised on the wrong class shows
        // up in the other journal instead of going unnoticed.
        bindingtest::EventJournal mainEvents, lowEvents;
        // The null pointer only selects the listenToAll overload by its type; it is never read.
        bindingtest::listenToAll(mainEvents, static_cast<AdsAdmobMyBridge*>(nullptr));
        bindingtest::listenToAll(lowEvents, static_cast<AdsAdmobMyLowBridge*>(nullptr));
        std::vector<std::string> expected;
        for (std::int32_t code = -1; code <= 8; ++code) {
            for (auto& call : everyListenerCall(code)) plugin->callListenerLater(0, call.method, call.args);
            auto e = expectedEvents(code, highestCode);
            expected.insert(expected.end(), e.begin(), e.end());
        }
        // Nothing is drained between the calls, so this one step has to deliver all codes in the
        // order they were sent.
        host::Engine::step();
        const auto& heard = mainInstance ? mainEvents : lowEvents;
        const auto& other = mainInstance ? lowEvents : mainEvents;
        EXPECT_EQ(heard.lines(), expected);
        EXPECT_TRUE(other.lines().empty()) << "the other instance heard of it";
        // The test steps the engine on its own thread, so a handler run directly on a plugin
        // thread would have recorded a different id.
        for (auto id : heard.threads()) EXPECT_EQ(id, std::this_thread::get_id());
    }
}

// Drives a whole rewarded ad through the bridge's commands rather than through hand-made
// callbacks. The load events carry the ad-unit id given to the load (ca-5), while the show events
// carry the id the simulator reports (sim-gift_a).
TEST_F(AdmobCallbacksTest, ARewardedShowReportsShownRewardedPaidAndDismissedInThatOrder) {
    bindingtest::EventJournal events;
    bindingtest::listenToAll(events, static_cast<AdsAdmobMyBridge*>(nullptr));
    main_->loadGift("gift_a", "ca-5");
    host::Engine::runFor(1.0);
    ASSERT_EQ(events.lines(), std::vector<std::string>{"onRewardLoaded(gift_a,ca-5)"});
    events.clear();
    // Returns true only because the load above has completed; if it failed, the remaining checks
    // would have nothing to observe, hence the assertion.
    ASSERT_TRUE(main_->showGift("gift_a"));
    host::Engine::runFor(1.0);
    EXPECT_EQ(events.lines(), (std::vector<std::string>{
                                  "onRewardShowed(gift_a,sim-gift_a)",
                                  "onRewardImpresstion(gift_a,sim-gift_a)",
                                  "onRewardReward(gift_a,sim-gift_a)",
                                  "onRewardPaid(gift_a,sim-gift_a,1,USD,1250)",
                                  "onRewardDismissed(gift_a,sim-gift_a)",
                              }));
    // A scripted failing load reports its error text.
    auto script = mainPlugin_->script();
    // The script is a local copy, so the changes take effect only once setScript hands it back.
    script.loadSucceeds = false;
    script.loadError = "Request Error: No ad to show.";
    mainPlugin_->setScript(script);
    events.clear();
    main_->loadFull("full_a", "ca-4");
    host::Engine::runFor(1.0);
    EXPECT_EQ(events.lines(),
              std::vector<std::string>{"onInterstitialLoadFail(full_a,ca-4,Request Error: No ad to show.)"});
    // The failed load left nothing to show, and the command says so through its result.
    EXPECT_FALSE(main_->showFull("full_a"));
}

// Subscribers are looked at twice: when the callback arrives, to decide whether to queue it, and
// again at the drain, to decide who hears it. The three parts cover a list that is empty first,
// one that grows in between and one that is emptied in between.
TEST_F(AdmobCallbacksTest, ACallbackIsQueuedOnlyWhileItsEventHasSubscribersAndRaisedToThoseOfTheDrain) {
    bindingtest::EventJournal events;
    // No subscriber: nothing is queued, and a later subscriber never hears it.
    main_->onFullLoaded("full_a", "id");
    // Read before any step, so zero means the callback was never queued, not that it was queued
    // and drained.
    EXPECT_EQ(AdsProcessCB::pendingCount(), 0u);
    auto first = bindingtest::listen(events, "first", AdsAdmobMyBridge::onInterstitialLoaded);
    host::Engine::step();
    EXPECT_TRUE(events.lines().empty());

    // Queued with a subscriber; a subscriber added before the drain hears it too.
    main_->onFullLoaded("full_a", "id");
    // One entry stands for the whole event, however many handlers are subscribed when it is
    // raised.
    EXPECT_EQ(AdsProcessCB::pendingCount(), 1u);
    EXPECT_TRUE(events.lines().empty()) << "raised before the drain";
    bindingtest::listen(events, "second", AdsAdmobMyBridge::onInterstitialLoaded);
    host::Engine::step();
    EXPECT_EQ(events.lines(), (std::vector<std::string>{"first(full_a,id)", "second(full_a,id)"}));

    // Every subscriber gone before the drain: nothing is raised, nothing reported.
    events.clear();
    main_->onFullLoaded("full_a", "id");
    AdsAdmobMyBridge::onInterstitialLoaded.clear();
    // Cleared just before the drain, so the check below covers only what the drain itself logs.
    host::LogCapture::clear();
    host::Engine::step();
    EXPECT_TRUE(events.lines().empty());
    EXPECT_TRUE(host::LogCapture::lines().empty());
    (void)first;
}

// The second instance drops format codes above 5, so the listener route never gets to these
// handlers and they have to be called on the bridge itself.
TEST_F(AdmobCallbacksTest, TheSecondBridgesNativeCollapsibleHandlersRaiseTheirEventsWhenCalledDirectly) {
    bindingtest::EventJournal events;
    bindingtest::listenToAll(events, static_cast<AdsAdmobMyLowBridge*>(nullptr));
    low_->onNtClLoaded("nt_cl", "id");
    low_->onNtClClick("nt_cl", "id");
    host::Engine::step();
    EXPECT_EQ(events.lines(), (std::vector<std::string>{"onNativeClLoaded(nt_cl,id)", "onNativeClClick(nt_cl,id)"}));
}

TEST_F(AdmobCallbacksTest, CallbacksAfterTheBridgeWasDestroyedAreDroppedThoughThePluginStillCalls) {
    bindingtest::EventJournal events;
    // The events are static members of the bridge class, so these subscriptions outlast the
    // destroyed bridge and also serve its successor.
    bindingtest::listenToAll(events, static_cast<AdsAdmobMyBridge*>(nullptr));
    platform::GameObject::Destroy(&main_->gameObject());
    host::Engine::step();
    EXPECT_EQ(AdsAdmobMyBridge::Instance(), nullptr);
    mainPlugin_->callListenerLater(0, "onLoaded", {std::int32_t(4), std::string("full_a"), std::string("id")});
    host::Engine::step();
    EXPECT_EQ(AdsProcessCB::pendingCount(), 0u);
    EXPECT_TRUE(events.lines().empty());
    // A new bridge takes the registration, though it holds another proxy.
    bindingtest::addBridge<AdsAdmobMyBridge>();
    host::Engine::step();
    // Still the first plugin object with its first proxy. That its callback is heard again shows
    // the proxy finds the current bridge at call time and is not tied to the one that created it.
    mainPlugin_->callListenerLater(0, "onLoaded", {std::int32_t(4), std::string("full_a"), std::string("id")});
    host::Engine::step();
    EXPECT_EQ(events.lines(), std::vector<std::string>{"onInterstitialLoaded(full_a,id)"});
}

// An exception must not travel back into the plugin that made the call, so malformed calls end in
// one log line each.
TEST_F(AdmobCallbacksTest, NoExceptionLeavesAListenerCallAndEachBadCallIsLoggedAndDropped) {
    bindingtest::EventJournal events;
    bindingtest::listenToAll(events, static_cast<AdsAdmobMyBridge*>(nullptr));
    auto listener = mainPlugin_->listener();
    struct Case {
        const char* method;
        Args args;
        const char* logged;
    };
    // In order: the code as text instead of an integer, a missing ad-unit id, an amount given as
    // 32 bits where 64 are expected, and a method the listener does not know. Arguments are
    // matched by exact type, so even the small amount 5 is refused as a 32-bit value.
    const std::vector<Case> cases = {
        {"onLoaded",
         {std::string("4"), std::string("full_a"), std::string("id")},
         "mysdk: AdsAdmobMyAndroid.onLoaded:"},
        {"onLoaded", {std::int32_t(4), std::string("full_a")}, "mysdk: AdsAdmobMyAndroid.onLoaded:"},
        {"onPaidEvent",
         {std::int32_t(4), std::string("full_a"), std::string("id"), std::int32_t(1), std::string("USD"),
          std::int32_t(5)},
         "mysdk: AdsAdmobMyAndroid.onPaidEvent:"},
        {"onAdExpired", {std::int32_t(4)}, "mysdk: AdsAdmobMyAndroid.onAdExpired:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        host::LogCapture::clear();
        // Invoked directly and not through callListenerLater, so anything thrown would surface in
        // this very statement.
        EXPECT_NO_THROW(listener->invoke(c.method, c.args));
        EXPECT_EQ(host::LogCapture::count(c.logged), 1u);
    }
    // A Java null String is the empty text.
    listener->invoke("onLoadFail", {std::int32_t(4), std::string("full_a"), std::string("id"), std::monostate{}});
    host::Engine::step();
    // The single line also proves that none of the four bad calls raised an event.
    EXPECT_EQ(events.lines(), std::vector<std::string>{"onInterstitialLoadFail(full_a,id,)"});

    // Without a main-thread queue the queue's message is logged and the callback is lost.
    platform::GameObject::Destroy(queue_);
    host::Engine::step();
    host::LogCapture::clear();
    mainPlugin_->callListenerLater(0, "onClick", {std::int32_t(0), std::string("bn"), std::string("id")});
    host::Engine::step();
    EXPECT_EQ(host::LogCapture::count(AdsProcessCB::kMissingMessage), 1u);
    // A new queue must not bring the lost click back: after two more frames the journal still
    // holds just the load failure from above.
    bindingtest::addMainThreadQueue();
    host::Engine::runFrames(2);
    EXPECT_EQ(events.lines().size(), 1u);
}

}  // namespace
