#include "game/core/fighter/AICharacter.h"

#include "game/core/battle/BattleController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/core/fighter/AIAction.h"
#include "game/core/fighter/AIAnimator.h"
#include "game/core/fighter/AllyCharacter.h"
#include "game/core/fighter/Core.h"
#include "game/core/fighter/DamageDisplayManager.h"
#include "game/core/fighter/EnemyCharacter.h"
#include "game/core/fighter/SimpleProjectile.h"
#include "game/core/fighter/SpriteBar.h"
#include "host/Host.h"
#include "platform/Scene.h"
#include "platform/world/Animator.h"
#include "platform/world/NavMesh.h"
#include "platform/world/Pool.h"
#include "support/FightScene.h"
#include "support/Fixture.h"

namespace {

using platform::GameObject;
using platform::Vector3;
using Tovu::AICharacter;
using Tovu::DamageInfo;

// The arena's first ally tile and the tile of the enemy grid straight ahead.
const Vector3 kAllyTile{-4, 0, 36};
const Vector3 kEnemyTile{-4, 0, 48};

class FighterTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene.build();
        host::Engine::step();
        testsupport::setFighting(true);
    }
    // Hits on the target, read from the side it reports to.
    float damageTo(const AICharacter* c) const {
        return dynamic_cast<const Tovu::AllyCharacter*>(c) ? scene.battle->allyDamage : scene.battle->enemyDamage;
    }
    std::vector<std::string> oneShots() const {
        std::vector<std::string> out;
        for (auto& r : scene.sound->records().entries()) out.push_back(r.clip);
        return out;
    }
    static int countNamed(const std::string& name) {
        int n = 0;
        for (GameObject* o : platform::Scene::objects())
            if (o->name() == name && o->activeInHierarchy()) ++n;
        return n;
    }
    // The damage numbers showing now, as their text.
    static std::vector<std::string> numbersShowing() {
        std::vector<std::string> out;
        for (auto& h : Tovu::DamageDisplayManager::Instance()->container)
            if (h && h->isActive) out.push_back(h->text->text);
        return out;
    }
    // The fighter takes hits but neither walks nor strikes.
    static void standStill(AICharacter* c) {
        c->stats.attackRange = 0;
        c->gameObject().GetComponent<platform::NavMeshAgent>()->speed = 0;
    }
    testsupport::FightScene scene;
};

TEST_F(FighterTest, AMeleeFighterWalksToItsOpponentAndHitsItThroughItsAnimationEvent) {
    AICharacter* ally = scene.add("Melee01", kAllyTile);
    AICharacter* enemy = scene.add("EnemyMelee01", kEnemyTile);
    ASSERT_TRUE(ally && enemy);
    standStill(enemy);
    scene.activateAll();
    ASSERT_TRUE(host::Engine::runUntil([&] { return scene.battle->enemyDamage > 0; }, 10));
    // It walked into reach, then the first move's event dealt 18 over the three slashes.
    EXPECT_LE(Vector3::Distance(ally->transform().position(), enemy->transform().position()),
              ally->stats.attackRange);
    EXPECT_FLOAT_EQ(scene.battle->enemyDamage, 6);
    EXPECT_FLOAT_EQ(enemy->stats.currentHealth, 114);
    EXPECT_EQ(numbersShowing(), std::vector<std::string>{"6"});
    EXPECT_EQ(countNamed("SlashFX_1(Clone)"), 1);
    host::Engine::step();
    EXPECT_EQ(oneShots(), std::vector<std::string>{"sword_swing"});
    // The moves go on in turn: the second hit comes from the second move.
    auto* anim = ally->aiAnimator.get();
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->indexSkill, 1);
    ASSERT_TRUE(host::Engine::runUntil([&] { return scene.battle->enemyDamage > 6; }, 3));
    EXPECT_EQ(anim->indexSkill, 2);
    EXPECT_EQ(countNamed("SlashFX_2(Clone)"), 1);
}

TEST_F(FighterTest, ARangedFighterFiresAProjectileThatFliesToItsTargetAndDealsTheDamage) {
    AICharacter* ally = scene.add("Ranger01", kAllyTile);
    AICharacter* enemy = scene.add("EnemyMelee01", kAllyTile + Vector3{0, 0, 8});
    ASSERT_TRUE(ally && enemy);
    standStill(enemy);
    scene.activateAll();
    ASSERT_TRUE(host::Engine::runUntil([] { return countNamed("Arrow(Clone)") > 0; }, 5));
    auto shots = platform::Scene::FindObjectsOfType<Tovu::SimpleProjectile>();
    ASSERT_EQ(shots.size(), 1u);
    auto arrow = shots.front()->handle<Tovu::SimpleProjectile>();
    EXPECT_FLOAT_EQ(scene.battle->enemyDamage, 0);  // still in flight
    ASSERT_TRUE(host::Engine::runUntil([&] { return scene.battle->enemyDamage > 0; }, 1));
    EXPECT_FLOAT_EQ(scene.battle->enemyDamage, 14);
    EXPECT_FLOAT_EQ(enemy->stats.currentHealth, 106);
    EXPECT_EQ(oneShots(), (std::vector<std::string>{"bow_shot"}));
    host::Engine::step();
    EXPECT_EQ(oneShots(), (std::vector<std::string>{"bow_shot", "arrow_hit"}));
    // The spent arrow shows its impact instead of itself and goes 2 s later.
    ASSERT_TRUE(arrow);
    EXPECT_FALSE(arrow->isActive);
    EXPECT_FALSE(arrow->display->activeSelf());
    EXPECT_TRUE(arrow->impact->activeSelf());
    host::Engine::runFor(1.9);
    EXPECT_TRUE(arrow);
    host::Engine::runFor(0.2);
    EXPECT_FALSE(arrow);
}

TEST_F(FighterTest, AKillingHitTakesTheFighterOutThroughTheFxPoolAndTheWinnersCelebrate) {
    AICharacter* ally = scene.add("Melee01", kAllyTile);
    AICharacter* enemy = scene.add("EnemyMelee01", kAllyTile + Vector3{0, 0, 2});
    ASSERT_TRUE(ally && enemy);
    scene.activateAll();
    host::Engine::step();
    enemy->stats.currentHealth = 10;
    const Vector3 at = enemy->transform().position();
    auto handle = enemy->handle<AICharacter>();
    DamageInfo hit;
    hit.damage = 50;
    enemy->OnTakeDamage(hit);
    // The killing hit still shows its number, and reports the whole 50.
    EXPECT_EQ(numbersShowing(), std::vector<std::string>{"50"});
    EXPECT_FLOAT_EQ(scene.battle->enemyDamage, 50);
    EXPECT_FALSE(handle);
    EXPECT_EQ(scene.battle->finishes, 1);
    EXPECT_TRUE(scene.battle->allyWon);
    platform::Pool* fx = platform::PoolManager::Get("FX");
    ASSERT_NE(fx, nullptr);
    ASSERT_EQ(fx->CountSpawned(), 1);
    GameObject* fire = nullptr;
    for (GameObject* o : platform::Scene::objects())
        if (fx->IsSpawned(o)) fire = o;
    ASSERT_NE(fire, nullptr);
    EXPECT_NEAR(Vector3::Distance(fire->transform().position(), at + Vector3{0, 1, 0}), 0, 1e-4f);
    // The winner strikes its pose and stops moving.
    host::Engine::runFor(0.3);
    EXPECT_EQ(ally->animatorHandle->animator()->GetCurrentAnimatorStateInfo(1).name, "Victory");
    EXPECT_FALSE(ally->core->gameObject().activeSelf());
    host::Engine::runFor(1.3);
    EXPECT_EQ(fx->CountSpawned(), 0);
}

// Hits of several sizes: the number shows the damage truncated toward zero and
// the bar the share of health left, empty at or below zero.
TEST_F(FighterTest, TheHealthBarAndTheDamageNumberFollowEachHit) {
    AICharacter* enemy = scene.add("EnemyMelee01", kEnemyTile);
    AICharacter* ally = scene.add("Melee01", kAllyTile);
    ASSERT_TRUE(enemy && ally);
    enemy->stats.attackRange = 0;
    ally->stats.attackRange = 0;
    auto* bar = enemy->spriteBar.get();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->gameObject().activeSelf());  // hidden until the fight
    scene.activateAll();
    EXPECT_TRUE(bar->gameObject().activeSelf());
    struct Case {
        float damage;
        const char* text;
        float fill;
    };
    const Case cases[] = {{12.9f, "12", (120 - 12.9f) / 120}, {0.4f, "0", (120 - 13.3f) / 120}, {46.7f, "46", 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DamageInfo hit;
        hit.damage = c.damage;
        enemy->OnTakeDamage(hit);
        EXPECT_NEAR(bar->fillbar->transform().localScale().x, c.fill, 1e-5f);
        ASSERT_FALSE(numbersShowing().empty());
        EXPECT_EQ(numbersShowing().back(), c.text);
    }
    // The number in the enemy's colour, 5 above it; it rises 3 in its second and goes.
    Tovu::DamageDisplay* last = nullptr;
    for (auto& h : Tovu::DamageDisplayManager::Instance()->container)
        if (h && h->isActive) last = h.get();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->text->color, (platform::Color{1, 0.3f, 0.3f, 1}));
    const float y0 = last->transform().position().y;
    EXPECT_NEAR(y0, enemy->transform().position().y + 5, 1e-4f);
    host::Engine::runFor(59.5 / 60);
    EXPECT_TRUE(last->isActive);
    host::Engine::step();
    EXPECT_FALSE(last->isActive);
    EXPECT_NEAR(last->transform().position().y - y0, 3, 0.06f);
    // An ally's number is blue; the killing hit draws the bar empty, then hides it.
    DamageInfo big;
    big.damage = 500;
    // (Read through pointers: the fighter's handles go with it, its memory at the frame's end.)
    GameObject* allyBar = &ally->spriteBar->gameObject();
    GameObject* allyFill = ally->spriteBar->fillbar.get();
    ally->OnTakeDamage(big);
    EXPECT_EQ(allyFill->transform().localScale().x, 0);
    EXPECT_FALSE(allyBar->activeSelf());
    Tovu::DamageDisplay* blue = nullptr;
    for (auto& h : Tovu::DamageDisplayManager::Instance()->container)
        if (h && h->isActive) blue = h.get();
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(blue->text->color, (platform::Color{0.3f, 0.7f, 1, 1}));
    // A hit on the dead is ignored: no number, no report.
    const float reported = scene.battle->allyDamage;
    ally->OnTakeDamage(big);
    EXPECT_FLOAT_EQ(scene.battle->allyDamage, reported);
}

TEST_F(FighterTest, SixteenNumbersAtOnceGrowThePoolByOneForGood) {
    auto* manager = Tovu::DamageDisplayManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->container.size(), 15u);
    for (int i = 0; i < 16; ++i) manager->Add(std::to_string(i), {}, {});
    EXPECT_EQ(manager->container.size(), 16u);
    host::Engine::runFor(1.1);
    for (int i = 0; i < 16; ++i) manager->Add(std::to_string(i), {}, {});
    EXPECT_EQ(manager->container.size(), 16u);
}

// The nearest opponent strictly inside 100 units, the earliest on a tie.
TEST_F(FighterTest, TheClosestTargetIsTheNearestWithinTheSearchRadiusAndTheEarliestOnATie) {
    AICharacter* ally = scene.add("Melee01", {0, 0, 0});
    struct Case {
        std::vector<Vector3> enemies;
        int expected;  // index into enemies, or -1
    };
    const Case cases[] = {
        {{{0, 0, 30}, {0, 0, 20}, {0, 0, 40}}, 1},
        {{{0, 0, 20}, {20, 0, 0}}, 0},
        {{{20, 0, 0}, {0, 0, 20}}, 0},
        {{{0, 0, 100}}, -1},
        {{{0, 0, 99.9f}, {0, 0, 100}}, 0},
    };
    for (const Case& c : cases) {
        for (auto* e : std::vector<AICharacter*>(scene.battle->enemyCrowd)) GameObject::Destroy(&e->gameObject());
        scene.battle->enemyCrowd.clear();
        host::Engine::step();
        std::vector<AICharacter*> made;
        for (const Vector3& p : c.enemies) made.push_back(scene.add("EnemyMelee01", p));
        AICharacter* got = ally->GetClosestTarget();
        EXPECT_EQ(got, c.expected < 0 ? nullptr : made[std::size_t(c.expected)]);
    }
}

// Searches share the battle's positions of each list: whatever happens
// between two searches of one frame shows in the second, as if every
// opponent were measured again.
TEST_F(FighterTest, TheClosestTargetFollowsEveryChangeBetweenSearchesOfOneFrame) {
    struct Case {
        const char* name;
        // Done between the searches; `near` starts nearest (3 ahead), `far` 6 ahead.
        std::function<void(AICharacter& self, AICharacter& near, AICharacter& far)> change;
        bool farWins;
    };
    const Case cases[] = {
        {"nothing", [](AICharacter&, AICharacter&, AICharacter&) {}, false},
        {"the near one moves away",
         [](AICharacter&, AICharacter& near, AICharacter&) {
             near.transform().setPosition(near.transform().position() + Vector3{0, 0, 10});
         },
         true},
        {"the near one turns, then moves away",
         [](AICharacter&, AICharacter& near, AICharacter&) {
             const Vector3 away = near.transform().localPosition() + Vector3{0, 0, 10};
             near.HandleLookTarget({1, 0, 0}, 1);
             near.transform().setLocalPosition(away);  // nothing reads the turned transform in between
         },
         true},
        {"the searcher turns toward the far one", [](AICharacter& self, AICharacter&,
                                                     AICharacter&) { self.HandleLookTarget({1, 0, 1}, 1); },
         false},
        {"the far one steps in front",
         [](AICharacter&, AICharacter&, AICharacter& far) { far.transform().setPosition(kAllyTile + Vector3{0, 0, 1}); },
         true},
        {"the near one leaves the list",
         [&](AICharacter&, AICharacter& near, AICharacter&) {
             auto& list = scene.battle->enemyCrowd;
             list.erase(std::find(list.begin(), list.end(), &near));
         },
         true},
        {"the near one is destroyed", [](AICharacter&, AICharacter& near,
                                         AICharacter&) { GameObject::Destroy(&near.gameObject()); },
         true},
        // Hung below another fighter, the opponents swing round with its turn.
        {"the opponents' holder turns",
         [&](AICharacter& self, AICharacter& near, AICharacter& far) {
             AICharacter* holder = scene.add("Melee01", kAllyTile + Vector3{0, 0, 5});
             near.transform().SetParent(&holder->transform(), false);
             far.transform().SetParent(&holder->transform(), false);
             near.transform().setLocalPosition({0, 0, -2});
             far.transform().setLocalPosition({3, 0, 0});
             EXPECT_EQ(self.GetClosestTarget(), &near);
             holder->HandleLookTarget({0, 0, -1}, 1);  // near swings to 7 ahead, far stays at 5.8
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto* e : std::vector<AICharacter*>(scene.battle->enemyCrowd)) GameObject::Destroy(&e->gameObject());
        for (auto* a : std::vector<AICharacter*>(scene.battle->allyFighter)) GameObject::Destroy(&a->gameObject());
        scene.battle->enemyCrowd.clear();
        scene.battle->allyFighter.clear();
        host::Engine::step();
        AICharacter* self = scene.add("Melee01", kAllyTile);
        AICharacter* near = scene.add("EnemyMelee01", kAllyTile + Vector3{0, 0, 3});
        AICharacter* far = scene.add("EnemyMelee01", kAllyTile + Vector3{0, 0, 6});
        ASSERT_EQ(self->GetClosestTarget(), near);
        c.change(*self, *near, *far);
        EXPECT_EQ(self->GetClosestTarget(), c.farWins ? far : near);
    }
}

// In reach at the start: the first frame switches to the attack state, the
// second starts the first move (the cool-down ran down while chasing), and the
// next move follows one attack period later.
TEST_F(FighterTest, TheFirstAttackFollowsTheSwitchToAttackAndTheNextComesOnePeriodLater) {
    AICharacter* ally = scene.add("Melee01", {0, 0, 40});
    AICharacter* enemy = scene.add("EnemyMelee01", {0, 0, 42});
    standStill(enemy);
    ally->gameObject().GetComponent<platform::NavMeshAgent>()->speed = 0;
    scene.activateAll();
    platform::Animator* animator = ally->animatorHandle->animator();
    auto attacking = [&] {
        const std::string next = animator->GetNextAnimatorStateInfo(1).name;
        return next.empty() ? animator->GetCurrentAnimatorStateInfo(1).name : next;
    };
    host::Engine::step();
    EXPECT_EQ(ally->currentState, ally->attackState.get());
    EXPECT_EQ(ally->aiAnimator->indexSkill, 0);
    host::Engine::step();
    EXPECT_EQ(ally->aiAnimator->indexSkill, 1);
    EXPECT_EQ(attacking(), "Attack1");
    host::Engine::runFor(59.5 / 60);
    EXPECT_EQ(ally->aiAnimator->indexSkill, 1);
    host::Engine::step();
    EXPECT_EQ(ally->aiAnimator->indexSkill, 2);
    // Out of reach again: back to the chase, which keeps its target.
    enemy->transform().setPosition({0, 0, 50});
    host::Engine::step();
    EXPECT_EQ(ally->currentState, ally->chaseState.get());
    AICharacter* nearer = scene.add("EnemyMelee01", {0, 0, 45});
    nearer->Active();
    standStill(nearer);
    host::Engine::step();
    EXPECT_EQ(ally->chaseState->target.get(), enemy);
}

// Scripted steps: only the head runs, each is entered as it reaches the head.
TEST_F(FighterTest, TheActionQueueRunsItsHeadAndEntersEachActionAsItComesUp) {
    struct Step : Tovu::AIAction {
        Step(std::string n, std::vector<std::string>& j) : name(std::move(n)), journal(&j) {}
        std::string name;
        std::vector<std::string>* journal;
        void OnActionEnter() override { journal->push_back(name + ".enter"); }
        void UpdatePhysic(float) override { journal->push_back(name + ".physic"); }
        void UpdateLogic(float) override { journal->push_back(name + ".logic"); }
        void ExitAction() override { journal->push_back(name + ".exit"); }
        void OnPause() override {}
        void OnResume() override {}
    };
    AICharacter* ally = scene.add("Melee01", kAllyTile);
    standStill(ally);
    std::vector<std::string> journal;
    ally->AddAction(std::make_shared<Step>("a", journal));
    ally->AddAction(std::make_shared<Step>("b", journal));
    EXPECT_EQ(journal, (std::vector<std::string>{"a.enter"}));
    host::Engine::step();  // not active yet: nothing runs
    EXPECT_EQ(journal.size(), 1u);
    ally->Active();
    journal.clear();
    host::Engine::step();
    EXPECT_NE(std::find(journal.begin(), journal.end(), "a.logic"), journal.end());
    EXPECT_EQ(std::find(journal.begin(), journal.end(), "b.logic"), journal.end());
    journal.clear();
    ally->FinishAction();
    EXPECT_EQ(journal, (std::vector<std::string>{"b.enter"}));
    // Off FIGHT the per-frame step stops; the physics step goes on while active.
    testsupport::setFighting(false);
    journal.clear();
    host::Engine::step();
    EXPECT_EQ(std::find(journal.begin(), journal.end(), "b.logic"), journal.end());
    EXPECT_NE(std::find(journal.begin(), journal.end(), "b.physic"), journal.end());
    // Pause holds the model and the core; Resume lets them go.
    ally->Pause();
    EXPECT_EQ(ally->animatorHandle->animator()->speed, 0);
    EXPECT_TRUE(ally->core->pause);
    ally->Resume();
    EXPECT_EQ(ally->animatorHandle->animator()->speed, 1);
    EXPECT_FALSE(ally->core->pause);
    // The victory pose ends the head and empties the queue.
    journal.clear();
    ally->Celebration();
    EXPECT_EQ(journal, (std::vector<std::string>{"b.exit"}));
    EXPECT_TRUE(ally->queueAction.empty());
}

// Prepared for the game's battle controller, a fighter reads its lists; one
// that died this frame and is still listed is never chosen.
TEST_F(FighterTest, AFighterOfTheBattleControllerReadsItsListsAndSkipsTheDead) {
    auto* bc = GameObject::Create("BattleController")->AddComponent<Tovu::BattleController>();
    auto spawn = [&](const char* id, const Vector3& at) {
        AICharacter* c = scene.library->Spawn(id, at, platform::Quaternion::identity());
        c->Initialize();
        c->PrepareBattle(bc);
        return c;
    };
    AICharacter* ally = spawn("Melee01", kAllyTile);
    AICharacter* far = spawn("EnemyMelee01", kEnemyTile + Vector3{0, 0, 4});
    AICharacter* near = spawn("EnemyRanger01", kEnemyTile);
    bc->allyFighter = {ally};
    bc->enemyCrowd = {far, near};
    EXPECT_EQ(ally->gameObject().parent(), &bc->gameObject());
    EXPECT_EQ(ally->battleController()->BattleComponent(), bc);
    EXPECT_EQ(ally->GetTargets(), (std::vector<AICharacter*>{far, near}));
    EXPECT_EQ(ally->GetClosestTarget(), near);
    EXPECT_EQ(near->GetTargets(), std::vector<AICharacter*>{ally});
    GameObject::Destroy(&near->gameObject());
    EXPECT_EQ(ally->GetClosestTarget(), far);
}

// The arena is small enough that no fighter is ever out of reach: from every
// tile of either grid, every tile of the other side lies inside the radius.
TEST_F(FighterTest, EveryFighterOnTheArenaFindsAnOpponentFromAnyTile) {
    const Tovu::BattleArena& arena = testsupport::shippedData().arena;
    AICharacter* probe = scene.add("Melee01", {});
    AICharacter* enemyProbe = scene.add("EnemyMelee01", {});
    for (const Vector3& a : arena.gridAlly)
        for (const Vector3& e : arena.gridEnemy) {
            probe->transform().setPosition(a);
            enemyProbe->transform().setPosition(e);
            ASSERT_EQ(probe->GetClosestTarget(), enemyProbe);
            ASSERT_EQ(enemyProbe->GetClosestTarget(), probe);
        }
}

}  // namespace
