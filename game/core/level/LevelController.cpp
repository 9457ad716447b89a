/*
 * Turns the stored level counter into a level: LoadMap settles the theme, mode or test level, and
 * GenerateLevel clears the old children and builds anew. A run level gets its course first, whose
 * length decides where the battle stands; a battle level keeps length 0 and has its battle at the
 * origin. The crowd's movement shares the course's spline, and the course's end trigger is linked
 * to the battle once that exists.
 */
#include "game/core/level/LevelController.h"

#include "ads/in_world/AdCanvasHelper.h"
#include "foundation/GameRes.h"
#include "foundation/PlayerPrefsUtil.h"
#include "game/core/base/Constant.h"
#include "game/core/base/GameStates.h"
#include "game/core/battle/BattleController.h"
#include "game/core/fighter/Controller.h"
#include "game/runner/backward/EndingDefend.h"
#include "game/runner/crowd/CrowdController.h"
#include "game/runner/crowd/CrowdMovement.h"
#include "game/runner/environment/CourseBuilder.h"
#include "game/runner/environment/EnvironmentController.h"
#include "game/runner/runner/AllyRunner.h"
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
        // Overrides the mode CreateLevel has just chosen, and leaves the level and theme as
        // stored.
        GameStates::GameMode = GAMEMODE::BACKWARD;
    } else if (testStatus == 1) {
        // The stored counter itself is overwritten, so even after NextLevel the level built is
        // levelTest.
        GameRes::SetLevel(Level_type::Normal, levelTest);
        PlayerPrefsUtil::countTheme(theme);
    } else {
        const int stored = PlayerPrefsUtil::countTheme();
        // The theme goes round three values, 0 to 1, 1 to 2 and 2 to 0, at each load, a repeated
        // level included.
        PlayerPrefsUtil::countTheme(stored > 1 ? 0 : stored + 1);
    }
    GenerateLevel();
}

namespace {

// A run level's allied grid begins this far past the course's end (our own choice).
constexpr float kGridPastCourseEnd = 6;

CrowdMovement* crowdMovement() {
    CrowdController* crowd = platform::Scene::FindObjectOfType<CrowdController>();
    return crowd ? crowd->crowdMovement.get() : nullptr;
}

}  // namespace

platform::Handle<BattleTrigger> LevelController::layRunCourse() {
    trackGenerator.levelRoot = gameObject().handle();
    trackGenerator.GenStartLevel(GameRes::GetLevel(Level_type::Normal));
    platform::Handle<AllyRunner> runner;
    CrowdController* crowd = platform::Scene::FindObjectOfType<CrowdController>();
    if (Controller* first = crowd ? crowd->mainChar.get() : nullptr)
        if (auto* r = first->gameObject().GetComponent<AllyRunner>()) runner = r->handle<AllyRunner>();
    // A missing runner is only logged: the course is still laid, with an empty handle.
    if (!runner) platform::Debug::LogWarning("LevelController: no runner template for the course's gates");
    const LaidCourse course = LayCourse(trackGenerator.currentLevel, gameObject(), runner);
    mapLength = course.length;
    // The previous course is gone by the end of this frame: the generator and
    // the crowd keep this one's path only.
    trackGenerator.splineComputers = {course.path->handle<platform::SplineComputer>()};
    if (CrowdMovement* movement = crowdMovement()) movement->spline = course.path->handle<platform::SplineComputer>();
    return course.end->handle<BattleTrigger>();
}

void LevelController::GenerateLevel() {
    mapLength = 0;
    // Removed at the end of the frame: the previous battle still exists for the rest of this step.
    const std::vector<platform::GameObject*> children = gameObject().children();
    // The children were listed before the new course and battle join the same object, so those are
    // not destroyed with the old ones.
    for (auto it = children.rbegin(); it != children.rend(); ++it) platform::GameObject::Destroy(*it);

    // Emptied at once, so that without a template callers get null and not the outgoing battle.
    currentBattleController_.reset();
    const bool run = Constant::IsRunLevel();
    platform::Handle<BattleTrigger> courseEnd;
    if (run)
        courseEnd = layRunCourse();
    else if (CrowdMovement* movement = crowdMovement())
        movement->spline.reset();
    BattleController* templ = battleController.get();
    if (!templ) {
        platform::Debug::LogError("LevelController: no battle template; the level has no battle");
    } else {
        // A battle level's battle stands at the origin; a run level's past the course.
        platform::Vector3 at{};
        if (run) {
            const platform::GameObject* anchor = templ->allyAnchor.get();
            // The anchor's local z is taken off so that the grid, not the battle's root, keeps the
            // gap: a course of 100 with an anchor at -4 puts the root at 100 + 6 + 4 = 110, and an
            // anchor directly under it at 106.
            at.z = mapLength + kGridPastCourseEnd - (anchor ? anchor->transform().localPosition().z : 0);
        }
        if (auto* battle = platform::GameObject::Instantiate(templ, at, platform::Quaternion::identity(), &gameObject())) {
            // Stored before Initialize, so code called from there can already ask for the current
            // battle.
            currentBattleController_ = battle->handle<BattleController>();
            battle->gameObject().SetActive(true);
            battle->Initialize();
            if (BattleTrigger* end = courseEnd.get()) end->battleController = currentBattleController_;
        }
    }
    if (EnvironmentController::Instance) EnvironmentController::Instance->DisplayElements(0, mapLength);
}

}  // namespace Tovu
