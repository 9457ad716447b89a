// The crowd run's per-frame paths: a whole run frame with a crowd of 200 in
// formation among 50 moving obstacles and their triggers, and the formation
// pass as the crowd grows.
#include <benchmark/benchmark.h>

#include <string>

#include "game/core/flow/GameManager.h"
#include "host/Host.h"
#include "platform/world/Collider.h"
#include "platform/world/Rigidbody.h"
#include "platform/world/Tween.h"
#include "support/RunnerCourse.h"

namespace {

using platform::GameObject;

// The course with its crowd grown to `n` members, each on its slot.
void buildCrowd(coursetest::CourseScene& course, int n) {
    host::Engine::reset();
    course.build();
    host::Engine::step();
    course.crowd->Initialize();
    course.crowd->PrepareLevel();
    Tovu::GameManager::GameState = Tovu::GameState::INGAME;
    course.growTo(n);
    course.crowd->UpdateFormation();
    for (auto* r : course.members()) r->transform().setLocalPosition(r->slot);
}

// 50 trigger boxes across the first 100 units of the road, each sweeping from
// one edge to the other and back (kinematic bodies moved by tweens).
void addMovingObstacles() {
    for (int i = 0; i < 50; ++i) {
        auto* o = GameObject::Create("Obstacle" + std::to_string(i));
        o->transform().setPosition({i % 2 ? -7.0f : 7.0f, 1, float(i) * 2});
        auto* box = o->AddComponent<platform::BoxCollider>();
        box->isTrigger = true;
        box->size = {2, 2, 0.5f};
        o->AddComponent<platform::Rigidbody>()->isKinematic = true;
        platform::Tweens::MoveX(o->transform(), i % 2 ? 7.0f : -7.0f, 1.5f)
            .SetEase(platform::Ease::Linear)
            .SetLoops(-1, platform::LoopType::Yoyo);
    }
}

// One frame (1/60 s) of the run: contacts, the crowd's movement and anchors,
// 200 members following their slots, the obstacles' tweens. The crowd is put
// back to the start of the obstacle stretch each time it leaves it.
void BM_RunFrame200Runners50Obstacles(benchmark::State& state) {
    coursetest::CourseScene course;
    buildCrowd(course, 200);
    addMovingObstacles();
    host::Engine::step();
    for (auto _ : state) {
        auto& t = course.crowdObject->transform();
        if (t.position().z > 95) t.setPosition({0, 0, 0});
        host::Engine::step();
    }
    state.counters["members"] = double(course.crowd->Count());
    host::Engine::shutdown();
}
BENCHMARK(BM_RunFrame200Runners50Obstacles)->Unit(benchmark::kMicrosecond);

// One formation pass (slots for n members, sorted, handed out) as the crowd
// grows from 1 to 500.
void BM_FormationPass(benchmark::State& state) {
    const int n = int(state.range(0));
    coursetest::CourseScene course;
    buildCrowd(course, n);
    for (auto _ : state) course.crowd->UpdateFormation();
    state.SetComplexityN(n);
    host::Engine::shutdown();
}
BENCHMARK(BM_FormationPass)->Arg(1)->Arg(10)->Arg(50)->Arg(100)->Arg(200)->Arg(500)->Complexity()->Unit(
    benchmark::kMicrosecond);

}  // namespace
