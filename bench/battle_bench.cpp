// A frame of the real battle: 16 allies against 16 enemies of the shipped
// templates placed on the battle's grids, the preparation opened and the
// fight started by the battle controller (fight state, chase and attack,
// animation events, slashes, arrows and magic, health bars, damage numbers,
// the side sums and the camera's tweens). Health is raised so that nobody
// dies and the fight keeps its size. p50_us and p99_us are the medians and
// 99th percentiles of whole frames (the engine's share included, so the
// game's own work is at most that). With the argument 0 the same scene
// stands after the fight was left (the battle state FINISH): the engine's
// floor of that scene, for comparison.
#include <benchmark/benchmark.h>

#include <vector>

#include "game/core/battle/BattleController.h"
#include "game/core/battle/BattleTemplate.h"
#include "game/core/camera/CameraController.h"
#include "game/core/camera/CameraRigPrefab.h"
#include "game/core/data/GameData.h"
#include "game/core/fighter/AICharacter.h"
#include "game/core/fighter/FighterPrefabs.h"
#include "game/core/flow/GameManager.h"
#include "game/core/save/DataManager.h"
#include "game/core/screens/BattlePanel.h"
#include "game/core/screens/EndGame.h"
#include "game/core/screens/UIManager.h"
#include "FrameTimes.h"
#include "host/Host.h"
#include "platform/Scene.h"

namespace {

using platform::GameObject;
using Tovu::ChessType;

// The battle scene with `perSide` fighters a side, fought for 300 frames
// (everybody in reach and striking); nullptr when the shipped data does not
// load. The fighters beyond one per tile stand beside their tile, one unit
// further out for each extra fighter on it, alternately right and left.
Tovu::BattleController* setUpBattle(benchmark::State& state, int perSide) {
    host::Engine::reset();
    static const Tovu::GameDataResult loaded = Tovu::GameData::Load();
    if (!loaded) {
        state.SkipWithError(loaded.error.c_str());
        return nullptr;
    }
    const Tovu::GameData& data = *loaded.data;
    GameObject* rig = Tovu::BuildCameraRig();
    rig->transform().setPosition(data.arena.cameraPos);
    Tovu::BuildFighterPrefabs(data);
    auto* dm = GameObject::Create("DataManager")->AddComponent<Tovu::DataManager>();
    dm->chessContainer = data.catalogues.chessContainer;
    auto* uiObject = GameObject::Create("UIManager");
    auto* ui = uiObject->AddComponent<Tovu::UIManager>();
    GameObject::Create("BattlePanel", uiObject)->AddComponent<Tovu::BattlePanel>();
    GameObject::Create("EndGame", uiObject)->AddComponent<Tovu::EndGame>();
    ui->GetAllScreen();
    ui->Initialize();
    GameObject* battleTemplate = Tovu::BuildBattleTemplate(data);
    host::Engine::step();
    GameObject* copy = GameObject::Instantiate(battleTemplate);
    copy->SetActive(true);
    auto* battle = copy->GetComponent<Tovu::BattleController>();
    battle->createEnemyGrid();
    battle->createAllyGrid();

    const int tiles = data.arena.tileCount();
    const int levels[] = {2, 2, 7, 6};
    for (int i = 0; i < perSide; ++i) {
        const ChessType type = i % 2 == 0 ? ChessType::MELEE : ChessType::RANGER;
        const int extra = i / tiles;  // fighters already on this tile
        const float side = float((extra + 1) / 2) * (extra % 2 ? 1.0f : -1.0f);
        for (Tovu::AICharacter* c : {battle->spawnAllyPiece(levels[i % 4], type, i % tiles),
                                     battle->spawnEnemyPiece(levels[i % 4], type, i % tiles)}) {
            if (!c) continue;
            if (extra > 0) c->transform().setPosition(c->transform().position() + platform::Vector3{side, 0, 0});
            c->stats.health = c->stats.currentHealth = 1e9f;
        }
    }
    battle->PrepareBattle();
    host::Engine::runFrames(3);
    battle->StartBattle();
    host::Engine::runFrames(300);  // everybody in reach and striking
    return battle;
}

void fightingCounters(benchmark::State& state, const Tovu::BattleController& battle) {
    state.counters["fighting"] = double(battle.allyFighter.size() + battle.enemyCrowd.size());
    double dealt = 0;
    for (const auto* side : {&battle.allyFighter, &battle.enemyCrowd})
        for (const Tovu::AICharacter* c : *side) dealt += 1e9 - double(c->stats.currentHealth);
    state.counters["damage_dealt"] = dealt;
}

void BM_BattleFrame(benchmark::State& state) {
    Tovu::BattleController* battle = setUpBattle(state, 16);
    if (!battle) return;
    if (state.range(0) == 0) Tovu::GameManager::BattleState = Tovu::BattleState::FINISH;
    benchsupport::timeFrames(state);
    fightingCounters(state, *battle);
    host::Engine::shutdown();
}
BENCHMARK(BM_BattleFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The same fight with N fighters a side (4 to 150): how the frame grows with
// the battle's size.
void BM_BattleFrameScaling(benchmark::State& state) {
    const int n = int(state.range(0));
    Tovu::BattleController* battle = setUpBattle(state, n);
    if (!battle) return;
    benchsupport::timeFrames(state);
    fightingCounters(state, *battle);
    state.SetComplexityN(2 * n);
    host::Engine::shutdown();
}
BENCHMARK(BM_BattleFrameScaling)
    ->Arg(4)
    ->Arg(16)
    ->Arg(32)
    ->Arg(64)
    ->Arg(150)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

}  // namespace
