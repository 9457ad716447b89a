// The AdMob plugin adapter over the simulated plugin: a load walk over 10 ids of
// 8 placements with every id failing, and a rewarded show from the request to
// AD_CLOSE, each through the adapter, the bridge, the plugin's thread and the
// main-thread queue.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "ads/adapters/AdmobAdapters.h"
#include "host/Host.h"
#include "host/sim/AdPluginsSim.h"
#include "platform/PlayerPrefs.h"
#include "support/AdsHubScene.h"

using davazi::sdk::AD_State;
using davazi::sdk::AdsAdmobMy;

namespace {

constexpr int kPlacements = 8;
constexpr int kIds = 10;

std::string idOf(int placement, int i) { return fmt::format("ca-app-pub-{:016}/{:010}", placement, i); }

// A fresh engine with the hub, the AdMob adapters and their bridges.
AdsAdmobMy* setUpScene(const host::sim::PluginScript& script) {
    host::Engine::reset();
    std::string lines;
    for (int p = 0; p < kPlacements; ++p) {
        if (p) lines += '#';
        lines += fmt::format("full_p{},-1,", p);
        for (int i = 0; i < kIds; ++i) lines += (i ? ";" : "") + idOf(p, i);
    }
    platform::PlayerPrefs::SetString("cf_placement_full", lines);
    testsupport::AdsHubScene scene;
    scene.build({});
    auto adapters = davazi::sdk::addAdmobAdapters(*scene.hub, false);
    davazi::sdk::addAdmobBridges(false);
    host::sim::AdPlugins::setDefaultScript(host::sim::kAdmobPluginClass, script);
    scene.start();
    return adapters.admobMy;
}

void BM_AdmobLoadWalkAllFailing(benchmark::State& state) {
    host::sim::PluginScript script;
    script.loadDelayMs = 0;
    for (int p = 0; p < kPlacements; ++p)
        for (int i = 0; i < kIds; ++i) script.failingIds.push_back(idOf(p, i));
    AdsAdmobMy* admob = setUpScene(script);
    for (auto _ : state) {
        int answered = 0;
        for (int p = 0; p < kPlacements; ++p)
            admob->loadFull(fmt::format("full_p{}", p), [&answered](AD_State) { ++answered; });
        while (answered < kPlacements) host::Engine::step();
    }
    state.SetItemsProcessed(state.iterations() * kPlacements * kIds);
    host::Engine::reset();
}
BENCHMARK(BM_AdmobLoadWalkAllFailing)->Unit(benchmark::kMillisecond);

void BM_AdmobRewardedShowToClose(benchmark::State& state) {
    host::sim::PluginScript script;
    script.loadDelayMs = 0;
    script.showStepMs = 0;
    AdsAdmobMy* admob = setUpScene(script);
    for (auto _ : state) {
        state.PauseTiming();
        bool loaded = false;
        admob->loadGift("gift_default", [&loaded](AD_State) { loaded = true; });
        while (!loaded) host::Engine::step();
        state.ResumeTiming();
        bool closed = false;
        admob->showGift("gift_default", [&closed](AD_State s) { closed = closed || s == AD_State::AD_CLOSE; });
        while (!closed) host::Engine::step();
    }
    host::Engine::reset();
}
BENCHMARK(BM_AdmobRewardedShowToClose)->Unit(benchmark::kMicrosecond);

}  // namespace
