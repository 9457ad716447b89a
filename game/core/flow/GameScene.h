#pragma once
// The game's part of the scene, in start-up order after the SDK's:
//
//   "FighterPrefabs"   the fighter library (and the "FX" pool)
//   "Crowd"            CrowdController (when the scene has none; its first
//                      runner is the ally catalogue's level-1 melee piece)
//   "CameraRig"        CameraController (when the scene has none)
//   "Environment"      EnvironmentController (when the scene has none)
//   "GameManager"      GameManager
//   "DataManager"      DataManager (the merges' catalogue, the grid's tile count)
//   "UIManager"        UIManager, RectTransform, Canvas (the screens' canvas), CanvasScaler
//     "<panel>"        one per authored screen, in order (BattlePanel, EndGame
//                      or a plain ScreenUI for the panels built later), hidden
//     "CoinDisplay"    CoinDisplay (with its labels), then "FXConnection",
//                      "OfflineEarning" and "SettingPopup" (ScreenWidgets.h)
//     "LuckySpin"      the lucky wheel with the authored slices (LuckySpin.h),
//                      which the main menu's wheel button opens
//   "LevelController"  LevelController (with the course generator of the
//                      authored modules): each level's battle, and a run
//                      level's course, become its children
//   "Battle"           inactive: the battle template the levels copy
//
// The data set must outlive the scene: the battle reads its catalogues in place.
#include "platform/Scene.h"

class LuckySpin;

namespace Tovu {

struct GameData;
class GameManager;
class DataManager;
class UIManager;
class LevelController;

struct GameScene {
    GameManager* gameManager = nullptr;
    DataManager* dataManager = nullptr;
    UIManager* uiManager = nullptr;
    LevelController* levelController = nullptr;
    ::LuckySpin* luckySpin = nullptr;
};

GameScene BuildGameScene(const GameData& data);

}  // namespace Tovu
