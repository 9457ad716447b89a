// Billboards per frame and per request: 90 billboards in use (15 of each of
// the six sizes on the Gadsme adapter) stepping their height follow and
// look-at every frame toward a moving camera rig, and the hub's request walk
// over a long rotation, answered (hand-out and return, with a frame between
// every 16 requests, untimed) or refused by full pools.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "ads/in_world/AdCanvasHelper.h"
#include "ads/in_world/BillboardTemplates.h"
#include "ads/in_world/GadsmeHelper.h"
#include "host/Host.h"
#include "platform/PlayerPrefs.h"
#include "platform/Scene.h"

namespace {

using davazi::sdk::AdCanvasHelper;
using davazi::sdk::AdCanvasSize;
using platform::GameObject;
using platform::Vector3;

void BM_NinetyBillboardsStep(benchmark::State& state) {
    host::Engine::reset();
    davazi::sdk::BillboardHubOptions o;
    o.withTest = false;
    const auto scene = davazi::sdk::buildBillboardHub(davazi::sdk::loadBillboardTemplates(), o);
    GameObject* rig = GameObject::Create("CameraRig");
    host::Engine::step();
    int placed = 0;
    for (int size = 0; size < 6; ++size)
        for (int i = 0; i < 15; ++i)
            if (scene.gadsme->genAd(static_cast<AdCanvasSize>(size), "battle", Vector3{float(i * 7), 0, float(size * 9)},
                                    false, Vector3(), &rig->transform(), 1, true))
                ++placed;
    if (placed != 90) state.SkipWithError("expected 90 billboards in use");
    host::Engine::step();
    float t = 0;
    for (auto _ : state) {
        t += 1.0f / 60.0f;
        rig->transform().setPosition(Vector3{std::sin(t) * 20, 10 + std::sin(t * 0.5f) * 4, -20});
        scene.hub->Update();
    }
    state.SetItemsProcessed(state.iterations() * placed);
    host::Engine::shutdown();
}
BENCHMARK(BM_NinetyBillboardsStep)->Unit(benchmark::kMicrosecond);

// range(0): rotation length; range(1): 1 when every pool is full (each
// request walks every turn and is refused).
void BM_GenAdWalk(benchmark::State& state) {
    host::Engine::reset();
    std::string rotation;
    for (int i = 0; i < state.range(0); ++i) rotation += (i % 3 == 2) ? "4," : "0,";
    platform::PlayerPrefs::SetString("cf_list_adcanvas", rotation);
    davazi::sdk::BillboardHubOptions o;
    o.sizes = {AdCanvasSize::Size6x5, AdCanvasSize::Size4x3Video};
    davazi::sdk::buildBillboardHub(davazi::sdk::loadBillboardTemplates(), o);
    GameObject* rig = GameObject::Create("CameraRig");
    host::Engine::step();
    const bool full = state.range(1) == 1;
    if (full) {
        for (int i = 0; i < 64; ++i)
            AdCanvasHelper::GenAd(AdCanvasSize::Size6x5, "battle", Vector3(), false, Vector3(), &rig->transform(), 2,
                                  false, -1);
    }
    std::int64_t n = 0;
    for (auto _ : state) {
        auto* ad = AdCanvasHelper::GenAd(AdCanvasSize::Size6x5, "battle", Vector3{0, -3, 0}, false, Vector3(),
                                         &rig->transform(), 2, false, -1);
        benchmark::DoNotOptimize(ad);
        if (ad) AdCanvasHelper::FreeAd(ad);
        // The frame reaps the routines that ended (a game asks a few billboards per frame).
        if (++n % 16 == 0) {
            state.PauseTiming();
            host::Engine::step();
            state.ResumeTiming();
        }
    }
    host::Engine::shutdown();
}
BENCHMARK(BM_GenAdWalk)->Args({3, 0})->Args({3000, 0})->Args({3000, 1})->Unit(benchmark::kMicrosecond);

}  // namespace
