// The engine's per-frame paths: an idle frame of a small scene, a scene at game
// scale (300 fighter-sized prefabs), many waiting routines and delayed calls,
// the scene queries, and the main-thread action queue.
#include <benchmark/benchmark.h>

#include <string>

#include "host/Executor.h"
#include "host/Host.h"
#include "platform/Camera.h"
#include "platform/MainThreadDispatcher.h"
#include "platform/Routine.h"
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

// The parts of a fighter-sized prefab: a controller and a weapon that update, a
// bar that follows in the late update, and parts that only hold data.
struct FighterBrain : platform::Component {
    int ticks = 0;
    void Update() override { benchmark::DoNotOptimize(++ticks); }
};
struct WeaponAim : platform::Component {
    int ticks = 0;
    void Update() override { benchmark::DoNotOptimize(++ticks); }
};
struct BarFollow : platform::Component {
    int ticks = 0;
    void LateUpdate() override { benchmark::DoNotOptimize(++ticks); }
};
struct PartData : platform::Component {
    float value = 0;
};

// 8 objects, 7 components (2 with Update, 1 with LateUpdate), 4 levels deep.
void buildFighter(int i) {
    using platform::GameObject;
    auto* root = GameObject::Create("Fighter" + std::to_string(i));
    root->AddComponent<FighterBrain>();
    root->AddComponent<PartData>();
    auto* model = GameObject::Create("Model", root);
    model->AddComponent<PartData>();
    GameObject::Create("Body", model)->AddComponent<PartData>();
    GameObject::Create("Head", model);
    auto* slot = GameObject::Create("WeaponSlot", model);
    GameObject::Create("Weapon", slot)->AddComponent<WeaponAim>();
    auto* bar = GameObject::Create("HealthBar", root);
    bar->AddComponent<BarFollow>();
    GameObject::Create("Shadow", root)->AddComponent<PartData>();
}

// A frame of a scene of `range` fighters (300: about 2,400 objects).
void BM_EngineFighterFrame(benchmark::State& state) {
    host::Engine::reset();
    for (int i = 0; i < state.range(0); ++i) buildFighter(i);
    host::Engine::runFrames(2);
    for (auto _ : state) host::Engine::step();
    state.counters["objects"] = double(platform::Scene::objects().size());
    host::Engine::shutdown();
}
BENCHMARK(BM_EngineFighterFrame)->Arg(300)->Unit(benchmark::kMicrosecond);

struct RoutineOwner : platform::Component {};

platform::Routine waitLong() { co_await platform::WaitForSeconds{1e6f}; }

// A frame while `range` routines (on 100 components) wait for a distant time.
void BM_EngineWaitingRoutines(benchmark::State& state) {
    host::Engine::reset();
    std::vector<RoutineOwner*> owners;
    for (int i = 0; i < 100; ++i)
        owners.push_back(platform::GameObject::Create("Owner")->AddComponent<RoutineOwner>());
    host::Engine::step();
    for (int i = 0; i < state.range(0); ++i) owners[i % owners.size()]->StartCoroutine(waitLong());
    host::Engine::step();
    for (auto _ : state) host::Engine::step();
    host::Engine::shutdown();
}
BENCHMARK(BM_EngineWaitingRoutines)->Arg(10000)->Unit(benchmark::kMicrosecond);

struct Invoker : platform::Component {
    Invoker() { registerMethod("Later", [] {}); }
};

// A frame while `range` delayed calls wait for a distant time.
void BM_EngineWaitingDelayedCalls(benchmark::State& state) {
    host::Engine::reset();
    auto* c = platform::GameObject::Create("Invoker")->AddComponent<Invoker>();
    host::Engine::step();
    for (int i = 0; i < state.range(0); ++i) c->Invoke("Later", 1e6f);
    host::Engine::step();
    for (auto _ : state) host::Engine::step();
    host::Engine::shutdown();
}
BENCHMARK(BM_EngineWaitingDelayedCalls)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Find, FindObjectOfType and the main camera in a scene of 1,000 objects (125
// fighters), with the looked-for things at the end of the scene.
void BM_EngineSceneQueries(benchmark::State& state) {
    host::Engine::reset();
    for (int i = 0; i < 125; ++i) buildFighter(i);
    auto* cam = platform::GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<platform::Camera>();
    platform::GameObject::Create("Last")->AddComponent<RoutineOwner>();
    host::Engine::runFrames(2);
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::GameObject::Find("Last"));
        benchmark::DoNotOptimize(platform::Scene::FindObjectOfType<RoutineOwner>());
        benchmark::DoNotOptimize(platform::Camera::main());
    }
    host::Engine::shutdown();
}
BENCHMARK(BM_EngineSceneQueries)->Unit(benchmark::kMicrosecond);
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
