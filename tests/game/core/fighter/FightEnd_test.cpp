// The end of a fight reached from inside the fight's own walks: a killing hit
// in an animation event or in a projectile's flight step ends the battle,
// whose finish walks the winners' list while the engine is still walking its
// animators and updates.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/core/fighter/AIAction.h"
#include "game/core/fighter/AIAnimator.h"
#include "game/core/fighter/AICharacter.h"
#include "game/core/fighter/AllyCharacter.h"
#include "game/core/fighter/DamageDisplayManager.h"
#include "game/core/fighter/Range.h"
#include "game/core/fighter/SimpleProjectile.h"
#include "host/Host.h"
#include "host/LogCapture.h"
#include "platform/Scene.h"
#include "platform/world/Animator.h"
#include "platform/world/NavMesh.h"
#include "support/FightScene.h"
#include "support/Fixture.h"

namespace {

using platform::GameObject;
using platform::Vector3;
using Tovu::AICharacter;

// An action that, on its way out, finishes itself and queues a follower: what
// a careless action could do while its fighter empties the queue.
struct MeddlingAction : Tovu::AIAction {
    explicit MeddlingAction(AICharacter* c, int* exits) : Tovu::AIAction(c), fighter(c), exits(exits) {}
    AICharacter* fighter;
    int* exits;
    void OnActionEnter() override {}
    void UpdatePhysic(float) override {}
    void UpdateLogic(float) override {}
    void ExitAction() override {
        ++*exits;
        fighter->FinishAction();
        fighter->AddAction(std::make_shared<MeddlingAction>(fighter, exits));
    }
    void OnPause() override {}
    void OnResume() override {}
};

class FightEndTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene.build();
        host::Engine::step();
        testsupport::setFighting(true);
        scene.battle->onFinish = [](bool) { testsupport::setFighting(false); };
    }
    AICharacter* still(AICharacter* c) {
        c->stats.attackRange = 0;
        c->gameObject().GetComponent<platform::NavMeshAgent>()->speed = 0;
        return c;
    }
    int numbers() const {
        int n = 0;
        for (auto& h : Tovu::DamageDisplayManager::Instance()->container) n += h && h->isActive;
        return n;
    }
    testsupport::FightScene scene;
};

TEST_F(FightEndTest, AKillingHitInAnAnimationEventEndsTheBattleOnceAndLeavesEveryWalkSound) {
    // Three swordsmen at the same reach of one enemy strike in the same animator step.
    AICharacter* enemy = still(scene.add("EnemyMelee01", {0, 0, 44}));
    std::vector<AICharacter*> allies;
    for (const Vector3& at : {Vector3{-2, 0, 44}, Vector3{2, 0, 44}, Vector3{0, 0, 42}}) {
        allies.push_back(scene.add("Melee01", at));
        allies.back()->gameObject().GetComponent<platform::NavMeshAgent>()->speed = 0;
    }
    int exits = 0;
    for (AICharacter* a : allies) a->AddAction(std::make_shared<MeddlingAction>(a, &exits));
    enemy->stats.currentHealth = 1;
    int celebrated = 0;
    scene.battle->onCelebrate = [&](AICharacter&) { ++celebrated; };
    scene.activateAll();
    ASSERT_TRUE(host::Engine::runUntil([&] { return scene.battle->finishes > 0; }, 5));
    EXPECT_EQ(scene.battle->finishes, 1);
    EXPECT_TRUE(scene.battle->allyWon);
    EXPECT_FLOAT_EQ(scene.battle->enemyDamage, 6);  // the killing hit alone
    EXPECT_EQ(numbers(), 1);
    EXPECT_EQ(celebrated, 3);
    EXPECT_EQ(exits, 3);  // each queue was ended once and emptied
    for (AICharacter* a : allies) EXPECT_TRUE(a->queueAction.empty());
    host::Engine::runFor(1);
    EXPECT_EQ(scene.battle->finishes, 1);
    for (AICharacter* a : allies) {
        EXPECT_EQ(a->animatorHandle->animator()->GetCurrentAnimatorStateInfo(1).name, "Victory");
        EXPECT_FALSE(a->aiAnimator->target);
    }
}

TEST_F(FightEndTest, AKillingShotInAProjectileStepEndsTheBattleAndTheShotsStillFlyingHitNothing) {
    AICharacter* enemy = still(scene.add("EnemyMelee01", {0, 0, 48}));
    // Two archers the same distance away fire together; a third further back.
    std::vector<AICharacter*> archers;
    for (const Vector3& at : {Vector3{-4, 0, 42}, Vector3{4, 0, 42}, Vector3{0, 0, 39.5f}})
        archers.push_back(still(scene.add("Ranger01", at)));
    enemy->stats.currentHealth = 1;
    scene.activateAll();
    for (AICharacter* a : archers) {
        a->aiAnimator->UpdateTarget(enemy);
        a->aiAnimator->TriggerSkill();
    }
    ASSERT_EQ(platform::Scene::FindObjectsOfType<Tovu::SimpleProjectile>().size(), 3u);
    ASSERT_TRUE(host::Engine::runUntil([&] { return scene.battle->finishes > 0; }, 1));
    EXPECT_EQ(scene.battle->finishes, 1);
    EXPECT_FLOAT_EQ(scene.battle->enemyDamage, 14);
    host::Engine::step();
    // The spent arrow waits for its removal; those still flying are gone unspent.
    int flying = 0;
    for (auto* p : platform::Scene::FindObjectsOfType<Tovu::SimpleProjectile>()) flying += p->isActive;
    EXPECT_EQ(flying, 0);
    host::Engine::runFor(2.1);
    EXPECT_TRUE(platform::Scene::FindObjectsOfType<Tovu::SimpleProjectile>().empty());
    EXPECT_FLOAT_EQ(scene.battle->enemyDamage, 14);
    EXPECT_EQ(numbers(), 0);
}

// A whole fight of four against four on the shipped templates runs to its end:
// one side empties, the battle finishes once, the lists hold only survivors.
TEST_F(FightEndTest, AFullFightRunsToOneFinishWithOnlyLiveFightersInTheLists) {
    const auto& arena = testsupport::shippedData().arena;
    const char* allies[] = {"Melee03", "Ranger03", "Melee07", "Ranger06"};
    const char* enemies[] = {"EnemyMelee01", "EnemyRanger01", "EnemyMelee02", "EnemyRanger02"};
    for (int i = 0; i < 4; ++i) {
        scene.add(allies[i], arena.gridAlly[std::size_t(i)]);
        scene.add(enemies[i], arena.gridEnemy[std::size_t(i + 5)]);
    }
    scene.activateAll();
    ASSERT_TRUE(host::Engine::runUntil([&] { return scene.battle->finishes > 0; }, 120));
    EXPECT_EQ(scene.battle->finishes, 1);
    EXPECT_TRUE(scene.battle->allyWon);
    EXPECT_TRUE(scene.battle->enemyCrowd.empty());
    EXPECT_FALSE(scene.battle->allyFighter.empty());
    for (AICharacter* a : scene.battle->allyFighter) EXPECT_FALSE(a->isDestroyed());
    host::Engine::runFor(3);
    EXPECT_EQ(scene.battle->finishes, 1);
    // Every state, parameter, event and clip the fight asked for exists.
    std::vector<std::string> complaints;
    for (const auto& line : host::LogCapture::lines())
        if (line.type != platform::LogType::Log) complaints.push_back(line.text);
    EXPECT_EQ(complaints, std::vector<std::string>{});
}

}  // namespace
