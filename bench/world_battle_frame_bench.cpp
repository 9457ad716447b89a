// A battle-sized frame of the engine's world services: N fighters on the
// arena's mesh, each chasing a fighter of the other side with its navigation
// agent (destination set every frame), a looping bar pulse tween on each, a
// damage number from a pool every 20 frames per fighter (a rise tween and a
// delayed despawn), and the camera rig shaken on every fourth number. This is
// the engine's share of a battle frame, before the game's own work; p50_us
// and p99_us are the per-frame medians and 99th percentiles measured over the
// run.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "game/core/camera/CameraController.h"
#include "game/core/camera/CameraRigPrefab.h"
#include "FrameTimes.h"
#include "host/Host.h"
#include "platform/Scene.h"
#include "platform/world/NavMesh.h"
#include "platform/world/Pool.h"
#include "platform/world/Tween.h"
#include "WorldBench.h"

namespace {

using platform::GameObject;
using platform::NavMeshAgent;
using platform::Quaternion;
using platform::Tweens;
using platform::Vector3;

struct Fighter : platform::Component {
    platform::Handle<GameObject> target;
    NavMeshAgent* agent = nullptr;
    platform::Pool* numbers = nullptr;
    const GameObject* numberTemplate = nullptr;
    Tovu::CameraController* rig = nullptr;
    int phase = 0;
    void Update() override {
        if (auto* t = target.get()) agent->SetDestination(t->transform().position());
        if (++phase % 20 != 0) return;
        const Vector3 at = transform().position() + Vector3{0, 2, 0};
        GameObject* n = numbers->Spawn(numberTemplate, at, Quaternion::identity());
        Tweens::MoveY(n->transform(), at.y + 3, 1.0f);
        numbers->Despawn(n, 1.0f);
        if (phase % 80 == 0) rig->ShakeCamera(0.1f, 0.1f, 10, 90, true);
    }
};

void BM_BattleWorldFrame(benchmark::State& state) {
    host::Engine::reset();
    const int n = int(state.range(0));
    platform::NavMeshSource src;
    auto* ground = GameObject::Create("Ground");
    src.addPlane(ground->transform(), {40, 60});
    platform::NavMesh::Build(src);

    auto* rigRoot = Tovu::BuildCameraRig();
    auto* rig = rigRoot->GetComponent<Tovu::CameraController>();
    auto* poolObj = GameObject::Create("DamageNumbers");
    auto* pool = poolObj->AddComponent<platform::Pool>();
    auto* numberTemplate = GameObject::Create("Number", poolObj);
    numberTemplate->SetActive(false);

    std::vector<GameObject*> fighters;
    for (int i = 0; i < n; ++i) {
        NavMeshAgent* a = worldbench::addFighter(i, n);
        GameObject* o = &a->gameObject();
        auto* f = o->AddComponent<Fighter>();
        f->agent = a;
        f->numbers = pool;
        f->numberTemplate = numberTemplate;
        f->rig = rig;
        f->phase = i;  // spread the numbers over the frames
        auto* bar = GameObject::Create("Bar", o);
        Tweens::Scale(bar->transform(), 1.2f, 0.5f).SetLoops(-1, platform::LoopType::Yoyo);
        fighters.push_back(o);
    }
    worldbench::setOpponents<Fighter>(fighters);
    host::Engine::runFrames(120);  // the pool filled, the agents under way

    benchsupport::timeFrames(state);
    state.SetComplexityN(n);
    host::Engine::shutdown();
}
BENCHMARK(BM_BattleWorldFrame)->Arg(8)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);

// The camera follow of a run level alone, per call.
void BM_CameraHandleFollow(benchmark::State& state) {
    host::Engine::reset();
    auto* rig = Tovu::BuildCameraRig()->GetComponent<Tovu::CameraController>();
    host::Engine::step();
    Vector3 crowd{0, 0, 0};
    for (auto _ : state) {
        crowd.z += 0.1f;
        rig->HandleFollow(crowd, {0, 0, 1});
    }
    benchmark::DoNotOptimize(rig->transform().position());
    host::Engine::shutdown();
}
BENCHMARK(BM_CameraHandleFollow);

}  // namespace
