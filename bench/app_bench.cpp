// Frames of the app's own scene, once start-up has settled.
#include <benchmark/benchmark.h>

#include "app/App.h"
#include "host/Host.h"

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

}  // namespace
