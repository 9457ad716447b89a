// Object copies at battle scale: copying and destroying fighter-sized
// templates (8 objects, 12 components, references inside the tree), the same
// through a pool, and projections onto a course path.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "host/Host.h"
#include "platform/Scene.h"
#include "platform/world/Pool.h"
#include "platform/world/SplineComputer.h"

namespace {

using platform::GameObject;
using platform::Handle;
using platform::Quaternion;
using platform::Vector3;

struct Brain : platform::Copyable<Brain> {
    float health = 100, attack = 12, range = 2.5f;
    Handle<GameObject> weapon, bar;
    void remapReferences(const platform::CloneMap& map) override {
        weapon = map.remap(weapon);
        bar = map.remap(bar);
    }
    void Update() override { benchmark::DoNotOptimize(health); }
};
struct Part : platform::Copyable<Part> {
    float value = 1;
    std::string label = "part";
};

// Root { Brain, Part } > Body { Part, Part } > Arm > Weapon { Part }, Head { Part } > Bar { Part },
// Feet { Part, Part }, Shadow { Part }.
GameObject* buildTemplate() {
    auto* root = GameObject::Create("Fighter");
    auto* brain = root->AddComponent<Brain>();
    root->AddComponent<Part>();
    auto* body = GameObject::Create("Body", root);
    body->AddComponent<Part>();
    body->AddComponent<Part>();
    auto* arm = GameObject::Create("Arm", body);
    arm->AddComponent<Part>();
    auto* weapon = GameObject::Create("Weapon", arm);
    weapon->AddComponent<Part>();
    auto* head = GameObject::Create("Head", body);
    head->AddComponent<Part>();
    auto* bar = GameObject::Create("Bar", head);
    bar->AddComponent<Part>();
    auto* feet = GameObject::Create("Feet", root);
    feet->AddComponent<Part>();
    feet->AddComponent<Part>();
    GameObject::Create("Shadow", root)->AddComponent<Part>();
    brain->weapon = weapon->handle();
    brain->bar = bar->handle();
    root->SetActive(false);
    return root;
}

// Copies `range(0)` fighters, runs their first frame, destroys them and runs
// the frame that removes them.
void BM_CopyAndDestroyFighters(benchmark::State& state) {
    host::Engine::reset();
    GameObject* templ = buildTemplate();
    host::Engine::step();
    const int n = int(state.range(0));
    std::vector<GameObject*> copies(std::size_t(n), nullptr);
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            copies[std::size_t(i)] = GameObject::Instantiate(templ, Vector3{float(i), 0, 0}, Quaternion::identity());
            copies[std::size_t(i)]->SetActive(true);
        }
        host::Engine::step();
        for (auto* c : copies) GameObject::Destroy(c);
        host::Engine::step();
    }
    state.SetItemsProcessed(state.iterations() * n);
    host::Engine::shutdown();
}
BENCHMARK(BM_CopyAndDestroyFighters)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

// The same fighters handed out by a pool and taken back, after the first round.
void BM_PoolSpawnAndDespawnFighters(benchmark::State& state) {
    host::Engine::reset();
    GameObject* templ = buildTemplate();
    auto* pool = GameObject::Create("Character")->AddComponent<platform::Pool>();
    host::Engine::step();
    const int n = int(state.range(0));
    std::vector<GameObject*> out(std::size_t(n), nullptr);
    for (int i = 0; i < n; ++i) out[std::size_t(i)] = pool->Spawn(templ);
    for (auto* o : out) pool->Despawn(o);
    for (auto _ : state) {
        for (int i = 0; i < n; ++i)
            out[std::size_t(i)] = pool->Spawn(templ, Vector3{float(i), 0, 0}, Quaternion::identity());
        host::Engine::step();
        for (auto* o : out) pool->Despawn(o);
    }
    state.SetItemsProcessed(state.iterations() * n);
    host::Engine::shutdown();
}
BENCHMARK(BM_PoolSpawnAndDespawnFighters)->Arg(25)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

// One projection onto a curved course of `range(0)` points.
void BM_SplineProject(benchmark::State& state) {
    host::Engine::reset();
    auto* path = GameObject::Create("Course")->AddComponent<platform::SplineComputer>();
    std::vector<Vector3> pts;
    for (int i = 0; i < state.range(0); ++i) pts.push_back({float((i % 2) * 6), 0, float(i) * 25});
    path->SetPoints(pts);
    benchmark::DoNotOptimize(path->CalculateLength());
    float z = 0;
    for (auto _ : state) {
        z = z > float(pts.size()) * 25 ? 0 : z + 1.7f;
        benchmark::DoNotOptimize(path->Project({1, 0, z}));
    }
    host::Engine::shutdown();
}
BENCHMARK(BM_SplineProject)->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond);

}  // namespace
