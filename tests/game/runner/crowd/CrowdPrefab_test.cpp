/*
 * Checks that the prefab builders produce a crowd that works with the shipped fighter library,
 * without a hand-made course. Each test first builds the library, because the crowd and the
 * spawner both take their fighters from it. The crowd tests then build the crowd with a fighter's
 * name, step the engine once, and call Initialize before PrepareLevel. The spawner test needs no
 * crowd: it fills in the component's fields and lets one engine step place the runner.
 */
#include "game/runner/crowd/CrowdPrefab.h"

#include <gtest/gtest.h>

#include "game/core/camera/CameraRigPrefab.h"
#include "game/core/fighter/AICharacter.h"
#include "game/core/fighter/FighterPrefabs.h"
#include "host/Input.h"
#include "platform/world/Animator.h"
#include "game/core/flow/GameManager.h"
#include "game/runner/crowd/CrowdController.h"
#include "game/runner/crowd/CrowdMovement.h"
#include "game/runner/runner/AllyRunner.h"
#include "game/runner/runner/WeaponItem.h"
#include "host/Host.h"
#include "host/LogCapture.h"
#include "support/FightScene.h"
#include "support/Fixture.h"
#include "support/MathChecks.h"

namespace {

using platform::GameObject;
using Tovu::CrowdController;

class CrowdPrefabTest : public EngineTest {};

// The shipped crowd: initialised at game start and prepared at a level, with
// the library's first runner, in the battle-first flow (MENU) too.
TEST_F(CrowdPrefabTest, TheCrowdPreparesALevelWithTheLibrarysRunner) {
    GameObject* lib = Tovu::BuildFighterPrefabs(testsupport::shippedData());
    GameObject* root = Tovu::BuildCrowd(*lib->GetComponent<Tovu::FighterPrefabs>(), "Melee01");
    host::Engine::step();
    auto* crowd = root->GetComponent<CrowdController>();
    crowd->Initialize();
    EXPECT_EQ(crowd->crowdMovement.get(), root->GetComponent<Tovu::CrowdMovement>());
    EXPECT_TRUE(crowd->crowdMovement->isLoopAudio);
    crowd->PrepareLevel();
    crowd->PrepareLevel();  // a second level replaces the first runner
    // This step lets the replaced runner be freed, so the single member and the holder's single
    // child are counted after the first runner has gone.
    host::Engine::step();
    const auto members = crowd->Members();
    ASSERT_EQ(members.size(), 1u);
    EXPECT_TRUE(members[0]->collected);
    EXPECT_EQ(members[0]->gameObject().name(), "Melee01(Clone)");
    EXPECT_EQ(members[0]->transform().parent(), &crowd->holder->transform());
    EXPECT_EQ(crowd->holder->children().size(), 1u);
    EXPECT_TRUE(crowd->current);
    // The test never sets the state, so this shows that preparing a level does not itself start a
    // run.
    EXPECT_EQ(Tovu::GameManager::GameState, Tovu::GameState::MENU);
    EXPECT_FALSE(crowd->centerChar) << "no anchors outside the run";
}

// On a run, the first held frame sets the members' run animation value and
// the camera follows the crowd.
TEST_F(CrowdPrefabTest, ARunAnimatesTheLibrarysRunnerAndTheCameraFollows) {
    GameObject* rig = Tovu::BuildCameraRig();
    GameObject* lib = Tovu::BuildFighterPrefabs(testsupport::shippedData());
    GameObject* root = Tovu::BuildCrowd(*lib->GetComponent<Tovu::FighterPrefabs>(), "Melee01");
    host::Engine::step();
    auto* crowd = root->GetComponent<CrowdController>();
    crowd->Initialize();
    crowd->PrepareLevel();
    // The run starts only once the level is prepared. No frame has passed since, so MoveAmount
    // still reads 0 below.
    Tovu::GameManager::GameState = Tovu::GameState::INGAME;
    auto* animator = crowd->Members().at(0)->gameObject().GetComponentInChildren<platform::Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->GetFloat("MoveAmount"), 0);
    const platform::Vector3 rigAt = rig->transform().position();
    // The press lasts from 0.1 s to 0.5 s of a 1 s run, so the check for 1 is made half a second
    // after release: letting go must not reset the value.
    host::InputScript::down({500, 800}, 0.1);
    host::InputScript::up(0.5);
    host::Engine::runFor(1.0);
    EXPECT_EQ(animator->GetFloat("MoveAmount"), 1);
    EXPECT_GT(rig->transform().position().z, rigAt.z + 5) << "the rig follows the crowd down the road";
}

// A spawner on the course places one free runner from the library: the melee
// or the ranged template as it says, wired as a runner, its placeholder hidden.
TEST_F(CrowdPrefabTest, ASpawnerPlacesOneFreeRunnerOfItsKind) {
    GameObject* lib = Tovu::BuildFighterPrefabs(testsupport::shippedData());
    auto& library = *lib->GetComponent<Tovu::FighterPrefabs>();
    for (bool melee : {true, false}) {
        SCOPED_TRACE(melee ? "melee" : "ranged");
        auto* spot = GameObject::Create("Spawner");
        spot->transform().setPosition({3, 0, 40});
        auto* spawner = spot->AddComponent<Tovu::AllySpawner>();
        // Order matters: the melee template is entry 0 and the ranged one entry 1, and isMelee
        // picks between them.
        spawner->aiCharacters = {library.Fighter("Melee01")->GetComponent<Tovu::AICharacter>()->handle<Tovu::AICharacter>(),
                                 library.Fighter("Ranger01")->GetComponent<Tovu::AICharacter>()->handle<Tovu::AICharacter>()};
        spawner->isMelee = melee;
        // Created as a child of the spot before the step, the cube is child 0, which leaves child
        // 1 for the placed runner.
        spawner->cubeTest = GameObject::Create("Cube", spot)->handle();
        host::Engine::step();
        // Stops the test here if nothing was placed, as reading children()[1] would then be out of
        // range.
        ASSERT_EQ(spot->children().size(), 2u);
        GameObject* placed = spot->children()[1];
        EXPECT_EQ(placed->name(), melee ? "Melee01(Clone)" : "Ranger01(Clone)");
        EXPECT_TRUE(testsupport::nearPoint(placed->transform().position(), {3, 0, 40}, 1e-4f));
        auto* runner = placed->GetComponent<Tovu::AllyRunner>();
        ASSERT_NE(runner, nullptr);
        EXPECT_TRUE(runner->hasInit);
        // A placed runner is initialised yet belongs to no crowd.
        EXPECT_FALSE(runner->collected);
        EXPECT_FALSE(spawner->cubeTest->activeSelf());
    }
}

// A name the library lacks must show up in the log, and PrepareLevel must still return normally,
// leaving the crowd with zero members.
TEST_F(CrowdPrefabTest, AnUnknownFirstRunnerIsLoggedAndNoLevelIsPrepared) {
    GameObject* lib = Tovu::BuildFighterPrefabs(testsupport::shippedData());
    GameObject* root = Tovu::BuildCrowd(*lib->GetComponent<Tovu::FighterPrefabs>(), "NoSuchFighter");
    host::Engine::step();
    auto* crowd = root->GetComponent<CrowdController>();
    crowd->Initialize();
    crowd->PrepareLevel();
    EXPECT_TRUE(host::LogCapture::contains("NoSuchFighter"));
    EXPECT_EQ(crowd->Count(), 0);
}

}  // namespace
