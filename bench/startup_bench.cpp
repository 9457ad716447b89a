// Start-up of the app's scene, and one full parse of the shipped remote configuration.
#include <benchmark/benchmark.h>

#include <atomic>
#include <string>

#include "app/App.h"
#include "host/Host.h"
#include "host/sim/FirebaseSim.h"
#include "platform/PlayerPrefs.h"
#include "platform/Time.h"
#include "sdk_hub/FIRhelper.h"
#include "sdk_hub/SDKManager.h"

namespace {

const std::string kShippedConfig = std::string(TANDREL_SOURCE_DIR) + "/assets/remote_config/default.json";

void boot() {
    host::Engine::reset(host::Settings{});
    host::sim::Firebase::setRemoteValues(app::readRemoteConfig(kShippedConfig));
    app::buildScene();
}

// From a fresh process to the end of the first frame (every component created
// and started).
void BM_StartupToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        boot();
        host::Engine::step();
    }
    host::Engine::shutdown();
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMicrosecond);

// From a fresh process to the load-finished event, with the splash's own wait
// set to its shortest (2 s of simulated frames).
void BM_StartupToLoadFinished(benchmark::State& state) {
    double frames = 0;
    for (auto _ : state) {
        boot();
        platform::PlayerPrefs::SetInt("time_splash_scr", 2);
        std::atomic<bool> finished{false};
        davazi::sdk::SDKManager::CBFinishloadDing.subscribe([&] { finished = true; });
        host::Engine::runUntil([&] { return finished.load(); }, 30.0);
        frames = double(host::Engine::framesRun());
    }
    state.counters["frames"] = frames;
    host::Engine::shutdown();
}
BENCHMARK(BM_StartupToLoadFinished)->Unit(benchmark::kMillisecond);

// One parse of every shipped remote-configuration document into a started scene.
void BM_RemoteConfigParse(benchmark::State& state) {
    boot();
    host::Engine::runFor(3.0);  // the service is ready and the first fetch applied
    auto* fir = davazi::sdk::FIRhelper::Instance;
    if (fir == nullptr) {
        state.SkipWithError("no analytics helper");
        return;
    }
    for (auto _ : state) fir->parserConfig();
    host::Engine::shutdown();
}
BENCHMARK(BM_RemoteConfigParse)->Unit(benchmark::kMicrosecond);

}  // namespace
