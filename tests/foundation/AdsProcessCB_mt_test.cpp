// Foreign threads queue callbacks while the main thread runs frames.
#include "foundation/AdsProcessCB.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "host/Host.h"
#include "host/LogCapture.h"
#include "platform/Scene.h"
#include "support/Fixture.h"

using davazi::sdk::AdsProcessCB;

namespace {

constexpr int kThreads = 8;
constexpr int kPerThread = 500;
// A guard against a hang only: the producers are given the processor at each
// frame, and on a loaded machine one may still wait long for its turn.
constexpr int kMaxFrames = 20000000;

class AdsProcessCBThreadsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        executor_ = addExecutor();
        host::Engine::step();
        ASSERT_TRUE(AdsProcessCB::Exists());
    }
    static platform::GameObject* addExecutor() {
        auto* obj = platform::GameObject::Create(AdsProcessCB::kObjectName);
        obj->AddComponent<AdsProcessCB>();
        return obj;
    }
    // Runs frames until `done` or the bound.
    template <typename F>
    static bool stepUntil(F done) {
        for (int i = 0; i < kMaxFrames; ++i) {
            if (done()) return true;
            host::Engine::step();
            std::this_thread::yield();
        }
        return done();
    }
    platform::GameObject* executor_ = nullptr;
};

TEST_F(AdsProcessCBThreadsTest, EntriesQueuedDuringDrainsRunOnceEachInTheOrderOfTheirThread) {
    // Written only by callbacks, which run on the main thread.
    std::vector<int> runs(kThreads * kPerThread, 0);
    std::vector<int> lastSeen(kThreads, -1);
    int outOfOrder = 0;
    std::atomic<int> finishedThreads{0};
    std::atomic<bool> go{false};

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            while (!go.load(std::memory_order_acquire)) std::this_thread::yield();
            for (int i = 0; i < kPerThread; ++i) {
                auto cb = [&, t, i] {
                    ++runs[t * kPerThread + i];
                    if (i <= lastSeen[t]) ++outOfOrder;
                    lastSeen[t] = i;
                };
                if (i % 2 == 0)
                    AdsProcessCB::EnqueueFromAnyThread(cb);
                else
                    AdsProcessCB::Instance().Enqueue(cb);
            }
            finishedThreads.fetch_add(1, std::memory_order_release);
        });
    }
    go.store(true, std::memory_order_release);
    // Frames run, and drain, while the threads are queueing.
    EXPECT_TRUE(stepUntil([&] { return finishedThreads.load(std::memory_order_acquire) == kThreads; }));
    for (auto& th : threads) th.join();
    EXPECT_TRUE(stepUntil([] { return AdsProcessCB::pendingCount() == 0; }));

    for (int k = 0; k < kThreads * kPerThread; ++k) ASSERT_EQ(runs[k], 1) << "entry " << k;
    EXPECT_EQ(outOfOrder, 0);
    EXPECT_FALSE(host::LogCapture::contains(AdsProcessCB::kMissingMessage));
}

TEST_F(AdsProcessCBThreadsTest, WithoutAComponentForeignEntriesAreReportedAndDroppedAndTheRestRunOnce) {
    // Each thread queues three batches: while the first component lives, while no
    // component exists, and while its successor lives.
    constexpr int kBatch = 200;
    std::vector<int> runs(kThreads * 3 * kBatch, 0);
    std::atomic<int> phase{0};
    std::atomic<int> batchesDone{0};

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int b = 0; b < 3; ++b) {
                while (phase.load(std::memory_order_acquire) < b) std::this_thread::yield();
                for (int i = 0; i < kBatch; ++i) {
                    const int k = (t * 3 + b) * kBatch + i;
                    AdsProcessCB::EnqueueFromAnyThread([&runs, k] { ++runs[k]; });
                }
                batchesDone.fetch_add(1, std::memory_order_release);
            }
        });
    }
    auto batchesAre = [&](int n) { return [&, n] { return batchesDone.load(std::memory_order_acquire) == n; }; };

    EXPECT_TRUE(stepUntil(batchesAre(kThreads)));  // frames drain while the first batch comes in
    platform::GameObject::Destroy(executor_);
    host::Engine::step();  // removed at the end of this frame: the registration is cleared
    phase.store(1, std::memory_order_release);
    EXPECT_TRUE(stepUntil(batchesAre(2 * kThreads)));
    addExecutor();
    host::Engine::step();
    phase.store(2, std::memory_order_release);
    EXPECT_TRUE(stepUntil(batchesAre(3 * kThreads)));
    for (auto& th : threads) th.join();
    EXPECT_TRUE(stepUntil([] { return AdsProcessCB::pendingCount() == 0; }));

    for (int t = 0; t < kThreads; ++t)
        for (int b = 0; b < 3; ++b)
            for (int i = 0; i < kBatch; ++i)
                ASSERT_EQ(runs[(t * 3 + b) * kBatch + i], b == 1 ? 0 : 1) << "thread " << t << " batch " << b;
    EXPECT_EQ(host::LogCapture::count(AdsProcessCB::kMissingMessage), std::size_t(kThreads * kBatch));
}

}  // namespace
