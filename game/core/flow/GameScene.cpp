/*
 * Assembles the game's objects from the authored data. It reuses the fighter library, crowd,
 * camera, audio and environment when the scene already has them, then creates the managers, the
 * screens and the level loader. The order follows the needs: fighter prefabs before the crowd,
 * popups before the screens that open them, the manager's links last. Objects are linked to one
 * another by handles, whereas the returned GameScene carries plain pointers. The battle template
 * goes to the level loader, which copies it for each level.
 */
#include "game/core/flow/GameScene.h"

#include "game/core/audio/AudioManager.h"
#include "game/core/audio/AudioPrefab.h"
#include "game/core/battle/BattleController.h"
#include "game/core/battle/BattleTemplate.h"
#include "game/core/camera/CameraController.h"
#include "game/core/camera/CameraRigPrefab.h"
#include "game/core/data/GameData.h"
#include "game/core/fighter/FighterPrefabs.h"
#include "game/core/flow/GameManager.h"
#include "game/core/level/LevelController.h"
#include "game/core/save/DataManager.h"
#include "game/core/screens/BattlePanel.h"
#include "game/core/screens/BattlePanelWidgets.h"
#include "game/core/screens/CoinDisplay.h"
#include "game/core/screens/ChestRewardPanel.h"
#include "game/core/screens/EndGame.h"
#include "game/core/screens/LuckySpin.h"
#include "game/core/screens/MainMenu.h"
#include "game/core/screens/PanelPrefabs.h"
#include "game/core/screens/ScreenWidgets.h"
#include "game/core/screens/UIManager.h"
#include "game/runner/crowd/CrowdController.h"
#include "game/runner/crowd/CrowdPrefab.h"
#include "game/runner/environment/EnvironmentController.h"
#include "game/runner/environment/EnvironmentPrefab.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace Tovu {

using platform::GameObject;

namespace {

// The authored panel's component: the panels built later are plain panels that carry their name.
ScreenUI* addPanel(GameObject& obj, const ScreenEntry& entry, const GameData& data) {
    // The branch is chosen by exact, case-sensitive name, so a misspelt entry ends up as a plain
    // ScreenUI without an error.
    ScreenUI* panel = nullptr;
    if (entry.panel == "BattlePanel") {
        auto* battlePanel = obj.AddComponent<BattlePanel>();
        // The panel is given the address of the ally catalogue, so the data set must neither move
        // nor go away while the panel is in use.
        BuildBattlePanel(*battlePanel, &data.catalogues.allyContainer);
        panel = battlePanel;
    }
    else if (entry.panel == "EndGame") {
        EndGame* end = BuildEndGame(obj);
        end->chestRewardPanel = BuildChestRewardPanel(&obj, data.chestRoom)->handle<ChestRewardPanel>();
        panel = end;
    }
    else if (entry.panel == "MainMenu")
        panel = BuildMainMenu(obj);
    else if (entry.panel == "LoseUI")
        panel = BuildLoseUI(obj);
    else if (entry.panel == "Ingame")
        panel = obj.AddComponent<Ingame>();
    else
        panel = obj.AddComponent<ScreenUI>();
    panel->screenName(entry.screenName);
    return panel;
}

}  // namespace

GameScene BuildGameScene(const GameData& data) {
    GameScene scene;
    // The library comes first because BuildCrowd needs it; without one, no crowd is built.
    FighterPrefabs* prefabs = platform::Scene::FindObjectOfType<FighterPrefabs>();
    if (!prefabs) prefabs = BuildFighterPrefabs(data)->GetComponent<FighterPrefabs>();
    CrowdController* crowd = platform::Scene::FindObjectOfType<CrowdController>();
    if (!crowd && prefabs) {
        // The crowd's first runner is the first piece of the ally catalogue.
        const ChessInfo* first = data.catalogues.allyContainer.GetChess(1, ChessType::MELEE);
        // A catalogue without a level-1 melee piece leads to an empty name here, and BuildCrowd is
        // still called.
        crowd = BuildCrowd(*prefabs, first ? first->chessObject : std::string())->GetComponent<CrowdController>();
    }
    if (!platform::Scene::FindObjectOfType<CameraController>()) BuildCameraRig();
    if (!platform::Scene::FindObjectOfType<AudioManager>()) BuildAudioManager(data.sounds);
    if (!platform::Scene::FindObjectOfType<EnvironmentController>()) BuildEnvironment(data.themes);

    GameObject* gm = GameObject::Create("GameManager");
    scene.gameManager = gm->AddComponent<GameManager>();

    GameObject* dmObj = GameObject::Create("DataManager");
    scene.dataManager = dmObj->AddComponent<DataManager>();
    scene.dataManager->chessContainer = data.catalogues.chessContainer;
    scene.dataManager->gridTileCount = data.arena.tileCount();

    GameObject* uiObj = GameObject::Create("UIManager");
    scene.uiManager = uiObj->AddComponent<UIManager>();
    // The screens' canvas covers the screen; the merge hint projects onto it.
    uiObj->AddComponent<platform::ui::RectTransform>();
    uiObj->AddComponent<platform::ui::Canvas>();
    scene.uiManager->canvasScaler = uiObj->AddComponent<platform::ui::CanvasScaler>()->handle<platform::ui::CanvasScaler>();
    for (const ScreenEntry& entry : data.screens.screens) {
        GameObject* panelObj = GameObject::Create(entry.panel, uiObj);
        // The object is switched off before its component is added, so no screen is active while
        // the scene is still being wired.
        panelObj->SetActive(false);
        scene.uiManager->screens.push_back(addPanel(*panelObj, entry, data)->handle<ScreenUI>());
    }
    CoinDisplay* coinDisplay = BuildCoinDisplay(uiObj);
    scene.uiManager->coinDisplay = coinDisplay->handle<CoinDisplay>();
    // The coin display has to exist by now, since its CoinIcon child is passed to the connection.
    BuildFXConnection(uiObj, coinDisplay->gameObject().findChild("CoinIcon"));
    OfflineEarning* offline = BuildOfflineEarning(uiObj);
    SettingCtrl* settings = BuildSettingsPopup(uiObj);
    GiftUI* keyPickUp = BuildGiftUI(uiObj);
    // The menu prepares the wheel at its initialisation and opens it from its button.
    scene.luckySpin = BuildLuckySpin(uiObj, data.wheel.wheelPieces);
    // The popups and the wheel were built above so that the screens can take handles to them here.
    // The casts choose by component type and not by name, and a data set without a menu or end
    // screen wires nothing.
    for (const auto& screen : scene.uiManager->screens) {
        if (auto* menu = dynamic_cast<MainMenu*>(screen.get())) {
            WireMainMenu(*menu, settings, offline);
            menu->luckySpin = scene.luckySpin->handle<LuckySpin>();
        }
        if (auto* end = dynamic_cast<EndGame*>(screen.get())) end->giftUI = keyPickUp->handle<GiftUI>();
    }

    GameObject* lcObj = GameObject::Create("LevelController");
    scene.levelController = lcObj->AddComponent<LevelController>();
    // The generator gets its modules here and its root object later, when LevelController lays a
    // run course.
    scene.levelController->trackGenerator = TrackGenerator(data.modules);
    GameObject* templ = BuildBattleTemplate(data);
    // Without a battle component on the template the handle stays empty, and GenerateLevel then
    // logs an error and makes no battle.
    if (auto* battle = templ->GetComponent<BattleController>())
        scene.levelController->battleController = battle->handle<BattleController>();

    // GameManager's Start loads the save and initialises the screens and the crowd through these
    // handles, so they must be set before it runs. It skips a handle that is empty, as the crowd's
    // may be.
    scene.gameManager->dataManager = scene.dataManager->handle<DataManager>();
    scene.gameManager->uiManager = scene.uiManager->handle<UIManager>();
    scene.gameManager->levelController = scene.levelController->handle<LevelController>();
    if (crowd) scene.gameManager->crowdController = crowd->handle<CrowdController>();
    return scene;
}

}  // namespace Tovu
