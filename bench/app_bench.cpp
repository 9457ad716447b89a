// Frames of the app's own scene, once start-up has settled.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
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

// The main thread's processor time in microseconds.
double threadCpuUs() {
    timespec ts{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e6 + double(ts.tv_nsec) / 1e3;
}

// Ten minutes of the app as it ships: the scripted player plays, and the store
// lives in a data folder on the disk. Every frame is timed, from one frame's end
// to the next (the run loop asks keepRunning after each frame): p50_us, p99_us,
// p999_us on the wall clock, which counts waits on the disk; cpu_p99_us and
// cpu_p999_us are the main thread's own work, without time it was not running
// (waits, and other programs taking the processor on a busy machine).
void BM_AppTenMinutesOfPlay(benchmark::State& state) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tandrel-bench-play";
    std::vector<double> frameUs, cpuUs;
    host::Store::Writes writes;
    for (auto _ : state) {
        std::filesystem::remove_all(dir);
        frameUs.clear();
        frameUs.reserve(600 * 60 + 16);
        cpuUs.clear();
        cpuUs.reserve(600 * 60 + 16);
        app::Options o;
        o.dataDir = dir.string();
        o.seconds = 600;
        o.startUtcMillis = 1736935200000;  // 2025-01-15T10:00:00Z
        o.echoLog = false;
        bool started = false;
        std::chrono::steady_clock::time_point last;
        double lastCpu = 0;
        o.keepRunning = [&] {
            const auto now = std::chrono::steady_clock::now();
            const double cpu = threadCpuUs();
            if (started) {
                frameUs.push_back(std::chrono::duration<double, std::micro>(now - last).count());
                cpuUs.push_back(cpu - lastCpu);
            }
            started = true;
            lastCpu = threadCpuUs();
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
    if (!cpuUs.empty()) {
        std::sort(cpuUs.begin(), cpuUs.end());
        state.counters["cpu_p99_us"] = cpuUs[cpuUs.size() * 99 / 100];
        state.counters["cpu_p999_us"] = cpuUs[cpuUs.size() * 999 / 1000];
    }
    // Files the store wrote: on its writer thread (frames), and at once (pause, quit, Save).
    state.counters["store_writes_background"] = double(writes.background);
    state.counters["store_writes_immediate"] = double(writes.immediate);
}
BENCHMARK(BM_AppTenMinutesOfPlay)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
