// Navigation: N agents chasing each other on a 40 x 60 arena (each heads for
// the next one, destinations set every frame as the fighters do), and the
// build of that arena's mesh with a few obstacles.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "host/Host.h"
#include "platform/Scene.h"
#include "platform/world/NavMesh.h"
#include "WorldBench.h"

namespace {

using platform::GameObject;
using platform::NavMeshAgent;
using platform::Vector3;

// The arena's ground and `obstacles` boxes standing on it.
platform::NavMeshSource arena(int obstacles) {
    platform::NavMeshSource src;
    auto* ground = GameObject::Create("Ground");
    src.addPlane(ground->transform(), {40, 60});
    for (int i = 0; i < obstacles; ++i) {
        auto* box = GameObject::Create("Block" + std::to_string(i));
        box->transform().setPosition({float((i * 7) % 30) - 15, 1, float((i * 11) % 50) - 25});
        src.addBox(box->transform(), {}, {2, 2, 2});
    }
    return src;
}

struct Chaser : platform::Component {
    platform::Handle<GameObject> target;
    NavMeshAgent* agent = nullptr;
    void Update() override {
        if (auto* t = target.get()) agent->SetDestination(t->transform().position());
    }
};

void BM_NavAgentsChasing(benchmark::State& state) {
    host::Engine::reset();
    const int n = int(state.range(0));
    platform::NavMesh::Build(arena(4));
    std::vector<GameObject*> objs;
    for (int i = 0; i < n; ++i) {
        NavMeshAgent* a = worldbench::addFighter(i, n);
        GameObject* o = &a->gameObject();
        auto* c = o->AddComponent<Chaser>();
        c->agent = a;
        objs.push_back(o);
    }
    worldbench::setOpponents<Chaser>(objs);
    host::Engine::runFrames(30);
    for (auto _ : state) host::Engine::step();
    state.SetComplexityN(n);
    host::Engine::shutdown();
}
BENCHMARK(BM_NavAgentsChasing)->Arg(8)->Arg(32)->Arg(128)->Complexity(benchmark::oN);

void BM_NavMeshBuildArena(benchmark::State& state) {
    host::Engine::reset();
    const auto src = arena(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(platform::NavMesh::Build(src));
    state.SetComplexityN(state.range(0));
    host::Engine::shutdown();
}
BENCHMARK(BM_NavMeshBuildArena)->Arg(0)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);

}  // namespace
