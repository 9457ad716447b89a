// The AdMob bridges and proxies against the simulated plugin: creation, the
// commands as Java calls, the close-button delay and tablet flag the main bridge
// adds, and the failures that reach the caller.
#include "ads/bindings/admob/AdsAdmobMyBridge.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "ads/bindings/admob/AdsAdmobMyAndroid.h"
#include "ads/bindings/admob/AdsAdmobMyLowAndroid.h"
#include "ads/bindings/admob/AdsAdmobMyLowBridge.h"
#include "host/Host.h"
#include "host/LogCapture.h"
#include "host/sim/AdPluginsSim.h"
#include "host/sim/JavaSim.h"
#include "platform/PlayerPrefs.h"
#include "support/Fixture.h"
#include "tests/ads/bindings/BindingTestSupport.h"
#include "tests/ads/bindings/TestArgs.h"

using davazi::sdk::AdsAdmobMyBridge;
using davazi::sdk::AdsAdmobMyLowBridge;
using host::sim::AdPlugins;
using host::sim::kAdmobPluginClass;
using platform::java::JavaException;

namespace {

// The index follows creation order: 0 is the main bridge's plugin and 1 the second bridge's when
// both exist. An index past the end gives null, so a caller can stop on ASSERT_TRUE instead of
// reading outside the list.
std::shared_ptr<host::sim::AdPluginSim> admobObject(std::size_t i) {
    auto all = AdPlugins::objects(kAdmobPluginClass);
    return i < all.size() ? all[i] : nullptr;
}

// "method args" of each command the object received.
std::vector<std::string> received(const host::sim::AdPluginSim& p) {
    std::vector<std::string> out;
    // The space is added only when there are arguments, so a bare call reads "Initialize" with
    // nothing after it.
    for (const auto& c : p.commands())
        out.push_back(c.method + (c.args.empty() ? "" : " " + bindingtest::describe(c.args)));
    return out;
}

// The main-thread queue lives in the engine's scene, so a test that calls Engine::reset() has to
// add it again, as two of the tests below do.
class AdmobBridgeTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        bindingtest::addMainThreadQueue();
    }
};

TEST_F(AdmobBridgeTest, TheFirstBridgeOfEachInstanceRegistersRenamesAndMakesItsOwnPluginObject) {
    // The order of these four calls matters: the first bridge of each kind becomes the instance,
    // and the later ones must change nothing. Their creation work waits for the first frame, so
    // all four are in place before any of it runs.
    auto* main = bindingtest::addBridge<AdsAdmobMyBridge>("main-1");
    auto* mainLater = bindingtest::addBridge<AdsAdmobMyBridge>("main-2");
    auto* low = bindingtest::addBridge<AdsAdmobMyLowBridge>("low-1");
    auto* lowLater = bindingtest::addBridge<AdsAdmobMyLowBridge>("low-2");
    // Taken before the frame that creates the plugin objects, so the difference measured later is
    // due to creation alone.
    const std::size_t handlesBefore = host::sim::Java::liveHandles();
    host::Engine::step();

    EXPECT_EQ(AdsAdmobMyBridge::Instance(), main);
    EXPECT_EQ(AdsAdmobMyLowBridge::Instance(), low);
    EXPECT_EQ(main->gameObject().name(), "AdsAdmobMyBridge");
    EXPECT_EQ(low->gameObject().name(), "AdsAdmobMyLowBridge");
    // A later bridge keeps the name it was given, since only the registered one is renamed.
    EXPECT_EQ(mainLater->gameObject().name(), "main-2");
    EXPECT_EQ(lowLater->gameObject().name(), "low-2");

    // Two objects of the one class, each with its own listener of the one interface,
    // made with the activity; the local handles on the player class and the
    // activity are released again.
    auto objects = AdPlugins::objects(kAdmobPluginClass);
    // Four bridges but two objects: the later bridge of each kind makes none.
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_NE(objects[0]->listener(), objects[1]->listener());
    for (auto& o : objects) EXPECT_EQ(o->listener()->interfaceName(), "davazi.plugin.myads.adsmob.IFAdsAdmobMy");
    auto ctors = host::sim::Java::callsTo(host::sim::kConstructor);
    ASSERT_EQ(ctors.size(), 2u);
    for (auto& c : ctors) {
        EXPECT_EQ(c.className, kAdmobPluginClass);
        // The constructor takes the activity first and the listener proxy second.
        EXPECT_EQ(bindingtest::describe(c.args), "L:object L:proxy");
    }
    // One handle stays alive for each of the two plugin objects. A higher count would mean that
    // creation leaked a local handle.
    EXPECT_EQ(host::sim::Java::liveHandles(), handlesBefore + 2);
    // Nothing is sent at creation.
    EXPECT_TRUE(objects[0]->commands().empty());
    EXPECT_TRUE(objects[1]->commands().empty());
}

TEST_F(AdmobBridgeTest, AFailedPluginCreationIsLoggedOnceAndLeavesIdleCommands) {
    // The text labels the case in a failure report, and the function arms the Java failure to
    // test.
    struct Case {
        const char* what;
        std::function<void()> fail;
    };
    const std::vector<Case> cases = {
        {"the plugin's constructor",
         [] {
             host::sim::Java::failCall(kAdmobPluginClass, host::sim::kConstructor, "java.lang.RuntimeException: boom");
         }},
        {"the current activity",
         [] {
             // The constructor needs the activity as an argument, so a failure here stops creation
             // one step earlier than the case above. Both must end in the same state.
             host::sim::Java::failCall(platform::java::kPlayerClass, platform::java::kCurrentActivityField,
                                       "java.lang.RuntimeException: boom");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a new engine, because the instance check and the count of exactly one
        // log line would otherwise see the previous case's bridge and message.
        host::Engine::reset();
        bindingtest::addMainThreadQueue();
        auto* bridge = bindingtest::addBridge<AdsAdmobMyBridge>();
        // The failure is armed before the first frame, which is when the bridge creates its plugin
        // object.
        c.fail();
        const std::size_t handlesBefore = host::sim::Java::liveHandles();
        host::Engine::step();

        // The bridge registers itself even though it has no plugin, so callers still get an
        // instance to call.
        EXPECT_EQ(AdsAdmobMyBridge::Instance(), bridge);
        EXPECT_EQ(host::LogCapture::count("mysdk: AdsAdmobMyBridge could not create its plugin object"), 1u);
        EXPECT_TRUE(host::LogCapture::contains("boom"));
        // Handles obtained before the failure are released as well, so the count returns to where
        // it started.
        EXPECT_EQ(host::sim::Java::liveHandles(), handlesBefore);

        // The attempt at creation made Java calls of its own. Clearing them lets the check below
        // show that the commands make none.
        host::sim::Java::clearCalls();
        bridge->Initialize();
        bridge->loadFull("full_a", "id");
        bridge->setTestDevices("dev");
        // With no plugin object a show answers false, the same answer as when no ad is loaded, so
        // the caller needs no special case.
        EXPECT_FALSE(bridge->showFull("full_a"));
        EXPECT_FALSE(bridge->showGift("gift_a"));
        EXPECT_FALSE(bridge->showOpenAd("open_a"));
        EXPECT_FALSE(bridge->showNativeFull("nt_a"));
        EXPECT_TRUE(host::sim::Java::calls().empty());
        // The count is still one after all these commands, so they neither repeat the message nor
        // try the creation again.
        EXPECT_EQ(host::LogCapture::count("mysdk: AdsAdmobMyBridge could not create"), 1u);
    }
}

// One bridge call paired with the single Java call it should produce.
struct CommandCase {
    const char* expected;  // "method typed-args"
    std::function<void()> call;
};

// Runs the cases in order against one plugin object, chosen by its creation index. The bridge must
// have had its first frame before this, or there is no object and the helper stops at once.
void expectCommands(const std::vector<CommandCase>& cases, std::size_t object) {
    auto plugin = admobObject(object);
    ASSERT_TRUE(plugin);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // Clearing before each call keeps the cases independent, and comparing the whole list then
        // also fails on an extra command.
        plugin->clearCommands();
        c.call();
        EXPECT_EQ(received(*plugin), std::vector<std::string>{c.expected});
    }
}

TEST_F(AdmobBridgeTest, EveryCommandOfTheMainBridgeReachesThePluginAsItsJavaCall) {
    auto* b = bindingtest::addBridge<AdsAdmobMyBridge>();
    host::Engine::step();
    // A phone-shaped screen: the tablet flag is false.
    expectCommands(
        {
            {"Initialize", [&] { b->Initialize(); }},
            {"setTestDevices S:dev-1,dev-2", [&] { b->setTestDevices("dev-1,dev-2"); }},
            {"loadOpenAd S:open_a S:ca-7", [&] { b->loadOpenAd("open_a", "ca-7"); }},
            {"showOpenAd S:open_a", [&] { b->showOpenAd("open_a"); }},
            // isCollapse is not sent: both values give the same call.
            {"showBanner S:bn_a I:1 I:320 I:0 Z:false F:0.5", [&] { b->showBanner("bn_a", true, 1, 320, 0, 0.5f); }},
            {"showBanner S:bn_a I:1 I:320 I:0 Z:false F:0.5", [&] { b->showBanner("bn_a", false, 1, 320, 0, 0.5f); }},
            {"loadBanner S:bn_a S:ca-0 Z:false", [&] { b->loadBanner("bn_a", true, "ca-0"); }},
            {"loadBanner S:bn_a S:ca-0 Z:false", [&] { b->loadBanner("bn_a", false, "ca-0"); }},
            {"hideBanner", [&] { b->hideBanner(); }},
            {"destroyBanner", [&] { b->destroyBanner(); }},
            {"showBannerCl S:cl_a I:3 I:300 I:1 Z:false F:-2", [&] { b->showBannerCl("cl_a", 3, 300, 1, -2.0f); }},
            {"loadBannerCl S:cl_a S:ca-1 Z:false", [&] { b->loadBannerCl("cl_a", "ca-1"); }},
            {"hideBannerCl", [&] { b->hideBannerCl(); }},
            {"destroyBannerCl", [&] { b->destroyBannerCl(); }},
            {"showBannerRect S:rect_a I:0 F:1.2 F:0 F:0.25",
             [&] { b->showBannerRect("rect_a", 0, 1.2f, 0.0f, 0.25f); }},
            {"loadBannerRect S:rect_a S:ca-2", [&] { b->loadBannerRect("rect_a", "ca-2"); }},
            {"hideBannerRect", [&] { b->hideBannerRect(); }},
            {"destroyBannerRect", [&] { b->destroyBannerRect(); }},
            // orient is not sent either.
            {"loadNativeFull S:nt_a S:ca-3", [&] { b->loadNativeFull("nt_a", "ca-3", 0); }},
            {"loadNativeFull S:nt_a S:ca-3", [&] { b->loadNativeFull("nt_a", "ca-3", 1); }},
            {"showNativeFull S:nt_a I:5", [&] { b->showNativeFull("nt_a"); }},
            {"clearCurrFull S:full_a", [&] { b->clearCurrFull("full_a"); }},
            {"loadFull S:full_a S:ca-4", [&] { b->loadFull("full_a", "ca-4"); }},
            {"showFull S:full_a", [&] { b->showFull("full_a"); }},
            {"clearCurrGift S:gift_a", [&] { b->clearCurrGift("gift_a"); }},
            {"loadGift S:gift_a S:ca-5", [&] { b->loadGift("gift_a", "ca-5"); }},
            {"showGift S:gift_a", [&] { b->showGift("gift_a"); }},
        },
        0);
}

TEST_F(AdmobBridgeTest, EveryCommandOfTheSecondBridgeReachesOnlyTheSecondPluginObject) {
    // The main bridge is added first so that its plugin takes index 0 and the one under test takes
    // index 1.
    bindingtest::addBridge<AdsAdmobMyBridge>();
    auto* b = bindingtest::addBridge<AdsAdmobMyLowBridge>();
    host::Engine::step();
    // The stored 12 differs from the 0 passed to showNativeFull below, so the expected "I:0" shows
    // that the argument was sent and not the preference.
    platform::PlayerPrefs::SetInt("cf_time_close_ntfull", 12);  // not read by this bridge
    expectCommands(
        {
            {"Initialize", [&] { b->Initialize(); }},
            {"showBanner S:bn_a I:1 I:320 I:0 Z:false F:0.5", [&] { b->showBanner("bn_a", true, 1, 320, 0, 0.5f); }},
            {"loadBanner S:bn_a S:ca-0 Z:false", [&] { b->loadBanner("bn_a", false, "ca-0"); }},
            {"hideBanner", [&] { b->hideBanner(); }},
            {"destroyBanner", [&] { b->destroyBanner(); }},
            {"showBannerCl S:cl_a I:3 I:300 I:1 Z:false F:-2", [&] { b->showBannerCl("cl_a", 3, 300, 1, -2.0f); }},
            {"loadBannerCl S:cl_a S:ca-1 Z:false", [&] { b->loadBannerCl("cl_a", "ca-1"); }},
            {"hideBannerCl", [&] { b->hideBannerCl(); }},
            {"destroyBannerCl", [&] { b->destroyBannerCl(); }},
            {"showBannerRect S:rect_a I:0 F:1.2 F:0 F:0.25",
             [&] { b->showBannerRect("rect_a", 0, 1.2f, 0.0f, 0.25f); }},
            {"loadBannerRect S:rect_a S:ca-2", [&] { b->loadBannerRect("rect_a", "ca-2"); }},
            {"hideBannerRect", [&] { b->hideBannerRect(); }},
            {"destroyBannerRect", [&] { b->destroyBannerRect(); }},
            {"loadNativeFull S:nt_a S:ca-3", [&] { b->loadNativeFull("nt_a", "ca-3", 1); }},
            {"showNativeFull S:nt_a I:0", [&] { b->showNativeFull("nt_a", 0); }},
            {"clearCurrFull S:full_a", [&] { b->clearCurrFull("full_a"); }},
            {"loadFull S:full_a S:ca-4", [&] { b->loadFull("full_a", "ca-4"); }},
            {"showFull S:full_a", [&] { b->showFull("full_a"); }},
            {"clearCurrGift S:gift_a", [&] { b->clearCurrGift("gift_a"); }},
            {"loadGift S:gift_a S:ca-5", [&] { b->loadGift("gift_a", "ca-5"); }},
            {"showGift S:gift_a", [&] { b->showGift("gift_a"); }},
        },
        1);
    // Both plugin objects share one Java class, so this confirms that no command went to the wrong
    // one.
    EXPECT_TRUE(admobObject(0)->commands().empty());
}

TEST_F(AdmobBridgeTest, TheProxySendsInitializeWithoutArgumentsAndSetLogAsInitializeWithItsSwitch) {
    // The proxy is created directly, without a bridge, so its plugin object exists at once and no
    // frame has to run.
    auto proxy = davazi::plugin::Android::AdsAdmobMyAndroid::Create();
    auto plugin = admobObject(0);
    ASSERT_TRUE(plugin);
    proxy->Initialize();
    proxy->setLog(false);
    proxy->setLog(true);
    // Both methods arrive under the same Java name, and only the boolean argument tells them
    // apart.
    EXPECT_EQ(received(*plugin), (std::vector<std::string>{"Initialize", "Initialize Z:false", "Initialize Z:true"}));
}

// The same bridge serves all the cases, so the test also shows that the preference is read at each
// show and not once at creation.
TEST_F(AdmobBridgeTest, TheNativeFullScreenCloseDelayComesFromTheStoreWithinZeroToThirtySeconds) {
    auto* b = bindingtest::addBridge<AdsAdmobMyBridge>();
    host::Engine::step();
    auto plugin = admobObject(0);
    // When stored is false the key is deleted and value is ignored.
    struct Case {
        bool stored;
        int value;
        int sent;
        bool logged;
    };
    // An absent key gives 5 without a log line. The limits 0 and 30 pass unchanged and silently,
    // while 31 becomes 30 and -1 becomes 0, each with a log line. The two extreme integers check
    // that the limiting holds over the whole range.
    const std::vector<Case> cases = {
        {false, 0, 5, false}, {true, 0, 0, false}, {true, 30, 30, false},     {true, 7, 7, false},
        {true, 31, 30, true}, {true, -1, 0, true}, {true, INT_MAX, 30, true}, {true, INT_MIN, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(c.value) : std::string("absent"));
        if (c.stored)
            platform::PlayerPrefs::SetInt("cf_time_close_ntfull", c.value);
        else
            platform::PlayerPrefs::DeleteKey("cf_time_close_ntfull");
        // The log is emptied so that a message from an earlier out-of-range case cannot satisfy
        // this one.
        host::LogCapture::clear();
        plugin->clearCommands();
        b->showNativeFull("nt_a");
        EXPECT_EQ(received(*plugin), std::vector<std::string>{"showNativeFull S:nt_a I:" + std::to_string(c.sent)});
        EXPECT_EQ(host::LogCapture::contains("mysdk: cf_time_close_ntfull="), c.logged);
    }
}

// Each screen shape needs its own engine, because the size is given through the settings at reset.
TEST_F(AdmobBridgeTest, TheTabletFlagFollowsTheScreenShapeAndOnlyTheNormalAndCollapsibleBannersCarryIt) {
    struct Case {
        int width, height;
        bool tablet;
    };
    // The shape counts, not the orientation: 2048x1536 and 1536x2048 both have a long side 1.33
    // times the short one and are tablets. 1920x1080 gives 1.78 and 1650x1000 gives 1.65, which
    // are not. A width of 0 has no usable ratio and must give false.
    const std::vector<Case> cases = {
        {2048, 1536, true}, {1536, 2048, true}, {1920, 1080, false}, {1650, 1000, false}, {0, 1000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        host::Settings s;
        s.screenWidth = c.width;
        s.screenHeight = c.height;
        host::Engine::reset(s);
        // The reset removed the queue added in SetUp, so it is added again before the bridge.
        bindingtest::addMainThreadQueue();
        auto* b = bindingtest::addBridge<AdsAdmobMyBridge>();
        host::Engine::step();
        b->showBanner("bn", false, 1, 0, 0, 0.0f);
        b->loadBanner("bn", false, "id");
        b->showBannerCl("cl", 1, 0, 0, 0.0f);
        b->loadBannerCl("cl", "id");
        b->showBannerRect("rect", 0, 1.2f, 0.0f, 0.0f);
        b->loadBannerRect("rect", "id");
        const std::string z = c.tablet ? "Z:true" : "Z:false";
        // The six commands are compared as one list in call order. The two rectangle entries carry
        // no boolean at all, so they are the same for every screen.
        EXPECT_EQ(received(*admobObject(0)), (std::vector<std::string>{
                                                 "showBanner S:bn I:1 I:0 I:0 " + z + " F:0",
                                                 "loadBanner S:bn S:id " + z,
                                                 "showBannerCl S:cl I:1 I:0 I:0 " + z + " F:0",
                                                 "loadBannerCl S:cl S:id " + z,
                                                 "showBannerRect S:rect I:0 F:1.2 F:0 F:0",
                                                 "loadBannerRect S:rect S:id",
                                             }));
    }
}

// Three kinds of failure are raised in turn: by the plugin's own method, by the Java call itself
// and by a wrong argument type. Each must come out as a JavaException, not as a false result.
TEST_F(AdmobBridgeTest, ShowsAnswerWhatThePluginAnswersAndJavaFailuresReachTheCaller) {
    auto* b = bindingtest::addBridge<AdsAdmobMyBridge>();
    host::Engine::step();
    auto plugin = admobObject(0);

    EXPECT_FALSE(b->showFull("full_a"));  // nothing loaded: the plugin shows nothing
    b->loadFull("full_a", "ca-4");
    // Loading finishes only as the engine runs, so the show that succeeds has to come after this.
    host::Engine::runFor(1.0);
    EXPECT_TRUE(b->showFull("full_a"));

    plugin->failMethod("loadGift", "java.lang.IllegalStateException: not initialised");
    // The exception is caught by hand because its text is checked too: the Java message must
    // arrive unchanged.
    try {
        b->loadGift("gift_a", "ca-5");
        ADD_FAILURE() << "no exception";
    } catch (const JavaException& e) {
        EXPECT_STREQ(e.what(), "java.lang.IllegalStateException: not initialised");
    }
    // This failure is set on the class and method name in the Java layer, not on the plugin object
    // as above.
    host::sim::Java::failCall(kAdmobPluginClass, "showGift", "java.lang.NoSuchMethodError: showGift");
    EXPECT_THROW(b->showGift("gift_a"), JavaException);
    // The second instance's proxy has no setTestDevices, and the class has no such
    // signature for the other methods: a call with the wrong argument types fails.
    platform::java::JavaObject direct = platform::java::JavaObject::adopt(host::sim::Java::newRef(plugin->handle()));
    // showFull takes a string, so an int matches no signature. The call is made on a separate
    // reference to the same object, since the typed proxy could not pass a wrong type.
    EXPECT_THROW(direct.Call("showFull", std::int32_t(1)), JavaException);
}

}  // namespace
