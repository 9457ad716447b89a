/*
 * Runs the road enemies in the real frame loop. Each test builds an enemy with its wake-up volume,
 * lets a frame pass, places runners by the volume and steps a few frames so that contact can wake
 * the enemy. It then reads the target, the state, and the counts of effects and blast clones left
 * in the scene. Objects expected to vanish are watched through handles taken beforehand, because a
 * raw pointer would dangle once its object is destroyed. The last two tests cover the spawner that
 * creates an enemy from a template and the bomb thrown from an animation event.
 */
#include "game/runner/enemies/EnemyRoad.h"

#include <gtest/gtest.h>

#include "game/runner/CourseFixture.h"
#include "game/runner/crowd/CrowdController.h"
#include "platform/Time.h"
#include "platform/Scene.h"
#include "platform/world/Collider.h"
#include "platform/world/ParticleSystem.h"
#include "platform/world/Renderer.h"
#include "support/MathChecks.h"

namespace {

using platform::GameObject;
using platform::Vector3;
using Tovu::AllyRunner;

class RoadEnemyTest : public coursetest::CourseTest {
protected:
    // An enemy with its wake-up volume, on its own layer so that its blast
    // query sees only the runners.
    template <typename T>
    T* enemy(const Vector3& at, float speed, float attackRange) {
        GameObject* o = volume("Enemy", at, {2, 2, 2});
        o->layer = 1;
        auto* e = o->AddComponent<T>();
        e->speed = speed;
        e->attackRange = attackRange;
        // The template is switched off, so a blast that appears in the scene can only be a clone
        // of it. The enemy holds just a handle to it.
        fx = GameObject::Create("Blast");
        fx->SetActive(false);
        e->deathFx = fx->handle();
        return e;
    }
    // Counts by the name an instantiated copy gets, which leaves out the template "Blast" itself.
    // Each comparison adds 0 or 1.
    int blasts() const {
        int n = 0;
        for (auto* o : platform::Scene::objects()) n += o->name() == "Blast(Clone)";
        return n;
    }
    // The blast template of the enemy built last; another call of enemy() replaces it.
    GameObject* fx = nullptr;
};

TEST_F(RoadEnemyTest, OnlyACrowdMemberWakesACreeperAndALaterTouchChangesNothing) {
    auto* creeper = enemy<Tovu::Creeper>({0, 0, 0}, 5, 0.2f);
    creeper->kIncreSpeed = 1;
    auto* paint = GameObject::Create("Body", &creeper->gameObject())->AddComponent<platform::MeshRenderer>();
    creeper->render = paint->handle<platform::Renderer>();
    frames(1);
    // This runner is not in the crowd. It stands nearer to the creeper than the member placed
    // later, so distance cannot be what keeps the creeper asleep.
    auto* free = runner({0, 0, 0.5f}, false);
    frames(3);
    EXPECT_FALSE(creeper->isActive());
    auto* member = runner({0.9f, 0, 0});
    frames(3);
    ASSERT_TRUE(creeper->isActive());
    EXPECT_EQ(creeper->target.get(), member);
    EXPECT_FLOAT_EQ(creeper->explodeRadius, 2);
    // Chasing a runner that runs away: the speed-up persists.
    member->transform().setPosition({0, 0, 200});
    // Both earlier runners are moved far up the road, so the creeper cannot reach its target and
    // explode while its speed is being measured.
    free->transform().setPosition({0, 0, 400});
    const float before = creeper->speed;
    // Placed right on the creeper, so it surely touches it; the target must still be the first
    // member.
    auto* other = runner(creeper->transform().position());
    frames(3);
    EXPECT_EQ(creeper->target.get(), member);
    seconds(1);
    // kIncreSpeed is 1 per second, and 3 frames plus 1 s pass after `before` was read: 1 + 3/60 =
    // 1.05. The tolerance is a little over one frame's gain.
    EXPECT_NEAR(creeper->speed, before + 1 + 3.0f / 60, 0.02f);
    EXPECT_NEAR(creeper->speed, 6, 0.1f);
    // It runs at the runner facing away from it.
    EXPECT_GT(creeper->transform().position().z, 4);
    EXPECT_LT(Vector3::Dot(creeper->transform().forward(), Vector3{0, 0, 1}), -0.99f);
    const platform::Color c = paint->material()->color();
    EXPECT_TRUE(c.r == 1 && c.g == 0 && c.b == 0 && c.a == 1);  // turned red over 1 s
    EXPECT_FALSE(other->isDead);
}

TEST_F(RoadEnemyTest, ACreepersBlastKillsTwoOfTheThreeRunnersNearIt) {
    // With a range of 5 and the runners 0.6 away, the creeper can strike as soon as it wakes,
    // without a chase.
    auto* creeper = enemy<Tovu::Creeper>({0, 0, 0}, 1, 5);
    // The mask holds layer 0 only, which keeps the creeper on layer 1 out of its own blast query.
    creeper->layerTarget = 1 << 0;
    frames(1);
    platform::Handle<AllyRunner> near[] = {runner({0.6f, 0, 0})->handle<AllyRunner>(),
                                           runner({-0.6f, 0, 0})->handle<AllyRunner>(),
                                           runner({0, 0, 0.6f})->handle<AllyRunner>()};
    auto creeperObj = creeper->gameObject().handle();
    frames(4);
    int killed = 0;
    for (auto& r : near) killed += dead(r);
    EXPECT_EQ(killed, 2);
    EXPECT_FALSE(creeperObj);
    EXPECT_EQ(count("explosion"), 1);
    EXPECT_EQ(blasts(), 1);
    seconds(1.1);
    EXPECT_EQ(blasts(), 0);
}

TEST_F(RoadEnemyTest, AZombiePullsOneRunnerOutAndKillsIt04SecondsAfterReachingIt) {
    auto* crowd = GameObject::Create("Crowd")->AddComponent<Tovu::CrowdController>();
    auto* zombie = enemy<Tovu::Zombie>({0, 0, 0}, 10, 0.3f);
    frames(1);
    auto* grabbed = runner({0, 0, 1.2f});
    // The runner is entered in the crowd's list by hand, so that the empty list below proves the
    // zombie took it out.
    crowd->crowd.push_back(grabbed->handle<AllyRunner>());
    auto* second = runner({0, 0, -1.5f});
    frames(3);
    ASSERT_TRUE(zombie->isActive());
    // With its collider off, the zombie cannot be woken again by the second runner.
    EXPECT_FALSE(zombie->gameObject().GetComponent<platform::Collider>()->enabled());
    EXPECT_EQ(zombie->target.get(), grabbed);
    EXPECT_TRUE(grabbed->moveAttack);
    EXPECT_FALSE(grabbed->collected);
    EXPECT_TRUE(crowd->Members().empty());
    EXPECT_TRUE(second->collected);  // it woke once
    // It closes in, then strikes.
    grabbed->transform().setPosition({0, 0, 5});
    ASSERT_TRUE(host::Engine::runUntil([&] { return zombie->state == 1; }, 2));
    const double struck = platform::Time::time();
    auto zombieObj = zombie->gameObject().handle();
    const auto grabbedRunner = grabbed->handle<AllyRunner>(), secondRunner = second->handle<AllyRunner>();
    ASSERT_TRUE(host::Engine::runUntil([&] { return !zombieObj; }, 2));
    // The allowed 0.04 s is a little over two frames of 1/60 s, since both moments are only seen
    // at frame ends.
    EXPECT_NEAR(platform::Time::time() - struck, 0.4, 0.04);
    EXPECT_TRUE(dead(grabbedRunner));
    EXPECT_FALSE(dead(secondRunner));
    frames(2);
    EXPECT_EQ(count("explosion"), 1);
}

TEST_F(RoadEnemyTest, AZombieWhoseRunnerIsGoneStillRunsOutItsAttack) {
    auto* zombie = enemy<Tovu::Zombie>({0, 0, 0}, 10, 3);
    frames(1);
    auto* grabbed = runner({0, 0, 1});
    frames(3);
    ASSERT_TRUE(host::Engine::runUntil([&] { return zombie->state == 1; }, 1));
    // The target disappears in mid-attack. The zombie must still finish and remove itself within
    // 0.5 s, just past the 0.4 s its strike takes.
    GameObject::Destroy(&grabbed->gameObject());
    auto zombieObj = zombie->gameObject().handle();
    seconds(0.5);
    EXPECT_FALSE(zombieObj);
    EXPECT_EQ(count("death"), 0);
}

TEST_F(RoadEnemyTest, TheSpawnerCreatesItsChosenTemplateAndHidesItsMarker) {
    GameObject* spawnerObj = GameObject::Create("Spawner");
    spawnerObj->transform().setPosition({3, 0, 50});
    auto* spawner = spawnerObj->AddComponent<Tovu::EnemySpawner>();
    for (const char* name : {"Creeper", "Zombie"}) {
        GameObject* t = GameObject::Create(name);
        t->transform().setLocalPosition({0, 0, 1});
        t->SetActive(false);
        spawner->enemyOnRoads.push_back(t->handle());
    }
    GameObject* sphere = GameObject::Create("Sphere", spawnerObj);
    spawner->Sphere = sphere->handle();
    // The index picks the second template, Zombie.
    spawner->enemyID = 1;
    frames(1);
    ASSERT_EQ(spawnerObj->children().size(), 2u);
    // The sphere was parented first, so the spawned enemy is child 1. It keeps the template's
    // local offset: (3, 0, 50) plus (0, 0, 1) gives (3, 0, 51).
    EXPECT_EQ(spawnerObj->children()[1]->name(), "Zombie(Clone)");
    EXPECT_TRUE(testsupport::nearPoint(spawnerObj->children()[1]->transform().position(), {3, 0, 51}, 1e-5f));
    EXPECT_FALSE(sphere->activeSelf());
}

TEST_F(RoadEnemyTest, TheThrownBombFliesToItsTargetAndVanishesHurtingNobody) {
    auto* zombie = enemy<Tovu::Zombie>({0, 0, 0}, 0, 0.1f);
    GameObject* bomb = GameObject::Create("Bomb", &zombie->gameObject());
    auto* spark = GameObject::Create("Spark", bomb)->AddComponent<platform::ParticleSystem>();
    // Kept from starting by itself, so that a playing spark can only come from the throw.
    spark->main.playOnAwake = false;
    auto* events = zombie->gameObject().AddComponent<Tovu::EnemyRoadAnimEvent>();
    events->enemyRoad = zombie->handle<Tovu::EnemyRoad>();
    events->bomb = bomb->handle();
    frames(1);
    events->ThrowBomb();  // no target yet: nothing
    EXPECT_EQ(bomb->parent(), &zombie->gameObject());
    auto* r = runner({0, 0, 1.2f});
    frames(3);
    ASSERT_EQ(zombie->target.get(), r);
    r->transform().setPosition({0, 0, 6});
    r->moveAttack = false;
    events->ThrowBomb();
    EXPECT_EQ(bomb->parent(), nullptr);
    EXPECT_TRUE(spark->isPlaying());
    auto bombHandle = bomb->handle();
    // The flight is bracketed by time: after 0.45 s the bomb still exists, within 0.6 of a point
    // one unit above the runner, and after 0.55 s it is gone.
    seconds(0.45);
    ASSERT_TRUE(bombHandle);
    EXPECT_TRUE(testsupport::nearPoint(bomb->transform().position(), {0, 1, 6}, 0.6f));
    seconds(0.1);
    EXPECT_FALSE(bombHandle);
    events->KillTarget();
    EXPECT_FALSE(r->isDead);
}

}  // namespace
