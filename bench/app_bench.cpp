// Frames of the app's own scene, once start-up has settled.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <vector>

#include "FrameTimes.h"
#include "app/App.h"
#include "host/Host.h"
#include "host/Store.h"

namespace {

void BM_AppSceneIdleFrame(benchmark::State& state) {
    host::Settings s;
    host::Engine::reset(s);
    app::buildScene();
    host::Engine::runFor(40.0);  // past the start-up steps and the 30 s checks
    for (auto _ : state) host::Engine::step();
    host::Engine::shutdown();
}
BENCHMARK(BM_AppSceneIdleFrame);

// Ten minutes of the app as it ships: the scripted player plays, and the store
// lives in a data folder on the disk. Every frame is timed, from one frame's end
// to the next (the run loop asks keepRunning after each frame).
void BM_AppTenMinutesOfPlay(benchmark::State& state) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tandrel-bench-play";
    std::vector<double> frameUs;
    host::Store::Writes writes;
    for (auto _ : state) {
        std::filesystem::remove_all(dir);
        frameUs.clear();
        frameUs.reserve(600 * 60 + 16);
        app::Options o;
        o.dataDir = dir.string();
        o.seconds = 600;
        o.startUtcMillis = 1736935200000;  // 2025-01-15T10:00:00Z
        o.echoLog = false;
        bool started = false;
        std::chrono::steady_clock::time_point last;
        o.keepRunning = [&] {
            const auto now = std::chrono::steady_clock::now();
            if (started) frameUs.push_back(std::chrono::duration<double, std::micro>(now - last).count());
            started = true;
            last = std::chrono::steady_clock::now();
            return true;
        };
        std::ostringstream summary;
        app::run(o, summary);
        benchmark::DoNotOptimize(summary);
        writes = host::Store::writes();
    }
    std::filesystem::remove_all(dir);
    benchsupport::reportFrameTimes(state, frameUs);
    // Files the store wrote: on its writer thread (frames), and at once (pause, quit, Save).
    state.counters["store_writes_background"] = double(writes.background);
    state.counters["store_writes_immediate"] = double(writes.immediate);
}
BENCHMARK(BM_AppTenMinutesOfPlay)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
