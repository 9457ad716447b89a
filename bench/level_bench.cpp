// Level creation on the shipped data: the game's scene built once, then a
// level made (the previous battle destroyed, the battle template copied and
// initialised with its grids, rosters and preparation) and one frame run, so
// the previous level's objects are removed. The thousand-level run reports
// the heap in use before and after (glibc's count of allocated bytes, the
// engine log's capture emptied first).
#include <benchmark/benchmark.h>

#include <malloc.h>

#include "game/core/data/GameData.h"
#include "game/core/flow/GameManager.h"
#include "game/core/flow/GameScene.h"
#include "host/Host.h"
#include "host/LogCapture.h"
#include "support/ShippedData.h"

namespace {

Tovu::GameManager* freshGame() {
    host::Engine::reset();
    Tovu::GameScene scene = Tovu::BuildGameScene(testsupport::shippedData());
    host::Engine::step();  // creation and start of every component
    return scene.gameManager;
}

void nextLevel(Tovu::GameManager& gm) {
    Tovu::GameManager::BattleState = Tovu::BattleState::FINISH;
    gm.CreateLevel();
    host::Engine::step();
}

// The engine log keeps its last lines in memory (bounded); it is emptied
// before each reading so that only the game's own heap is counted.
double heapInUse() {
    host::LogCapture::clear();
    return double(mallinfo2().uordblks);
}

void BM_LevelCreation(benchmark::State& state) {
    Tovu::GameManager* gm = freshGame();
    for (int i = 0; i < 5; ++i) nextLevel(*gm);
    for (auto _ : state) nextLevel(*gm);
    host::Engine::reset();
}
BENCHMARK(BM_LevelCreation)->Unit(benchmark::kMicrosecond);

void BM_ThousandLevels(benchmark::State& state) {
    double before = 0, after = 0;
    for (auto _ : state) {
        Tovu::GameManager* gm = freshGame();
        for (int i = 0; i < 5; ++i) nextLevel(*gm);
        before = heapInUse();
        for (int i = 0; i < 1000; ++i) nextLevel(*gm);
        after = heapInUse();
        host::Engine::reset();
    }
    state.counters["heap_before_bytes"] = before;
    state.counters["heap_after_bytes"] = after;
    state.counters["heap_growth_bytes"] = after - before;
}
BENCHMARK(BM_ThousandLevels)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
