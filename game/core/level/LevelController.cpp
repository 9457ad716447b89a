#include "game/core/level/LevelController.h"

#include "ads/in_world/AdCanvasHelper.h"
#include "foundation/GameRes.h"
#include "foundation/PlayerPrefsUtil.h"
#include "game/core/battle/BattleController.h"
#include "game/core/flow/GameManager.h"
#include "game/runner/environment/EnvironmentController.h"
#include "platform/Log.h"

namespace Tovu {

using davazi::sdk::GameRes;
using davazi::sdk::Level_type;
using davazi::sdk::PlayerPrefsUtil;

BattleController* LevelController::currentBattleController() const { return currentBattleController_.get(); }

void LevelController::Start() { davazi::sdk::AdCanvasHelper::InitClick(true, 100, ""); }

void LevelController::LoadMap() {
    davazi::sdk::AdCanvasHelper::FreeAll();
    if (testStatus == 2) {
        GameManager::GameMode = GAMEMODE::BACKWARD;
    } else if (testStatus == 1) {
        GameRes::SetLevel(Level_type::Normal, levelTest);
        PlayerPrefsUtil::countTheme(theme);
    } else {
        const int stored = PlayerPrefsUtil::countTheme();
        PlayerPrefsUtil::countTheme(stored > 1 ? 0 : stored + 1);
    }
    GenerateLevel();
}

void LevelController::GenerateLevel() {
    mapLength = 0;
    // Removed at the end of the frame: the previous battle still exists for the rest of this step.
    const std::vector<platform::GameObject*> children = gameObject().children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) platform::GameObject::Destroy(*it);

    currentBattleController_.reset();
    BattleController* templ = battleController.get();
    if (!templ) {
        platform::Debug::LogError("LevelController: no battle template; the level has no battle");
    } else if (auto* battle = platform::GameObject::Instantiate(templ, platform::Vector3{}, platform::Quaternion::identity(),
                                                                &gameObject())) {
        currentBattleController_ = battle->handle<BattleController>();
        battle->gameObject().SetActive(true);
        battle->Initialize();
    }
    if (EnvironmentController::Instance) EnvironmentController::Instance->DisplayElements(0, 0);
}

}  // namespace Tovu
