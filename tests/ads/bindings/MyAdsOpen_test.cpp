// The open-ad binding: the path check of load, idle commands, and events
// raised at once on the caller's thread.
#include "ads/bindings/MyAdsOpenBridge.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "ads/bindings/MyAdsOpenAndroid.h"
#include "foundation/AdsProcessCB.h"
#include "host/Host.h"
#include "host/sim/JavaSim.h"
#include "support/Fixture.h"
#include "tests/ads/bindings/BindingTestSupport.h"

using davazi::plugin::Android::MyAdsOpenAndroid;
using davazi::sdk::AdsProcessCB;
using davazi::sdk::MyAdsOpenBridge;

namespace {

// Collects events in a plain vector without a lock, which is enough because this binding raises
// them on the thread that calls it.
class MyAdsOpenTest : public EngineTest {
protected:
    // The bridge added first is the one that becomes the instance. The queue is present although
    // the binding should not use it; without it, finding no pending entries would prove little.
    void SetUp() override {
        EngineTest::SetUp();
        bindingtest::addMainThreadQueue();
        bridge_ = bindingtest::addBridge<MyAdsOpenBridge>("first");
        later_ = bindingtest::addBridge<MyAdsOpenBridge>("second");
        host::Engine::step();
        // The handlers capture the fixture, so lines_ is valid for them only while the running
        // test exists.
        MyAdsOpenBridge::onLoaded.subscribe([this] { lines_.push_back("onLoaded"); });
        MyAdsOpenBridge::onLoadFail.subscribe(
            [this](const std::string& e) { lines_.push_back("onLoadFail(" + e + ")"); });
        MyAdsOpenBridge::onOpen.subscribe([this] { lines_.push_back("onOpen"); });
        MyAdsOpenBridge::onClose.subscribe([this] { lines_.push_back("onClose"); });
    }
    MyAdsOpenBridge* bridge_ = nullptr;
    MyAdsOpenBridge* later_ = nullptr;
    std::vector<std::string> lines_;
};

// The limit counts UTF-16 units, not bytes or characters. Four two-byte letters take 8 bytes but
// only 4 units and are refused; two characters beyond U+FFFF are 4 units as well, and one more
// letter makes 5, which passes.
TEST_F(MyAdsOpenTest, LoadRefusesAPathOfFourUtf16UnitsOrFewerBeforeItReturns) {
    struct Case {
        const char* what;
        std::string path;
        bool refused;
    };
    // The last path is split into two literals because a hex escape takes every hex digit that
    // follows: written together, the letter a would become part of \x80.
    const std::vector<Case> cases = {
        {"empty", "", true},
        {"four characters", "abcd", true},
        {"five characters", "abcde", false},
        {"four two-byte characters", "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", true},
        {"two characters beyond U+FFFF (four units)", "\xf0\x9f\x98\x80\xf0\x9f\x98\x80", true},
        {"those and one more (five units)",
         "\xf0\x9f\x98\x80\xf0\x9f\x98\x80"
         "a",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        lines_.clear();
        bridge_->load(c.path, true);
        // Compared without an engine step in between, so the failure has to be reported from
        // within load itself.
        EXPECT_EQ(lines_,
                  c.refused ? std::vector<std::string>{"onLoadFail(Path not correct)"} : std::vector<std::string>{});
    }
    // Without a subscriber a refused path reports nothing.
    MyAdsOpenBridge::onLoadFail.clear();
    EXPECT_NO_THROW(bridge_->load("", false));
}

// Covers the bridge and the Android class alike. Unlike the bridge's load, the Android load
// accepts an empty path without reporting a failure, so lines_ stays empty.
TEST_F(MyAdsOpenTest, ShowAndLoadAndShowDoNothingAndNothingReachesJava) {
    host::sim::Java::clearCalls();
    EXPECT_FALSE(bridge_->show("", 0, 0));
    EXPECT_FALSE(bridge_->show("myads/open/banner_01", 1, 1));
    bridge_->loadAndShow("", true, 1, 1);
    MyAdsOpenAndroid android;
    android.load("", true);
    EXPECT_FALSE(android.show("myads/open/banner_01", 1, 1));
    android.loadAndShow("", true, 1, 1);
    EXPECT_TRUE(lines_.empty());
    EXPECT_TRUE(host::sim::Java::calls().empty());
}

TEST_F(MyAdsOpenTest, CallbacksAndMessagesRaiseTheirEventsAtOnceWithoutTheQueue) {
    EXPECT_EQ(MyAdsOpenBridge::Instance(), bridge_);
    EXPECT_EQ(bridge_->gameObject().name(), "MyAdsOpenBridge");
    EXPECT_EQ(later_->gameObject().name(), "second");

    // A fresh Android object that was never given a bridge; its callbacks still arrive at the
    // registered one.
    MyAdsOpenAndroid android;
    android.onLoaded();
    android.onLoadFail("no fill");
    android.onStart();
    android.onClose();
    auto* obj = &bridge_->gameObject();
    // A message calls the bridge method of that name with one text. Only iOSCBLoadFail passes the
    // text on; the other three ignore it, so "any text" appears nowhere in the result.
    obj->SendMessage("iOSCBLoaded", "any text");
    obj->SendMessage("iOSCBLoadFail", "timeout");
    obj->SendMessage("iOSCBOpen", "x");
    obj->SendMessage("iOSCBClose", "y");
    EXPECT_EQ(lines_, (std::vector<std::string>{"onLoaded", "onLoadFail(no fill)", "onOpen", "onClose", "onLoaded",
                                                "onLoadFail(timeout)", "onOpen", "onClose"}));
    // No step has run since the callbacks, so a queued one would still be counted here.
    EXPECT_EQ(AdsProcessCB::pendingCount(), 0u);

    // A failing subscriber makes the raising call fail.
    MyAdsOpenBridge::onClose.subscribe([] { throw std::runtime_error("subscriber failed"); });
    // The handler runs inside CBClose, so its exception comes straight back to the caller instead
    // of being held by a queue.
    EXPECT_THROW(bridge_->CBClose(), std::runtime_error);

    // With the bridge gone the Android side forwards nothing.
    lines_.clear();
    platform::GameObject::Destroy(obj);
    host::Engine::step();
    android.onLoaded();
    EXPECT_TRUE(lines_.empty());
}

}  // namespace
