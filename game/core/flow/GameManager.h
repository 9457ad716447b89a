#pragma once
// The game's hub: the three process-wide states every game component reads,
// the creation of each level, and the start request of the fight.
#include <vector>

#include "game/core/base/GameStates.h"
#include "game/core/base/Singleton.h"
#include "platform/Event.h"
#include "platform/Scene.h"

namespace Tovu {

class EnemyChaser;
class DataManager;
class UIManager;
class CrowdController;
class LevelController;

class GameManager : public Singleton<GameManager>, public GameStates {
public:
    // GameState, BattleState and GameMode come from GameStates.

    // Set in the scene.
    platform::Handle<DataManager> dataManager;
    platform::Handle<UIManager> uiManager;
    platform::Handle<CrowdController> crowdController;
    platform::Handle<LevelController> levelController;

    // The start button's request; the current battle controller listens.
    using OnBattleStart = platform::Event<>;
    static OnBattleStart onBattleStart;

    // The chasers of the backward run, kept so that the next level can return them to their pool.
    std::vector<platform::Handle<EnemyChaser>> chasers;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Raises onBattleStart (nothing without a subscriber).
    void StartBattle();
    // Builds the level of the current Normal level counter.
    void CreateLevel();
    // Starts the crowd run of a run level.
    void StartLevel();
    void SwitchGameState(Tovu::GameState state);
    void SwitchBattleState(Tovu::BattleState state);
    void SetGameMode(GAMEMODE mode);
    // The Normal level counter minus one (never below 1) / plus one, then CreateLevel.
    void BackLevel();
    void NextLevel();
    // Stores the list of chasers to return to their pool at the next level.
    void AddToDespawnListChaser(const std::vector<platform::Handle<EnemyChaser>>& list);

    // True once the start step has run (save data, screens and crowd ready).
    bool started() const { return started_; }


private:
    void onFinishLoading();
    void despawnChasers();
    platform::SubscriptionId finishLoadSubscription_ = 0;
    bool started_ = false;
    bool levelWanted_ = false;  // the load-finished event came before the start step
};

}  // namespace Tovu
