// A battle frame of the fighters: 16 allies against 16 enemies of the shipped
// templates on the arena's tiles, fighting on the engine clock (chase and
// attack states, animation events, slashes, arrows and magic, health bars,
// damage numbers, the long hands' tweens). Health is raised so that nobody
// dies and the fight keeps its size for the whole run. p50_us and p99_us are
// the medians and 99th percentiles of whole frames (the engine's share
// included, so the game's own work is at most that). With the argument 0 the
// same scene stands idle after the fighters closed in (the battle state left
// FIGHT): the engine's floor of that scene, for comparison.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "game/core/fighter/AICharacter.h"
#include "FrameTimes.h"
#include "host/Host.h"
#include "support/FightScene.h"

namespace {

void BM_FighterBattleFrame(benchmark::State& state) {
    host::Engine::reset();
    testsupport::FightScene scene;
    scene.build();
    host::Engine::step();
    const auto& arena = testsupport::shippedData().arena;
    const char* allies[] = {"Melee02", "Ranger02", "Melee07", "Ranger06"};
    const char* enemies[] = {"EnemyMelee02", "EnemyRanger02", "EnemyMelee07", "EnemyRanger06"};
    const int perSide = 16;
    for (int i = 0; i < perSide; ++i) {
        const std::size_t tile = std::size_t(i % arena.tileCount());
        const float row = float(i / arena.tileCount()) * 1.5f;
        for (Tovu::AICharacter* c : {scene.add(allies[i % 4], arena.gridAlly[tile] - platform::Vector3{0, 0, row}),
                                     scene.add(enemies[i % 4], arena.gridEnemy[tile] + platform::Vector3{0, 0, row})})
            if (c) c->stats.health = c->stats.currentHealth = 1e9f;
    }
    testsupport::setFighting(true);
    scene.activateAll();
    host::Engine::runFrames(300);  // everybody in reach and striking
    if (state.range(0) == 0) testsupport::setFighting(false);

    benchsupport::timeFrames(state);
    state.counters["damage_dealt"] = double(scene.battle->allyDamage + scene.battle->enemyDamage);
    state.counters["fighting"] = double(scene.battle->allyFighter.size() + scene.battle->enemyCrowd.size());
    host::Engine::shutdown();
}
BENCHMARK(BM_FighterBattleFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
