// The engine's per-frame paths: an idle frame of a small scene, and the
// main-thread action queue.
#include <benchmark/benchmark.h>

#include "host/Executor.h"
#include "host/Host.h"
#include "platform/MainThreadDispatcher.h"
#include "platform/Scene.h"

namespace {

struct Trivial : platform::Component {
    int updates = 0;
    void Update() override { ++updates; }
    void LateUpdate() override { benchmark::DoNotOptimize(updates); }
};

// 30 objects (10 roots with two children each), one or two components each.
void buildScene() {
    for (int r = 0; r < 10; ++r) {
        auto* root = platform::GameObject::Create("Root" + std::to_string(r));
        root->AddComponent<Trivial>();
        root->AddComponent<Trivial>();
        for (int c = 0; c < 2; ++c) platform::GameObject::Create("Child", root)->AddComponent<Trivial>();
    }
}

void BM_EngineIdleFrame(benchmark::State& state) {
    host::Engine::reset();
    buildScene();
    host::Engine::runFrames(2);
    for (auto _ : state) host::Engine::step();
    host::Engine::shutdown();
}
BENCHMARK(BM_EngineIdleFrame);

// The same frame while the foreign-thread executor holds work due much later,
// as the stand-ins' timers do in the app: nothing due, so nothing to wake.
void BM_EngineIdleFrameWithForeignWorkPending(benchmark::State& state) {
    host::Engine::reset();
    buildScene();
    host::Executor::post(0, [] {});
    host::Executor::post(std::int64_t(1) << 40, [] {});
    host::Engine::runFrames(2);
    for (auto _ : state) host::Engine::step();
    host::Engine::shutdown();
}
BENCHMARK(BM_EngineIdleFrameWithForeignWorkPending);

// Posting `range` actions, then the drain that runs them.
void BM_DispatcherPostAndDrain(benchmark::State& state) {
    host::Engine::reset();
    platform::GameObject::Create(platform::MainThreadDispatcher::kObjectName)
        ->AddComponent<platform::MainThreadDispatcher>();
    host::Engine::step();
    auto& d = platform::MainThreadDispatcher::Instance();
    int ran = 0;
    for (auto _ : state) {
        for (int i = 0; i < state.range(0); ++i) d.Enqueue([&ran] { ++ran; });
        d.drain();
    }
    benchmark::DoNotOptimize(ran);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    host::Engine::shutdown();
}
BENCHMARK(BM_DispatcherPostAndDrain)->Arg(1)->Arg(64);

}  // namespace
