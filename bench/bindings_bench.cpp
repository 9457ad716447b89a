// Plugin callbacks from 8 plugin threads through the AdMob proxy and bridge into
// the main-thread queue, and out as events on the main thread.
#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "GenerationWorkers.h"
#include "ads/bindings/admob/AdsAdmobMyBridge.h"
#include "foundation/AdsProcessCB.h"
#include "host/Host.h"
#include "host/sim/AdPluginsSim.h"
#include "platform/Scene.h"

using davazi::sdk::AdsAdmobMyBridge;
using davazi::sdk::AdsProcessCB;
using platform::java::Args;

namespace {

constexpr int kThreads = 8;

// The scene (queue and bridge) and the listener the plugin object was given.
std::shared_ptr<platform::java::JavaProxy> setUpScene() {
    host::Engine::reset();
    platform::GameObject::Create(AdsProcessCB::kObjectName)->AddComponent<AdsProcessCB>();
    platform::GameObject::Create("bridge")->AddComponent<AdsAdmobMyBridge>();
    host::Engine::step();
    return host::sim::AdPlugins::objects(host::sim::kAdmobPluginClass).at(0)->listener();
}

const Args& loadedArgs() {
    static const Args args{std::int32_t(4), std::string("full_default"), std::string("ca-app-pub-0000/1111")};
    return args;
}

// Per iteration: `range(0)` interstitial-loaded callbacks from each of 8 plugin
// threads, while the main thread drains the queue (raising the event to one
// subscriber), until every callback was raised. Items: callbacks.
void BM_CallbacksFromEightPluginThreads(benchmark::State& state) {
    auto listener = setUpScene();
    AdsProcessCB& queue = AdsProcessCB::Instance();
    int raised = 0;  // main thread only
    AdsAdmobMyBridge::onInterstitialLoaded.subscribe([&raised](const std::string&, const std::string&) { ++raised; });
    const int perThread = int(state.range(0));
    benchsupport::GenerationWorkers workers(kThreads, [&] {
        for (int i = 0; i < perThread; ++i) listener->invoke("onLoaded", loadedArgs());
    });
    for (auto _ : state) {
        raised = 0;
        workers.release();
        while (raised < kThreads * perThread) queue.drain();
    }
    workers.stop();
    state.SetItemsProcessed(state.iterations() * kThreads * perThread);
    host::Engine::shutdown();
}
BENCHMARK(BM_CallbacksFromEightPluginThreads)->Arg(64)->Arg(1024)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The drain alone: `range(0)` callbacks sent from 8 plugin threads before the
// clock starts, then one drain raises them all. Items: callbacks (the time per
// item is the drain's cost per callback).
void BM_DrainOfPluginCallbacks(benchmark::State& state) {
    auto listener = setUpScene();
    AdsProcessCB& queue = AdsProcessCB::Instance();
    int raised = 0;
    AdsAdmobMyBridge::onInterstitialLoaded.subscribe([&raised](const std::string&, const std::string&) { ++raised; });
    const int perThread = int(state.range(0)) / kThreads;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&] {
                for (int i = 0; i < perThread; ++i) listener->invoke("onLoaded", loadedArgs());
            });
        for (auto& th : threads) th.join();
        state.ResumeTiming();
        queue.drain();
    }
    benchmark::DoNotOptimize(raised);
    state.SetItemsProcessed(state.iterations() * kThreads * perThread);
    state.counters["time/callback"] = benchmark::Counter(double(state.iterations() * kThreads * perThread),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    host::Engine::shutdown();
}
BENCHMARK(BM_DrainOfPluginCallbacks)->Arg(64)->Arg(1024)->Unit(benchmark::kMicrosecond);

// A callback whose event has no subscriber: dropped on the plugin thread.
void BM_CallbackWithoutSubscriber(benchmark::State& state) {
    auto listener = setUpScene();
    for (auto _ : state) listener->invoke("onImpresstion", loadedArgs());
    state.SetItemsProcessed(state.iterations());
    host::Engine::shutdown();
}
BENCHMARK(BM_CallbackWithoutSubscriber);

}  // namespace
