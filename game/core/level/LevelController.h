#pragma once
// The level loader: for every level it frees the in-world ad boards, advances
// the visual theme, replaces the previous battle controller by a fresh copy of
// the battle template, and lets the environment lay out the current theme.
#include "game/core/flow/Singleton.h"
#include "platform/Scene.h"

namespace Tovu {

class BattleController;

class LevelController : public Singleton<LevelController> {
public:
    // The battle template (set in the scene); copied once per level.
    platform::Handle<BattleController> battleController;
    // 0 in normal play; 1 builds level `levelTest` with theme `theme`; 2 forces the backward mode.
    int testStatus = 0;
    int levelTest = 1;
    int theme = 0;
    // Reset at each level; the run-track generator lays the course along it.
    float mapLength = 0;

    // The battle controller of the current level (null before the first level).
    BattleController* currentBattleController() const;

    void Start() override;
    // Frees the ad boards, applies the test setting or advances the theme, then GenerateLevel.
    void LoadMap();
    // Destroys the previous level's objects and makes and initialises a new battle controller.
    void GenerateLevel();

private:
    platform::Handle<BattleController> currentBattleController_;
};

}  // namespace Tovu
