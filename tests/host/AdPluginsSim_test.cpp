// The simulated ad plugins: signatures, scripted answers and failures, the
// bounded record, and independent objects of one class.
#include "host/sim/AdPluginsSim.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/Host.h"
#include "host/sim/JavaSim.h"
#include "platform/Java.h"
#include "support/Fixture.h"

using host::sim::AdPlugins;
using host::sim::AdPluginSim;
using platform::java::Args;
using platform::java::JavaException;
using platform::java::JavaObject;
using platform::java::Value;

namespace {

// A listener that records the calls it receives ("method/argcount").
class RecordingListener : public platform::java::JavaProxy {
public:
    using JavaProxy::JavaProxy;
    // Notes the name and the number of arguments but not their values, so expectations read like
    // "onLoaded/3". The empty value returned stands for a Java void result.
    Value invoke(const std::string& method, const Args& args) override {
        // Keeps two callbacks on different threads from growing the vector at the same time.
        std::lock_guard<std::mutex> g(m);
        calls.push_back(method + "/" + std::to_string(args.size()));
        return std::monostate{};
    }
    std::mutex m;
    std::vector<std::string> calls;
};

class AdPluginsSimTest : public EngineTest {
protected:
    // Fetches the current activity from the player class, as the plugin constructors expect it
    // first, and passes the listener as its base proxy type instead of the test's own class.
    JavaObject make(const std::string& className, const std::shared_ptr<RecordingListener>& listener) {
        platform::java::JavaClass player(platform::java::kPlayerClass);
        JavaObject activity = player.GetStaticObject(platform::java::kCurrentActivityField);
        return JavaObject(className, activity, std::static_pointer_cast<platform::java::JavaProxy>(listener));
    }
};

TEST_F(AdPluginsSimTest, TheConstructorWantsTheActivityAndAListenerOfThePluginsInterface) {
    // The listener is a valid proxy but names another interface, which is enough for a refusal.
    // The second attempt passes a string in place of the activity and no listener. Neither may
    // leave a half-made object in the registry.
    auto wrong = std::make_shared<RecordingListener>("some.other.Listener");
    EXPECT_THROW(make(host::sim::kAdmobPluginClass, wrong), JavaException);
    EXPECT_THROW(JavaObject(host::sim::kAdmobPluginClass, std::string("activity")), JavaException);
    EXPECT_TRUE(AdPlugins::objects(host::sim::kAdmobPluginClass).empty());
    auto right = std::make_shared<RecordingListener>(host::sim::kMyTargetListener);
    JavaObject o = make(host::sim::kMyTargetPluginClass, right);
    EXPECT_EQ(AdPlugins::objects(host::sim::kMyTargetPluginClass).size(), 1u);
}

TEST_F(AdPluginsSimTest, AMethodIsFoundByNameAndArgumentTypesAndScriptedFailuresReachTheCaller) {
    auto listener = std::make_shared<RecordingListener>(host::sim::kAdmobListener);
    JavaObject o = make(host::sim::kAdmobPluginClass, listener);
    auto plugin = AdPlugins::objects(host::sim::kAdmobPluginClass).at(0);

    EXPECT_NO_THROW(o.Call("Initialize"));
    EXPECT_NO_THROW(o.Call("Initialize", true));
    // Initialize accepts no argument or a bool, and an integer is not converted to fit the bool
    // form.
    EXPECT_THROW(o.Call("Initialize", std::int32_t(1)), JavaException);
    EXPECT_THROW(o.Call("loadFull", std::string("full_a")), JavaException);  // one argument short
    EXPECT_THROW(o.Call("showBannerRect", std::string("r"), std::int32_t(0), 1.2, 0.0, 0.0), JavaException);  // doubles
    EXPECT_THROW(o.Call("noSuchMethod"), JavaException);
    // The scripted text stands in for a Java exception and has to reach the caller unchanged.
    plugin->failMethod("showFull", "java.lang.IllegalStateException: boom");
    try {
        o.Call<bool>("showFull", std::string("full_a"));
        // Reached when the call returns normally; without it a missing exception would let the
        // test pass unnoticed.
        ADD_FAILURE() << "no exception";
    } catch (const JavaException& e) {
        EXPECT_STREQ(e.what(), "java.lang.IllegalStateException: boom");
    }
    plugin->clearFailure("showFull");
    // With the failure cleared the call answers again, and the answer is false because the earlier
    // loadFull was refused and no ad was loaded.
    EXPECT_FALSE(o.Call<bool>("showFull", std::string("full_a")));
    // Every call that reached the object is recorded, with its typed arguments.
    EXPECT_EQ(plugin->commands().size(), 7u);
    // Three and not two: the call refused for its integer argument is recorded as well.
    EXPECT_EQ(plugin->commandsTo("Initialize").size(), 3u);
}

TEST_F(AdPluginsSimTest, LoadsAnswerAfterTheirDelayAndOnlyALoadedAdIsShownWithItsReports) {
    auto listener = std::make_shared<RecordingListener>(host::sim::kAdmobListener);
    JavaObject o = make(host::sim::kAdmobPluginClass, listener);
    auto plugin = AdPlugins::objects(host::sim::kAdmobPluginClass).at(0);
    // This is a local copy, so a change to it has no effect until setScript hands it back.
    auto script = plugin->script();
    script.loadDelayMs = 400;
    plugin->setScript(script);

    o.Call("loadGift", std::string("gift_a"), std::string("ca-5"));
    // 300 ms is short of the 400 ms delay; the further 200 ms below carry the clock to 500 ms and
    // past it.
    host::Engine::runFor(0.3);
    EXPECT_TRUE(listener->calls.empty());
    EXPECT_FALSE(o.Call<bool>("showGift", std::string("gift_a")));  // not loaded yet
    host::Engine::runFor(0.2);
    EXPECT_EQ(listener->calls, std::vector<std::string>{"onLoaded/3"});
    EXPECT_FALSE(o.Call<bool>("showGift", std::string("other")));
    EXPECT_TRUE(o.Call<bool>("showGift", std::string("gift_a")));
    EXPECT_FALSE(o.Call<bool>("showGift", std::string("gift_a")));  // the ad was used
    host::Engine::runFor(1.0);
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"onLoaded/3", "onShowed/3", "onImpresstion/3", "onRewarded/3",
                                                         "onPaidEvent/6", "onDismissed/3"}));

    // A refusing script, and a failing load.
    script.acceptShows = false;
    plugin->setScript(script);
    o.Call("loadFull", std::string("full_a"), std::string("ca-4"));
    host::Engine::runFor(1.0);
    EXPECT_FALSE(o.Call<bool>("showFull", std::string("full_a")));
    script.loadSucceeds = false;
    plugin->setScript(script);
    // Drops the events of the gift and of full_a, so that the list holds nothing but the outcome
    // of the failing load.
    listener->calls.clear();
    o.Call("loadFull", std::string("full_b"), std::string("ca-4"));
    host::Engine::runFor(1.0);
    EXPECT_EQ(listener->calls, std::vector<std::string>{"onLoadFail/4"});
}

TEST_F(AdPluginsSimTest, ObjectsOfOneClassAreIndependentAndTheRecordIsBounded) {
    auto l1 = std::make_shared<RecordingListener>(host::sim::kAdmobListener);
    auto l2 = std::make_shared<RecordingListener>(host::sim::kAdmobListener);
    JavaObject a = make(host::sim::kAdmobPluginClass, l1);
    JavaObject b = make(host::sim::kAdmobPluginClass, l2);
    // The objects are listed in the order they were made: index 0 belongs to a and index 1 to b.
    auto objects = AdPlugins::objects(host::sim::kAdmobPluginClass);
    ASSERT_EQ(objects.size(), 2u);
    a.Call("loadFull", std::string("full_a"), std::string("ca-4"));
    host::Engine::runFor(1.0);
    // The same ad id is loaded in a and unknown to b, so loaded ads are kept per object and not
    // per class.
    EXPECT_FALSE(b.Call<bool>("showFull", std::string("full_a")));
    EXPECT_TRUE(a.Call<bool>("showFull", std::string("full_a")));
    host::Engine::runFor(1.0);
    EXPECT_TRUE(l2->calls.empty());
    // One load and one show give five calls here, against six for the gift ad, which also reports
    // a reward.
    EXPECT_EQ(l1->calls.size(), 5u);

    // Together with the earlier showFull, b has received the cap plus 11 calls. The record drops
    // from its oldest end, so the newest call is still the last entry.
    for (std::size_t i = 0; i < AdPluginSim::kRecordCap + 10; ++i) b.Call("hideBanner");
    EXPECT_EQ(objects[1]->commands().size(), AdPluginSim::kRecordCap);
    EXPECT_EQ(objects[1]->droppedCommands(), 11u);  // the show and ten of the hides
    EXPECT_EQ(objects[1]->commands().back().method, "hideBanner");
}

}  // namespace
