// The run course's generator and the treasure hunt's path search: one course
// generated and stored per level, and one path search across the shipped
// (largest) treasure board and across open square boards of growing side.
#include <benchmark/benchmark.h>

#include "game/core/data/GameData.h"
#include "game/core/track/TrackGenerator.h"
#include "game/runner/treasure/FindTreasureAdventure.h"
#include "game/runner/treasure/TreasurePrefab.h"
#include "host/Host.h"
#include "platform/PlayerPrefs.h"
#include "support/ShippedData.h"

namespace {

using testsupport::shippedData;

void BM_GenerateCourse(benchmark::State& state) {
    host::Engine::reset();
    Tovu::TrackGenerator gen(shippedData().modules);
    const int level = int(state.range(0));
    std::int64_t ms = 1'736'935'200'000;
    for (auto _ : state) {
        host::Clock::setUtcMillis(++ms);  // a fresh seed each time
        gen.GenStartLevel(level);
        benchmark::DoNotOptimize(gen.currentLevel.data());
    }
}
BENCHMARK(BM_GenerateCourse)->Arg(5)->Arg(25)->Arg(90)->Unit(benchmark::kMicrosecond);

// The board of level 1 of the shipped data: from its start round its walls
// to the far corner.
void BM_TreasurePathShippedBoard(benchmark::State& state) {
    host::Engine::reset();
    FindTreasure::FindTreasureAdventure* manager = FindTreasure::BuildTreasureHunt(shippedData().treasure);
    host::Engine::step();
    FindTreasure::FindTreasureLevel* level = manager->levelController.get();
    const FindTreasure::TreasureData& d = shippedData().treasure;
    Node* from = level->GetNode(d.levels.listLevel.front().startPos);
    Node* to = level->GetNode(FindTreasure::Coord(d.gridSizeX - 1, d.gridSizeY - 1));
    for (auto _ : state) benchmark::DoNotOptimize(level->FindPath(from, to));
}
BENCHMARK(BM_TreasurePathShippedBoard)->Unit(benchmark::kMicrosecond);

// Open n x n boards, corner to corner.
void BM_TreasurePathOpenBoard(benchmark::State& state) {
    host::Engine::reset();
    FindTreasure::TreasureData d = shippedData().treasure;
    d.gridSizeX = d.gridSizeY = int(state.range(0));
    d.levels.listLevel.clear();
    FindTreasure::FindTreasureAdventure* manager = FindTreasure::BuildTreasureHunt(d);
    host::Engine::step();
    FindTreasure::FindTreasureLevel* level = manager->levelController.get();
    Node* from = level->GetNode({0, 0});
    Node* to = level->GetNode({d.gridSizeX - 1, d.gridSizeY - 1});
    for (auto _ : state) benchmark::DoNotOptimize(level->FindPath(from, to));
}
BENCHMARK(BM_TreasurePathOpenBoard)->Arg(7)->Arg(15)->Arg(31)->Unit(benchmark::kMicrosecond);

// n x n boards cut across by a wall with one gap at its far end: the search
// spreads over most of the board before it finds the gap.
void BM_TreasurePathWalledBoard(benchmark::State& state) {
    host::Engine::reset();
    const int n = int(state.range(0));
    FindTreasure::TreasureData d = shippedData().treasure;
    d.gridSizeX = d.gridSizeY = n;
    FindTreasure::TreasureLevel l;
    l.level = 1;
    l.startPos = {0, 0};
    l.endPos = {n - 1, n - 1};
    int wallId = 0;
    for (const auto& t : d.objectContainer.objOnMap)
        if (!t.walkable) wallId = t.typeID;
    for (int y = 0; y < n - 1; ++y) l.objInLevels.emplace_back(wallId, FindTreasure::Coord(n / 2, y), FindTreasure::ObjStats{});
    d.levels.listLevel = {l};
    platform::PlayerPrefs::SetInt("find_treasure_level", 1);
    FindTreasure::FindTreasureAdventure* manager = FindTreasure::BuildTreasureHunt(d);
    host::Engine::step();
    FindTreasure::FindTreasureLevel* level = manager->levelController.get();
    Node* from = level->GetNode({0, 0});
    Node* to = level->GetNode({n - 1, 0});
    for (auto _ : state) benchmark::DoNotOptimize(level->FindPath(from, to));
}
BENCHMARK(BM_TreasurePathWalledBoard)->Arg(7)->Arg(15)->Arg(31)->Unit(benchmark::kMicrosecond);

}  // namespace
