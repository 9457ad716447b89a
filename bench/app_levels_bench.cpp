// A long run of the whole app: its scripted player plays 1,000 levels (battles
// won or lost, each with its result screen and, with three keys, the chest
// room) on simulated time, and the heap in use is read every 100 levels. The
// heap should stay flat once the run has settled.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstddef>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/App.h"
#include "app/BattlePlayer.h"
#include "foundation/GameRes.h"
#include "platform/Scene.h"

namespace {

constexpr int kLevels = 1000;
constexpr int kEvery = 100;

// Bytes the C library has handed out and not taken back (arenas and mapped blocks).
double heapInUseMb() {
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

void BM_AppThousandLevels(benchmark::State& state) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tandrel-bench-levels";
    std::vector<double> heap;
    int played = 0, reached = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(dir);
        heap.clear();
        app::Options o;
        o.dataDir = dir.string();
        o.seconds = 1e9;
        o.startUtcMillis = 1736935200000;  // 2025-01-15T10:00:00Z
        o.echoLog = false;
        platform::Handle<app::BattlePlayer> player;
        o.keepRunning = [&] {
            if (!player.get())
                if (auto* p = platform::Scene::FindObjectOfType<app::BattlePlayer>()) player = p->handle<app::BattlePlayer>();
            const app::BattlePlayer* p = player.get();
            if (!p) return true;
            played = p->battlesWon() + p->battlesLost();
            if (played >= kEvery * int(heap.size() + 1)) {
                heap.push_back(heapInUseMb());
                reached = davazi::sdk::GameRes::GetLevel(davazi::sdk::Level_type::Normal);
            }
            return played < kLevels;
        };
        std::ostringstream summary;
        app::run(o, summary);
        benchmark::DoNotOptimize(summary);
    }
    std::filesystem::remove_all(dir);
    for (std::size_t i = 0; i < heap.size(); ++i)
        state.counters[fmt::format("heap_MB_at_{:04}", (i + 1) * kEvery)] = heap[i];
    if (heap.size() >= 2) {
        double peak = heap.front();
        for (double h : heap) peak = h > peak ? h : peak;
        state.counters["heap_MB_peak"] = peak;
        state.counters["heap_MB_growth_from_first_reading"] = heap.back() - heap.front();
        // The second half of the run, once the bounded records have filled.
        state.counters["heap_MB_growth_second_half"] = heap.back() - heap[heap.size() / 2 - 1];
    }
    state.counters["levels_played"] = played;
    state.counters["level_reached"] = reached;
}
BENCHMARK(BM_AppThousandLevels)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
