// The main-thread callback queue under load: 8 foreign threads queue entries
// while the main thread runs frames that drain them, until all have run.
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>
#include <vector>

#include "GenerationWorkers.h"
#include "foundation/AdsProcessCB.h"
#include "host/Host.h"
#include "platform/Scene.h"

using davazi::sdk::AdsProcessCB;

namespace {

constexpr int kThreads = 8;

void setUpScene() {
    host::Engine::reset();
    platform::GameObject::Create(AdsProcessCB::kObjectName)->AddComponent<AdsProcessCB>();
    host::Engine::step();
}

// Per iteration: `range(0)` entries from each of 8 threads, queued while the main
// thread drains (the component's per-frame step, called directly), until all ran.
// The workers live across iterations, so thread start-up is not measured.
void BM_EightThreadsEnqueueWhileMainDrains(benchmark::State& state) {
    setUpScene();
    AdsProcessCB& executor = AdsProcessCB::Instance();
    const int perThread = int(state.range(0));
    int ran = 0;  // written by callbacks, on the main thread only
    benchsupport::GenerationWorkers workers(kThreads, [&] {
        for (int i = 0; i < perThread; ++i) AdsProcessCB::EnqueueFromAnyThread([&ran] { ++ran; });
    });
    std::int64_t drains = 0;
    for (auto _ : state) {
        ran = 0;
        workers.release();
        while (ran < kThreads * perThread) {
            executor.drain();
            ++drains;
        }
    }
    workers.stop();
    state.SetItemsProcessed(state.iterations() * kThreads * perThread);
    state.counters["drains/iter"] = benchmark::Counter(double(drains) / double(state.iterations()));
    host::Engine::shutdown();
}
BENCHMARK(BM_EightThreadsEnqueueWhileMainDrains)->Arg(16)->Arg(256)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same through the engine: frames run (and drain) while 8 fresh threads queue.
void BM_EightThreadsEnqueueWhileFramesRun(benchmark::State& state) {
    setUpScene();
    const int perThread = int(state.range(0));
    for (auto _ : state) {
        int ran = 0;
        std::atomic<int> finished{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&] {
                for (int i = 0; i < perThread; ++i) AdsProcessCB::EnqueueFromAnyThread([&ran] { ++ran; });
                finished.fetch_add(1, std::memory_order_release);
            });
        while (finished.load(std::memory_order_acquire) < kThreads || ran < kThreads * perThread)
            host::Engine::step();
        for (auto& th : threads) th.join();
    }
    state.SetItemsProcessed(state.iterations() * kThreads * perThread);
    host::Engine::shutdown();
}
BENCHMARK(BM_EightThreadsEnqueueWhileFramesRun)->Arg(256)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The drain alone, called directly: `range(0)` due entries queued from 8 threads
// before the clock starts, then one drain runs them all.
void BM_DrainOfEntriesFromEightThreads(benchmark::State& state) {
    setUpScene();
    AdsProcessCB& cb = AdsProcessCB::Instance();
    const int perThread = int(state.range(0)) / kThreads;
    int ran = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&] {
                for (int i = 0; i < perThread; ++i) AdsProcessCB::Enqueue([&ran] { ++ran; });
            });
        for (auto& th : threads) th.join();
        state.ResumeTiming();
        cb.drain();
    }
    benchmark::DoNotOptimize(ran);
    state.SetItemsProcessed(state.iterations() * kThreads * perThread);
    host::Engine::shutdown();
}
BENCHMARK(BM_DrainOfEntriesFromEightThreads)->Arg(64)->Arg(1024)->Unit(benchmark::kMicrosecond);

// The per-frame cost with nothing queued.
void BM_EmptyDrain(benchmark::State& state) {
    setUpScene();
    AdsProcessCB& cb = AdsProcessCB::Instance();
    for (auto _ : state) cb.drain();
    host::Engine::shutdown();
}
BENCHMARK(BM_EmptyDrain);

}  // namespace
