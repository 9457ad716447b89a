// The tweening service: N concurrent tweens of mixed kinds stepped per frame
// (moves, rotations, scales, values), restarted as they end so N stays up.
#include <benchmark/benchmark.h>

#include <string>

#include "host/Host.h"
#include "platform/Scene.h"
#include "platform/world/Tween.h"

namespace {

void startTween(platform::GameObject* o, int i) {
    using platform::Tweens;
    auto& t = o->transform();
    switch (i % 4) {
        case 0: Tweens::LocalMove(t, {float(i % 7), 1, 2}, 1.0f).SetLoops(-1, platform::LoopType::Yoyo); break;
        case 1: Tweens::Rotate(t, {0, 90, 0}, 1.5f).SetLoops(-1, platform::LoopType::Yoyo); break;
        case 2: Tweens::Scale(t, 1.5f, 0.5f).SetLoops(-1, platform::LoopType::Yoyo); break;
        default: Tweens::Float(0, 1, 2.0f, [o](float v) { benchmark::DoNotOptimize(v); }).SetLoops(-1); break;
    }
}

void BM_TweensPerFrame(benchmark::State& state) {
    host::Engine::reset();
    const int n = int(state.range(0));
    for (int i = 0; i < n; ++i) startTween(platform::GameObject::Create("T" + std::to_string(i)), i);
    host::Engine::runFrames(2);
    for (auto _ : state) host::Engine::step();
    state.SetComplexityN(n);
    host::Engine::shutdown();
}
BENCHMARK(BM_TweensPerFrame)->Arg(100)->Arg(500)->Arg(2000)->Complexity(benchmark::oN);

}  // namespace
