// Posting to the main thread from real threads: the action queue, the inbox of
// object messages, the clocks and the log.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "host/Executor.h"
#include "host/Host.h"
#include "platform/Log.h"
#include "platform/MainThreadDispatcher.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "support/Fixture.h"

namespace {

using platform::GameObject;
using platform::MainThreadDispatcher;

constexpr int kThreads = 4;
constexpr int kPerThread = 200;

class PostingThreads : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The dispatcher is in the scene and has been through a frame before a test starts any
        // thread that asks for Instance().
        GameObject::Create(MainThreadDispatcher::kObjectName)->AddComponent<MainThreadDispatcher>();
        host::Engine::step();
    }

    // Runs `body(threadIndex)` on kThreads threads at once and joins them.
    template <typename F>
    static void onThreads(F body) {
        // A starting gate: each thread counts itself in and waits for the rest, so that their
        // posts really overlap. Without it an early thread could be done before the last one is
        // created. The joins also keep the counter and body, both captured by reference, alive
        // long enough.
        std::atomic<int> ready{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                ready.fetch_add(1);
                while (ready.load() < kThreads) std::this_thread::yield();
                body(t);
            });
        for (auto& th : threads) th.join();
    }

    // Every thread's items arrived, each thread's in the order it sent them.
    static void expectAllInOrder(const std::vector<std::pair<int, int>>& got) {
        ASSERT_EQ(got.size(), std::size_t(kThreads * kPerThread));
        std::map<int, int> next;
        // A new map entry starts at 0, so each thread's items must read 0, 1, 2 and so on without
        // gap or repeat. How the threads interleave is left open.
        for (auto [t, i] : got) EXPECT_EQ(i, next[t]++) << "thread " << t;
    }
};

TEST_F(PostingThreads, ActionsPostedFromThreadsRunOnTheMainThreadInOrder) {
    const auto mainId = std::this_thread::get_id();
    // Needs no lock: the threads only post the closures, and these write here when the main thread
    // runs them.
    std::vector<std::pair<int, int>> ran;  // main thread only
    bool offMain = false;
    onThreads([&](int t) {
        auto& d = MainThreadDispatcher::Instance();
        for (int i = 0; i < kPerThread; ++i)
            d.Enqueue([&, t, i] {
                offMain |= std::this_thread::get_id() != mainId;
                ran.emplace_back(t, i);
            });
    });
    // Enqueue only stores the action. Though all 800 are posted and the threads joined, nothing
    // runs before the step.
    EXPECT_TRUE(ran.empty());
    host::Engine::step();
    EXPECT_FALSE(offMain);
    expectAllInOrder(ran);
}

TEST_F(PostingThreads, PostingWhileTheMainThreadDrainsLosesNothing) {
    std::atomic<bool> stop{false};
    std::atomic<int> posted{0};
    int ran = 0;
    std::thread poster([&] {
        auto& d = MainThreadDispatcher::Instance();
        while (!stop.load()) {
            // An action refused by a full queue is still counted in posted, which is why the final
            // sum has to add the dropped ones.
            d.Enqueue([&] { ++ran; });
            posted.fetch_add(1);
        }
    });
    // Frames run while the other thread posts; bounded by the posted count.
    while (posted.load() < 2000) host::Engine::step();
    stop = true;
    poster.join();
    // Only after the join is the number of posts final. These frames then run what was still
    // queued, so the totals can be compared.
    host::Engine::runFrames(2);
    // A main thread held up long enough lets the queue reach its cap: what it
    // refused is counted, nothing goes silently.
    EXPECT_EQ(ran + int(MainThreadDispatcher::dropped()), posted.load());
}

TEST_F(PostingThreads, MessagesFromThreadsArriveNextFrameInTheOrderSent) {
    std::vector<std::pair<int, int>> got;
    auto* c = GameObject::Create("Receiver")->AddComponent<platform::Component>();
    c->registerMessage("Item", [&](const std::string& arg) {
        // "2:17" is item 17 of thread 2, which gives the pair that expectAllInOrder expects.
        auto colon = arg.find(':');
        got.emplace_back(std::stoi(arg.substr(0, colon)), std::stoi(arg.substr(colon + 1)));
    });
    onThreads([](int t) {
        for (int i = 0; i < kPerThread; ++i)
            platform::SendMessageToObject("Receiver", "Item", std::to_string(t) + ":" + std::to_string(i));
    });
    // Sending only queues the message; the receiver is not called before the next frame.
    EXPECT_TRUE(got.empty());
    host::Engine::step();
    expectAllInOrder(got);
}

TEST_F(PostingThreads, ClocksAndLogMayBeUsedFromOtherThreads) {
    std::atomic<bool> stop{false};
    std::atomic<std::int64_t> lastSeen{0};
    std::thread reader([&] {
        std::int64_t last = 0;
        while (!stop.load()) {
            const auto now = platform::Time::utcMillis();
            EXPECT_GE(now, last);  // never goes back
            last = now;
            (void)platform::Time::time();
            (void)platform::Time::frameCount();
            platform::Debug::Log("from the reader");
        }
        // Written once when the loop ends, and read by the main thread after the join.
        lastSeen = last;
    });
    host::Engine::runFrames(200);
    stop = true;
    reader.join();
    // Both threads read the same clock, so the main thread's later reading cannot be behind the
    // reader's last one.
    EXPECT_LE(lastSeen.load(), platform::Time::utcMillis());
}

TEST_F(PostingThreads, ForeignWorkDueAtAFrameRunsBeforeItsMessagesAreDelivered) {
    std::vector<std::string> got;
    auto* c = GameObject::Create("Receiver")->AddComponent<platform::Component>();
    c->registerMessage("Item", [&](const std::string& arg) { got.push_back(arg); });
    host::Executor::post(0, [] { platform::SendMessageToObject("Receiver", "Item", "from the executor"); });
    platform::SendMessageToObject("Receiver", "Item", "from the main thread");
    host::Engine::step();
    // Both arrive in this one step, so the posted work ran before delivery began. Its message
    // comes second because the other was already waiting in the inbox.
    EXPECT_EQ(got, (std::vector<std::string>{"from the main thread", "from the executor"}));
}

}  // namespace
