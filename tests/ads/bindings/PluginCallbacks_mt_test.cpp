// Plugin callbacks from real threads: many plugin threads at once, subscribers
// that change while events are raised, and a bridge destroyed and replaced while
// callbacks arrive.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "ads/bindings/AdsMyTargetAndroid.h"
#include "ads/bindings/AdsMyTargetBridge.h"
#include "ads/bindings/MyAdsOpenBridge.h"
#include "ads/bindings/admob/AdsAdmobMyAndroid.h"
#include "ads/bindings/admob/AdsAdmobMyBridge.h"
#include "foundation/AdsProcessCB.h"
#include "host/Host.h"
#include "host/LogCapture.h"
#include "host/sim/AdPluginsSim.h"
#include "support/Fixture.h"
#include "tests/ads/bindings/BindingTestSupport.h"

using davazi::sdk::AdsAdmobMyBridge;
using davazi::sdk::AdsMyTargetBridge;
using davazi::sdk::AdsProcessCB;
using davazi::sdk::MyAdsOpenBridge;
using platform::java::Args;

namespace {

// Eight threads making 300 calls each give the 2400 events of each kind that the first test
// expects.
constexpr int kThreads = 8;
constexpr int kPerThread = 300;
// A guard against a hang only: the producers are given the processor at each
// frame, and on a loaded machine one may still wait long for its turn.
constexpr int kMaxFrames = 20000000;

// Must run on the main thread, because it steps the engine and the steps are what hand queued
// callbacks to the subscribers. The condition is tested before each frame, so one that already
// holds costs no frame, and the test after the loop still counts a condition met by the final
// frame.
template <typename F>
bool stepUntil(F done) {
    for (int i = 0; i < kMaxFrames; ++i) {
        if (done()) return true;
        host::Engine::step();
        std::this_thread::yield();
    }
    return done();
}

class PluginCallbacksThreadsTest : public EngineTest {
protected:
    // The step has to come between adding the bridges and looking up the plugin object: exactly
    // one Admob object must exist by then, and its listener is the entry point the test threads
    // call.
    void SetUp() override {
        EngineTest::SetUp();
        bindingtest::addMainThreadQueue();
        bridge_ = bindingtest::addBridge<AdsAdmobMyBridge>();
        targetBridge_ = bindingtest::addBridge<AdsMyTargetBridge>();
        host::Engine::step();
        auto objects = host::sim::AdPlugins::objects(host::sim::kAdmobPluginClass);
        ASSERT_EQ(objects.size(), 1u);
        listener_ = objects[0]->listener();
        targetProxy_ = davazi::plugin::Android::AdsMyTargetAndroid::Create();
    }
    AdsAdmobMyBridge* bridge_ = nullptr;
    AdsMyTargetBridge* targetBridge_ = nullptr;
    // Fetched once and called for the whole test, so in the second test it is still in use after
    // the bridge that was there at set-up has been replaced.
    std::shared_ptr<platform::java::JavaProxy> listener_;
    std::shared_ptr<davazi::plugin::Android::AdsMyTargetAndroid> targetProxy_;
};

TEST_F(PluginCallbacksThreadsTest, CallbacksFromManyThreadsArriveOnceEachOnTheMainThreadInTheOrderOfTheirThread) {
    // Written by handlers, which run on the main thread only.
    std::vector<int> next(kThreads, 0);
    int outOfOrder = 0, total = 0, targetTotal = 0;
    const auto mainThread = std::this_thread::get_id();
    int offThread = 0;
    // The placement carries the thread's number and the id carries its call count, so the fifth
    // call of thread 3 arrives as "3", "4" and next[3] must be 4. Setting next to i + 1 even after
    // a mismatch makes one lost event count once instead of spoiling all later ones.
    AdsAdmobMyBridge::onInterstitialLoaded.subscribe([&](const std::string& placement, const std::string& adsId) {
        const int t = std::stoi(placement), i = std::stoi(adsId);
        if (i != next[t]) ++outOfOrder;
        next[t] = i + 1;
        ++total;
        if (std::this_thread::get_id() != mainThread) ++offThread;
    });
    AdsMyTargetBridge::onRewardReward.subscribe([&] { ++targetTotal; });

    std::atomic<bool> go{false}, stop{false};
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // Holds the producers at the start line so that their calls overlap instead of running
            // one thread after another.
            while (!go.load(std::memory_order_acquire)) {
            }
            for (int i = 0; i < kPerThread; ++i) {
                listener_->invoke("onLoaded", Args{std::int32_t(4), std::to_string(t), std::to_string(i)});
                targetProxy_->invoke("onGiftReward", {});
            }
            // The release pairs with the acquire load in the main thread's wait: once 8 is seen
            // there, all 2400 calls of each kind have returned.
            finished.fetch_add(1, std::memory_order_release);
        });
    // Subscribers come and go while the events are raised and read.
    std::thread churn([&] {
        while (!stop.load(std::memory_order_acquire)) {
            auto a = AdsAdmobMyBridge::onInterstitialLoaded.subscribe([](const std::string&, const std::string&) {});
            auto b = AdsMyTargetBridge::onRewardReward.subscribe([] {});
            AdsAdmobMyBridge::onInterstitialLoaded.unsubscribe(a);
            AdsMyTargetBridge::onRewardReward.unsubscribe(b);
        }
    });
    go.store(true, std::memory_order_release);
    EXPECT_TRUE(stepUntil([&] { return finished.load(std::memory_order_acquire) == kThreads; }));
    // The producers are joined before the queue is drained, so nothing can refill it and a pending
    // count of zero is final. Reading the totals any earlier could miss events still waiting.
    for (auto& th : threads) th.join();
    stop.store(true, std::memory_order_release);
    churn.join();
    EXPECT_TRUE(stepUntil([] { return AdsProcessCB::pendingCount() == 0; }));

    EXPECT_EQ(total, kThreads * kPerThread);
    EXPECT_EQ(targetTotal, kThreads * kPerThread);
    EXPECT_EQ(outOfOrder, 0);
    EXPECT_EQ(offThread, 0);
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(next[t], kPerThread) << "thread " << t;
}

TEST_F(PluginCallbacksThreadsTest, ABridgeDestroyedAndReplacedWhileCallbacksArriveIsNeverUsedAfterItIsGone) {
    constexpr int kRounds = 5;
    constexpr int kPerRound = 2000;  // per thread; bounded, so that each drain ends
    int heard = 0;                   // main thread only
    AdsAdmobMyBridge::onBNClick.subscribe([&](const std::string&, const std::string&) { ++heard; });
    std::atomic<int> round{0}, halfway{0}, finished{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int r = 1; r <= kRounds; ++r) {
                while (round.load(std::memory_order_acquire) < r) std::this_thread::yield();
                for (int i = 0; i < kPerRound; ++i) {
                    // Signalled at i = 1000, before that call is made, so each thread still has
                    // 1000 calls to make when it reports. That is what lets the destruction below
                    // overlap with callbacks.
                    if (i == kPerRound / 2) halfway.fetch_add(1, std::memory_order_release);
                    listener_->invoke("onClick", Args{std::int32_t(0), std::string("bn"), std::string("id")});
                }
                finished.fetch_add(1, std::memory_order_release);
            }
        });
    // Each round the bridge is destroyed and replaced while the threads call.
    for (int r = 1; r <= kRounds; ++r) {
        round.store(r, std::memory_order_release);
        // The counters are never reset, so round r waits for r times 8: round 2 goes on at 16.
        EXPECT_TRUE(stepUntil([&] { return halfway.load(std::memory_order_acquire) >= r * kThreads; }));
        auto* current = AdsAdmobMyBridge::Instance();
        ASSERT_NE(current, nullptr);
        platform::GameObject::Destroy(&current->gameObject());
        // One frame completes the destruction. The threads may keep calling while there is no
        // instance, and also while the new bridge is waiting for its first frame.
        host::Engine::step();
        EXPECT_EQ(AdsAdmobMyBridge::Instance(), nullptr);
        bindingtest::addBridge<AdsAdmobMyBridge>();
        host::Engine::step();
        EXPECT_TRUE(stepUntil([&] { return finished.load(std::memory_order_acquire) >= r * kThreads; }));
    }
    for (auto& th : threads) th.join();
    EXPECT_TRUE(stepUntil([] { return AdsProcessCB::pendingCount() == 0; }));
    EXPECT_GT(heard, 0);
    // An upper bound of 5 * 8 * 2000 = 80000 and not an exact count, because a callback that
    // arrives between two bridges may go unheard. More than that would mean one was delivered
    // twice.
    EXPECT_LE(heard, kRounds * kThreads * kPerRound);
    EXPECT_FALSE(host::LogCapture::contains("mysdk: "));
}

TEST_F(PluginCallbacksThreadsTest, TheOpenAdBridgeRaisesOnTheCallersThreadBeforeTheCallReturns) {
    auto* open = bindingtest::addBridge<MyAdsOpenBridge>();
    host::Engine::step();
    std::thread::id raisedOn;
    MyAdsOpenBridge::onOpen.subscribe([&] { raisedOn = std::this_thread::get_id(); });
    std::thread::id caller;
    std::thread::id seenBeforeReturn;
    // No frame is stepped while the thread runs, so a queued event would leave raisedOn at its
    // default id and the comparison would fail. The handler writes it inside CBOpen, and the join
    // orders these writes before the main thread reads them.
    std::thread th([&] {
        caller = std::this_thread::get_id();
        open->CBOpen();
        seenBeforeReturn = raisedOn;
    });
    th.join();
    EXPECT_EQ(seenBeforeReturn, caller);
}

}  // namespace
