// The physics world's per-frame paths: batches of raycasts against an arena
// of tile-sized boxes, and a fixed step in which moving trigger colliders
// (kinematic bodies, as runners are) cross static triggers.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "host/Host.h"
#include "platform/Scene.h"
#include "platform/world/Physics.h"

namespace {

using platform::GameObject;
using platform::Vector3;

// `n` boxes on a square grid 4 units apart, every other one on the "Tile" layer.
void buildArena(int n) {
    const int side = int(std::ceil(std::sqrt(double(n))));
    const int tile = platform::LayerMask::NameToLayer("Tile");
    for (int i = 0; i < n; ++i) {
        auto* o = GameObject::Create("Box" + std::to_string(i));
        o->transform().setPosition({float(i % side) * 4, 0, float(i / side) * 4});
        o->layer = i % 2 ? tile : 0;
        o->AddComponent<platform::BoxCollider>()->size = {3.9f, 0.5f, 3.9f};
    }
}

// 1,000 rays cast straight down over the arena (most hit a box, some fall in
// the gaps), against the "Tile" layer; arg: colliders in the arena.
void BM_Raycasts1000(benchmark::State& state) {
    const int n = int(state.range(0));
    host::Engine::reset();
    buildArena(n);
    host::Engine::step();
    const int side = int(std::ceil(std::sqrt(double(n))));
    const float extent = float(side) * 4;
    const int mask = platform::LayerMask::GetMask("Tile");
    std::vector<platform::Ray> rays;
    for (int i = 0; i < 1000; ++i) {
        const float x = std::fmod(float(i) * 7.31f, extent), z = std::fmod(float(i) * 3.77f, extent);
        rays.emplace_back(Vector3{x, 50, z}, Vector3{0, -1, 0});
    }
    int hits = 0;
    for (auto _ : state) {
        platform::RaycastHit hit;
        for (const auto& r : rays) hits += platform::Physics::Raycast(r, hit, 500, mask) ? 1 : 0;
    }
    benchmark::DoNotOptimize(hits);
    state.counters["rays/s"] = benchmark::Counter(double(state.iterations()) * 1000, benchmark::Counter::kIsRate);
    host::Engine::shutdown();
}
BENCHMARK(BM_Raycasts1000)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMicrosecond);

struct Counter : platform::Component {
    int enters = 0;
    void OnTriggerEnter(const platform::Collider&) override { ++enters; }
    void OnTriggerExit(const platform::Collider&) override { --enters; }
};

// One fixed step (one 0.02-s frame) in which `n` moving trigger spheres, each
// moved every frame, sweep through a row of 50 static trigger gates; arg: n.
void BM_MovingTriggersStep(benchmark::State& state) {
    const int n = int(state.range(0));
    host::Engine::reset();
    for (int i = 0; i < 50; ++i) {
        auto* gate = GameObject::Create("Gate" + std::to_string(i));
        gate->transform().setPosition({float(i % 10) * 6, 0, float(i / 10) * 20});
        auto* box = gate->AddComponent<platform::BoxCollider>();
        box->size = {4, 2, 1};
        box->isTrigger = true;
    }
    std::vector<GameObject*> movers;
    for (int i = 0; i < n; ++i) {
        auto* o = GameObject::Create("Runner" + std::to_string(i));
        auto* s = o->AddComponent<platform::SphereCollider>();
        s->isTrigger = true;
        o->AddComponent<platform::Rigidbody>()->isKinematic = true;
        o->AddComponent<Counter>();
        movers.push_back(o);
    }
    float t = 0;
    auto place = [&] {
        for (int i = 0; i < n; ++i) {
            const float lane = float(i % 20) * 3, z = std::fmod(t * 10 + float(i) * 0.37f, 100.0f);
            movers[std::size_t(i)]->transform().setPosition({lane, 0, z});
        }
    };
    place();
    host::Engine::step(0.02f);
    for (auto _ : state) {
        t += 0.02f;
        place();
        host::Engine::step(0.02f);
    }
    host::Engine::shutdown();
}
BENCHMARK(BM_MovingTriggersStep)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMicrosecond);

}  // namespace
