// The myTarget and Yandex bindings: idle bridges, proxies that drive their
// plugin object by method name, and the 22 callbacks that reach the events on
// the main thread.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "ads/bindings/AdsMyTargetAndroid.h"
#include "ads/bindings/AdsMyTargetBridge.h"
#include "ads/bindings/AdsMyYandexAndroid.h"
#include "ads/bindings/AdsMyYandexBridge.h"
#include "foundation/AdsProcessCB.h"
#include "host/Host.h"
#include "host/LogCapture.h"
#include "host/sim/AdPluginsSim.h"
#include "host/sim/JavaSim.h"
#include "support/Fixture.h"
#include "tests/ads/bindings/BindingTestSupport.h"
#include "tests/ads/bindings/TestArgs.h"

using davazi::sdk::AdsProcessCB;
using host::sim::AdPlugins;
using platform::java::Args;
using platform::java::JavaException;

namespace {

// Describes one network to the typed tests: its bridge, its proxy and the Java names they use.
// Both descriptions must offer the same member names, because the fixture and the tests reach them
// only through the type parameter.
struct MyTarget {
    using Bridge = davazi::sdk::AdsMyTargetBridge;
    using Proxy = davazi::plugin::Android::AdsMyTargetAndroid;
    static constexpr const char* kClass = "davazi.plugin.myads.mytarget.AdsMyTarget";
    static constexpr const char* kListener = "davazi.plugin.myads.mytarget.IFAdsMyTarget";
    // The two bridges name this pointer differently, so the difference is hidden here and the test
    // bodies stay common.
    static bool hasCommandTarget(Bridge& b) { return b.adsMyTargetIF != nullptr; }
};
struct Yandex {
    using Bridge = davazi::sdk::AdsMyYandexBridge;
    using Proxy = davazi::plugin::Android::AdsMyYandexAndroid;
    static constexpr const char* kClass = "davazi.plugin.myads.myyandex.AdsMyYandex";
    static constexpr const char* kListener = "davazi.plugin.myads.myyandex.IFAdsMyYandex";
    static bool hasCommandTarget(Bridge& b) { return b.adsMyYandexIF != nullptr; }
};

// Sets up two bridges of the same network and no proxy, since the bridge does not make one itself.
// Tests that need the Java side call makeProxy, which leaves the bridge's own command pointer
// untouched.
template <typename N>
class NetworkBindingsTest : public EngineTest {
protected:
    using Bridge = typename N::Bridge;
    void SetUp() override {
        EngineTest::SetUp();
        bindingtest::addMainThreadQueue();
        bridge_ = bindingtest::addBridge<Bridge>("first");
        later_ = bindingtest::addBridge<Bridge>("second");
        host::Engine::step();
    }
    // The newest object of the network's class belongs to the proxy just made, hence the last
    // entry. A null result means that no plugin object was created, so a caller should check it
    // before use. The proxy is kept in proxy_ and lives as long as the fixture.
    std::shared_ptr<host::sim::AdPluginSim> makeProxy() {
        proxy_ = N::Proxy::Create();
        auto objects = AdPlugins::objects(N::kClass);
        return objects.empty() ? nullptr : objects.back();
    }
    Bridge* bridge_ = nullptr;
    Bridge* later_ = nullptr;
    std::shared_ptr<typename N::Proxy> proxy_;
};
using Networks = ::testing::Types<MyTarget, Yandex>;
// Each test below runs once for each network in the list.
TYPED_TEST_SUITE(NetworkBindingsTest, Networks);

// The first bridge takes the registration and renames its object; the second leaves both alone.
TYPED_TEST(NetworkBindingsTest, TheBridgeRegistersOnceAndStaysIdle) {
    using Bridge = typename TypeParam::Bridge;
    // Members of the fixture need this-> because its type depends on the template parameter, and a
    // bare name would not be looked up there.
    EXPECT_EQ(Bridge::Instance(), this->bridge_);
    EXPECT_EQ(this->bridge_->gameObject().name(), Bridge::kObjectName);
    EXPECT_EQ(this->later_->gameObject().name(), "second");
    // No proxy and no Java object is made, and no command reaches Java.
    EXPECT_TRUE(AdPlugins::objects(TypeParam::kClass).empty());
    host::sim::Java::clearCalls();
    auto* b = this->bridge_;
    b->Initialize();
    b->addTestDevice("dev");
    b->setTestMode(true);
    b->setBannerPos(1, 320, 0.5f);
    b->showBanner("ca-0", 1, 320, 0, true, 0.5f);
    b->hideBanner();
    b->clearCurrFull();
    b->loadFull("ca-4");
    b->clearCurrGift();
    b->loadGift("ca-5");
    EXPECT_FALSE(b->showFull());
    EXPECT_FALSE(b->showGift());
    EXPECT_TRUE(host::sim::Java::calls().empty());
    // With no command target set, the commands above have nothing to forward to, and both show
    // calls answer false.
    EXPECT_FALSE(TypeParam::hasCommandTarget(*b));
}

// Checks the proxy on its own: what its creation holds on to, what each command sends and how a
// Java failure comes back.
TYPED_TEST(NetworkBindingsTest, EachProxyCommandIsOneJavaCallWithItsTypedArguments) {
    const std::size_t handlesBefore = host::sim::Java::liveHandles();
    auto plugin = this->makeProxy();
    ASSERT_TRUE(plugin);
    // The one handle that remains is the plugin object; anything else still held would be a leak
    // repeated with each proxy.
    EXPECT_EQ(host::sim::Java::liveHandles(), handlesBefore + 1);  // the player class and activity were released
    // The cast brings both sides to the same pointer type, so the comparison tells whether the
    // plugin calls back this very proxy and not a second listener.
    EXPECT_EQ(plugin->listener(), std::static_pointer_cast<platform::java::JavaProxy>(this->proxy_));
    EXPECT_EQ(plugin->listener()->interfaceName(), TypeParam::kListener);
    EXPECT_TRUE(plugin->commands().empty()) << "the constructor sends no command";

    auto& p = *this->proxy_;
    // Java receives two forms of Initialize: this one has no argument, while setLog sends the same
    // method name with a boolean.
    p.Initialize();
    p.setLog(true);
    p.addTestDevice("dev-1");
    p.setTestMode(false);
    p.setBannerPos(2, 300, -1.5f);
    p.showBanner("ca-0", 1, 320, 1, true, 0.5f);
    p.hideBanner();
    p.clearCurrFull();
    p.loadFull("ca-4");
    EXPECT_FALSE(p.showFull());  // nothing loaded yet
    p.clearCurrGift();
    p.loadGift("ca-5");
    EXPECT_FALSE(p.showGift());
    // Each argument is written with a letter for its type, so a number sent as an integer where a
    // float is due gives another text: -1.5f must read F:-1.5.
    std::vector<std::string> got;
    for (auto& c : plugin->commands())
        got.push_back(c.method + (c.args.empty() ? "" : " " + bindingtest::describe(c.args)));
    EXPECT_EQ(got, (std::vector<std::string>{
                       "Initialize",
                       "Initialize Z:true",
                       "addTestDevice S:dev-1",
                       "setTestMode Z:false",
                       "setBannerPos I:2 I:300 F:-1.5",
                       "showBanner S:ca-0 I:1 I:320 I:1 Z:true F:0.5",
                       "hideBanner",
                       "clearCurrFull",
                       "loadFull S:ca-4",
                       "showFull",
                       "clearCurrGift",
                       "loadGift S:ca-5",
                       "showGift",
                   }));

    // A failing command throws to its caller, unlike a failing callback, which is logged and
    // dropped.
    plugin->failMethod("showFull", "java.lang.IllegalStateException: boom");
    EXPECT_THROW(p.showFull(), JavaException);
    host::sim::Java::failCall(TypeParam::kClass, host::sim::kConstructor, "java.lang.RuntimeException: no plugin");
    // Counted again right before the attempt, so the comparison shows that a Create which fails in
    // the Java constructor gives back whatever handles it had taken.
    const std::size_t handlesNow = host::sim::Java::liveHandles();
    EXPECT_THROW(TypeParam::Proxy::Create(), JavaException);
    EXPECT_EQ(host::sim::Java::liveHandles(), handlesNow);
}

// Sends all 22 listener methods in 23 calls; onBannerLoadFail comes twice, since an empty text and
// a Java null must end in the same line.
TYPED_TEST(NetworkBindingsTest, EveryListenerMethodReachesItsEventOnTheMainThreadAtTheNextDrain) {
    using Bridge = typename TypeParam::Bridge;
    auto plugin = this->makeProxy();
    bindingtest::EventJournal events;
    bindingtest::listenToNetworkEvents<Bridge>(events);
    struct Case {
        const char* method;
        Args args;
        const char* event;
    };
    // Shared by the three paid callbacks. The explicit 64-bit type matters, because the same call
    // with a 32-bit amount is one of the refused shapes below.
    const Args paid{std::int32_t(3), std::string("RUB"), std::int64_t(3000000000)};
    const std::vector<Case> cases = {
        {"onBannerLoaded", {}, "onBNLoaded()"},
        {"onBannerLoadFail", {std::string("")}, "onBNLoadFail()"},
        {"onBannerLoadFail", {std::monostate{}}, "onBNLoadFail()"},
        {"onBannerClose", {}, "onBNClose()"},
        {"onBannerOpen", {}, "onBNOpen()"},
        {"onBannerClick", {}, "onBNClick()"},
        {"onBannerImpression", {}, "onBNImpression()"},
        {"onBannerPaidEvent", paid, "onBNPaid(3,RUB,3000000000)"},
        {"onFullLoaded", {}, "onInterstitialLoaded()"},
        {"onFullLoadFail", {std::string("no fill")}, "onInterstitialLoadFail(no fill)"},
        {"onFullFailedToShow", {std::string("expired")}, "onInterstitialFailedToShow(expired)"},
        {"onFullShowed", {}, "onInterstitialShowed()"},
        {"onFullDismissed", {}, "onInterstitialDismissed()"},
        {"onFullImpresstion", {}, "onInterstitialImpresstion()"},
        {"onFullPaidEvent", paid, "onInterstitialPaid(3,RUB,3000000000)"},
        {"onGiftLoaded", {}, "onRewardLoaded()"},
        {"onGiftLoadFail", {std::string("no fill")}, "onRewardLoadFail(no fill)"},
        {"onGiftFailedToShow", {std::string("expired")}, "onRewardFailedToShow(expired)"},
        {"onGiftShowed", {}, "onRewardShowed()"},
        {"onGiftDismissed", {}, "onRewardDismissed()"},
        {"onGiftImpresstion", {}, "onRewardImpresstion()"},
        {"onGiftReward", {}, "onRewardReward()"},
        {"onGiftPaidEvent", paid, "onRewardPaid(3,RUB,3000000000)"},
    };
    std::vector<std::string> expected;
    // The expected list grows in the order of sending, so a callback that overtakes another fails
    // the comparison as well.
    for (const auto& c : cases) {
        plugin->callListenerLater(0, c.method, c.args);
        expected.push_back(c.event);
    }
    // Calls of the wrong shape are logged and dropped.
    plugin->callListenerLater(0, "onFullPaidEvent", {std::int32_t(3), std::string("RUB"), std::int32_t(5)});
    plugin->callListenerLater(0, "onFullLoaded", {std::string("extra")});
    host::Engine::step();
    EXPECT_EQ(events.lines(), expected);
    // Handlers that ran straight from the plugin's call on another thread would have left a
    // different id.
    for (auto id : events.threads()) EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_EQ(host::LogCapture::count(std::string("mysdk: ") + Bridge::kProxyName + ".onFull"), 2u);

    // With the bridge gone the proxy drops every callback.
    events.clear();
    // The proxy stays alive in proxy_, so the plugin still has a listener to call; what is missing
    // is the bridge the proxy would pass the callback to.
    platform::GameObject::Destroy(&this->bridge_->gameObject());
    host::Engine::step();
    plugin->callListenerLater(0, "onFullLoaded", {});
    host::Engine::step();
    EXPECT_EQ(AdsProcessCB::pendingCount(), 0u);
    EXPECT_TRUE(events.lines().empty());
}

// Starts from commands and leaves the callbacks to the simulator. The paid event comes between the
// reward and the dismissal, and the queue has to keep that order.
TYPED_TEST(NetworkBindingsTest, AScriptedRewardedShowReachesTheEventsInTheOrderThePluginReportedIt) {
    using Bridge = typename TypeParam::Bridge;
    auto plugin = this->makeProxy();
    bindingtest::EventJournal events;
    bindingtest::listenToNetworkEvents<Bridge>(events);
    this->proxy_->loadGift("ca-5");
    host::Engine::runFor(1.0);
    // True because the load had time to finish; the same command right after a load, without
    // running the engine, answers false in the command test.
    ASSERT_TRUE(this->proxy_->showGift());
    host::Engine::runFor(1.0);
    EXPECT_EQ(events.lines(),
              (std::vector<std::string>{"onRewardLoaded()", "onRewardShowed()", "onRewardImpresstion()",
                                        "onRewardReward()", "onRewardPaid(1,USD,1250)", "onRewardDismissed()"}));
}

// Messages are sent to the bridge's object by method name with a single text. The journal also
// listens to the paid events, so their absence from the result is observed and not merely assumed.
TYPED_TEST(NetworkBindingsTest, MessagesOfTheIosSideGoThroughTheQueueAndThePaidOnesRaiseNothing) {
    using Bridge = typename TypeParam::Bridge;
    bindingtest::EventJournal events;
    bindingtest::listenToNetworkEvents<Bridge>(events);
    auto* obj = &this->bridge_->gameObject();
    obj->SendMessage("iOSCBonFullLoadFail", "timeout");
    obj->SendMessage("iOSCBGiftReward", "");
    obj->SendMessage("iOSCBBannerPaid", "1;USD;100");
    obj->SendMessage("iOSCBFullPaid", "1;USD;100");
    obj->SendMessage("iOSCBGiftPaid", "x");
    EXPECT_TRUE(events.lines().empty()) << "raised before the queue ran";
    // One step drains both ordinary messages in the order sent, while the three paid messages add
    // nothing, whether or not their text has three fields.
    host::Engine::step();
    EXPECT_EQ(events.lines(), (std::vector<std::string>{"onInterstitialLoadFail(timeout)", "onRewardReward()"}));
}

// The first half shows that a callback is discarded on arrival when nobody listens; the second
// shows that a queued one goes to whoever is still subscribed at the drain.
TYPED_TEST(NetworkBindingsTest, ACallbackWithoutSubscribersIsLostAndOneWhoseSubscribersLeftRaisesToTheRest) {
    using Bridge = typename TypeParam::Bridge;
    bindingtest::EventJournal events;
    this->bridge_->onFullShowed();
    EXPECT_EQ(AdsProcessCB::pendingCount(), 0u);
    // Both subscribe after the call, so the following step must leave them silent. The id of the
    // first is kept for the unsubscribe below.
    auto a = bindingtest::listen(events, "a", Bridge::onInterstitialShowed);
    bindingtest::listen(events, "b", Bridge::onInterstitialShowed);
    host::Engine::step();
    EXPECT_TRUE(events.lines().empty());

    this->bridge_->onFullShowed();
    this->bridge_->onFullDismissed();  // nobody listens to this one
    // Removed after the event was queued and before it is raised, so only "b" may hear it.
    Bridge::onInterstitialShowed.unsubscribe(a);
    host::Engine::step();
    EXPECT_EQ(events.lines(), std::vector<std::string>{"b()"});
}

}  // namespace
