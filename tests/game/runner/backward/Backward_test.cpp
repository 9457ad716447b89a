/*
 * Exercises the backward chase, in which timed waves of chasers spawn behind a running crowd, and
 * the stand at the course end that decides the run. The fixtures build on one another: pools,
 * chaser templates, crowd and factory come first, then the defence with its points, then the game
 * state of a run in progress. Without that state the tests call Spawn themselves; with it, running
 * frames drives the factory. PrepareLevel comes before spawning, as it replaces both the waves and
 * the live chasers. Factory, crowd and defence work on shared lists of chasers and runners, so a
 * death is seen by all of them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/core/battle/BattleController.h"
#include "game/core/fighter/DamageInfo.h"
#include "game/core/flow/GameManager.h"
#include "game/core/screens/EndGame.h"
#include "game/core/screens/UIManager.h"
#include "game/runner/CourseFixture.h"
#include "game/core/data/GameData.h"
#include "game/runner/backward/EndingDefend.h"
#include "game/runner/backward/EnemyFactoryPrefab.h"
#include "game/runner/backward/EnemyChaser.h"
#include "game/runner/backward/EnemyFactory.h"
#include "game/runner/crowd/CrowdController.h"
#include "platform/Time.h"
#include "platform/world/Animator.h"
#include "platform/world/Material.h"
#include "platform/world/Pool.h"
#include "platform/world/Renderer.h"
#include "support/MathChecks.h"

namespace {

using coursetest::signedAngle;
using platform::GameObject;
using platform::Vector3;
using Tovu::AllyRunner;
using Tovu::EndingDefend;
using Tovu::EnemyChaser;
using Tovu::EnemyFactory;
using Tovu::Wave;

// The backward course's cast: the pools, a chaser template with its kill
// volume and skin, the death ragdoll, the factory and the crowd.
class BackwardTest : public coursetest::CourseTest {
protected:
    // Nothing here hands the pools to the factory. They are found by name, as the last test does
    // with PoolManager::Get("FX"), so the object names "Character" and "FX" must stay.
    void SetUp() override {
        CourseTest::SetUp();
        characters = GameObject::Create("Character")->AddComponent<platform::Pool>();
        effects = GameObject::Create("FX")->AddComponent<platform::Pool>();
        crowd = GameObject::Create("Crowd")->AddComponent<Tovu::CrowdController>();
        factory = GameObject::Create("EnemyFactory")->AddComponent<EnemyFactory>();
        factory->crowdController = crowd->handle<Tovu::CrowdController>();
        // A wave names a template by its position counted from 1: level 1 is the chaser with 3
        // health, level 2 the one with 6. Tests use the health to tell which template a chaser
        // came from.
        factory->factoryConfig.enemyContainer = {chaserTemplate("Chaser1", 3, 10), chaserTemplate("Chaser2", 6, 12)};
        frames(1);
    }

    platform::Handle<EnemyChaser> chaserTemplate(const std::string& name, float health, float speed) {
        GameObject* t = GameObject::Create(name);
        // The template stays inactive so that it takes no part in the scene itself; the spawned
        // copies do the running.
        t->SetActive(false);
        auto* c = t->AddComponent<EnemyChaser>();
        c->healthPoint = health;
        c->speed = speed;
        GameObject* kill = GameObject::Create("Kill", t);
        auto* box = kill->AddComponent<platform::BoxCollider>();
        box->isTrigger = true;
        box->size = {1, 2, 1};
        c->triggerKill = kill->AddComponent<Tovu::TriggerKill>()->handle<Tovu::TriggerKill>();
        GameObject* skin = GameObject::Create("Skin", t);
        // The chaser's materials list comes from this skin. Without a material on it, intensity()
        // would fail at materials.at(0).
        skin->AddComponent<platform::SkinnedMeshRenderer>()->setSharedMaterial(
            std::make_shared<platform::Material>("chaser"));
        // The ragdoll is an object of its own, not a child of the chaser, so it can lie on the
        // course after the chaser has gone back to its pool.
        GameObject* ragdoll = GameObject::Create(name + "Dead");
        ragdoll->SetActive(false);
        ragdoll->AddComponent<Tovu::DeadBody>();
        for (const char* part : {"Hips", "Head"}) {
            GameObject* p = GameObject::Create(part, ragdoll);
            // Both parts share this local pose, which the ragdoll test expects to be restored on
            // each throw. Gravity is off so that the velocity comes from the throw alone.
            p->transform().setLocalPosition({0, 1, 0});
            p->AddComponent<platform::Rigidbody>()->useGravity = false;
        }
        c->deadFX = ragdoll->handle();
        return c->handle<EnemyChaser>();
    }

    // Crowd members standing in a row at the crowd.
    std::vector<AllyRunner*> members(int n) {
        std::vector<AllyRunner*> out;
        for (int i = 0; i < n; ++i) {
            // Rows of ten, centred on x = 0: member 0 stands at x -4.5, member 9 at 4.5, and
            // member 11 at -3.5 in the second row, z -1. These are world positions, so a crowd
            // moved beforehand does not shift them, while moving it afterwards carries them along
            // as its children.
            auto* r = runner({float(i % 10) - 4.5f, 0, -float(i / 10)}, true, &crowd->gameObject());
            crowd->crowd.push_back(r->handle<AllyRunner>());
            out.push_back(r);
        }
        return out;
    }
    // Reads the flash level: 1 at rest and 2 just after a hit. The property name has to match the
    // material's spelling exactly.
    static float intensity(EnemyChaser* c) { return c->materials.at(0)->GetFloat("_intesity"); }
    int liveChasers() const { return int(factory->Chasers().size()); }

    platform::Pool* characters = nullptr;
    platform::Pool* effects = nullptr;
    Tovu::CrowdController* crowd = nullptr;
    EnemyFactory* factory = nullptr;
};

// A Wave is the number of bursts, the seconds between them and its groups, each a count followed
// by a template level. The first wave gives five bursts of three; the second gives one burst of 1
// + 2 chasers.
TEST_F(BackwardTest, AWaveSpawnsItsGroupsInBurstsSpawnTimeApartThenTheNextWave) {
    factory->PrepareLevel(std::vector<Tovu::TriggerChangeDirection*>{},
                          {Wave{5, 1, {{3, 1}}}, Wave{1, 0.5f, {{1, 1}, {2, 2}}}});
    ASSERT_NE(factory->currentWave(), nullptr);
    std::vector<std::pair<double, int>> bursts;
    int seen = 0;
    // A burst is noticed as a jump in the live count. The count is read right after Spawn, so the
    // last burst is recorded even though it also ends the final wave and the loop. The time limit
    // stops a factory that never finishes.
    while (platform::Time::time() < 7 && factory->currentWave()) {
        factory->Spawn();
        if (liveChasers() != seen) bursts.push_back({platform::Time::time(), liveChasers() - seen});
        seen = liveChasers();
        host::Engine::step();
    }
    ASSERT_EQ(bursts.size(), 6u);
    // The tolerance grows with the index because each interval may run a frame late: burst 4 is
    // allowed about 0.08 s of drift.
    for (int i = 0; i < 5; ++i) {
        // One second apart, give or take the frame the timer's rounding costs.
        EXPECT_NEAR(bursts[i].first - bursts[0].first, i * 1.0, 0.02 * i + 0.001) << i;
        EXPECT_EQ(bursts[i].second, 3) << i;
    }
    // The gap before the second wave is the first wave's one second, not the second wave's 0.5:
    // the wait is set by the wave that has just spawned.
    EXPECT_NEAR(bursts[5].first - bursts[4].first, 1.0, 0.021);
    EXPECT_EQ(bursts[5].second, 3);
    EXPECT_EQ(factory->currentWave(), nullptr);
    auto all = factory->Chasers();
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](EnemyChaser* c) { return c->healthPoint == 6; }), 2);
    // 5 x 3 from the first wave and 3 from the second, all taken from the character pool.
    EXPECT_EQ(characters->CountSpawned(), 18);

    // A wave of no bursts spawns once and hands over, instead of spawning for good.
    factory->PrepareLevel(std::vector<Tovu::TriggerChangeDirection*>{}, {Wave{0, 0.5f, {{1, 1}}}, Wave{1, 0.5f, {{2, 1}}}});
    // A zero timer makes the next Spawn due at once, whatever wait the previous level left behind.
    factory->spawnTimer = 0;
    for (int i = 0; i < 120; ++i) {
        factory->Spawn();
        host::Engine::step();
    }
    EXPECT_EQ(factory->currentWave(), nullptr);
    // One chaser from the wave of zero bursts and two from the wave after it.
    EXPECT_EQ(liveChasers(), 3);
}

// A spawn heading with the world bounds in which chasers must appear and the yaw they must face.
struct PlacementCase {
    float angle;
    float xLo, xHi, zLo, zHi, yaw;
};

// Headings are compared as they stand, not reduced to one turn: 180 places chasers at z + 40
// facing 180, while -180 places them at z - 40 facing 0. With the crowd at (5, 0, 100), heading 90
// spawns 35 units to the side, so x lies between -33 and -27, while -90 uses 40 units.
TEST_F(BackwardTest, ChasersArePlacedBehindTheCrowdByTheHeading) {
    crowd->transform().setPosition({5, 0, 100});
    const PlacementCase cases[] = {
        {90, 5 - 35 - 3, 5 - 35 + 3, 94, 106, 90},
        {-90, 5 + 40 - 3, 5 + 40 + 3, 94, 106, -90},
        {-180, -1, 11, 100 - 40 - 3, 100 - 40 + 3, 0},
        {0, -6, 6, 137, 143, 180},  // x is a world coordinate here
        {180, -6, 6, 137, 143, 180},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        factory->PrepareLevel(std::vector<Tovu::TriggerChangeDirection*>{}, {Wave{20, 1, {{1, 1}}}});
        factory->angle = c.angle;
        // Positions are drawn at random, so twenty samples per heading test the bounds. The wave
        // has exactly twenty bursts, and the timer is cleared before each one.
        for (int i = 0; i < 20; ++i) {
            factory->spawnTimer = 0;
            factory->Spawn();
        }
        for (EnemyChaser* ch : factory->Chasers()) {
            const Vector3 p = ch->transform().position();
            EXPECT_TRUE(p.x >= c.xLo && p.x <= c.xHi && p.z >= c.zLo && p.z <= c.zHi && p.y == 0)
                << p.x << ", " << p.z;
            // Euler angles may come back as 270 for -90, so both sides are brought into the same
            // range first.
            EXPECT_NEAR(signedAngle(ch->transform().eulerAngles().y), signedAngle(c.yaw), 1e-3f);
        }
    }
}

TEST_F(BackwardTest, TheLastSpawnDecidesTheDefenceByTheLiveChasers) {
    struct Case {
        int live, allies;
        bool win;
        int after;
    };
    // The win needs 1.5 times the allies to exceed the live chasers: 10 allies count as 15, which
    // beats 14 but not 16. The half is dropped, so one ally counts as 1 and does not beat one
    // chaser. A win brings in 2.5 times the allies as new chasers, 25 for 10 and 5 for 2; a loss
    // brings none.
    for (const Case& c : {Case{16, 10, false, 16}, Case{14, 10, true, 14 + 25}, Case{1, 1, false, 1}, Case{1, 2, true, 1 + 5}}) {
        SCOPED_TRACE(c.live);
        // A first wave of the live chasers; the second is still to come.
        factory->PrepareLevel(std::vector<Tovu::TriggerChangeDirection*>{},
                              {Wave{1, 1, {{c.live, 2}}}, Wave{1, 1, {{1, 1}}}});
        factory->spawnTimer = 0;
        factory->Spawn();
        ASSERT_EQ(liveChasers(), c.live);
        // The second wave must still be pending here, so that the null wave after SpawnLast shows
        // that the call cancelled it.
        ASSERT_NE(factory->currentWave(), nullptr);
        EXPECT_EQ(factory->SpawnLast(c.allies), c.win);
        EXPECT_EQ(factory->currentWave(), nullptr);
        EXPECT_EQ(liveChasers(), c.after);
        auto all = factory->Chasers();
        // The live chasers came from the template with 6 health and the reinforcements have 3, so
        // this counts just the newcomers.
        EXPECT_EQ(std::count_if(all.begin(), all.end(), [](EnemyChaser* ch) { return ch->healthPoint == 3; }),
                  c.after - c.live);
    }
}

// The template has 3 health and each arrow does 1 damage. The first two hits flash the chaser, and
// the third takes it from the live list and back to its pool in the same call.
TEST_F(BackwardTest, ArrowsFlashAChaserAndTheThirdOfThreeKillsItIntoItsRagdoll) {
    factory->PrepareLevel(std::vector<Tovu::TriggerChangeDirection*>{}, {Wave{1, 1, {{1, 1}}}});
    factory->Spawn();
    EnemyChaser* c = factory->Chasers().at(0);
    // Kept for the checks after death: the chaser's object is not destroyed but handed back to the
    // pool and parented under it.
    GameObject* obj = &c->gameObject();
    frames(1);
    Tovu::DamageInfo arrow;
    arrow.damage = 1;
    for (int hit = 1; hit <= 2; ++hit) {
        c->TakeDamage(arrow);
        EXPECT_FLOAT_EQ(intensity(c), 2);
        seconds(0.12);
        EXPECT_FLOAT_EQ(intensity(c), 1);
        EXPECT_TRUE(c->isActive);
    }
    c->TakeDamage(arrow);
    EXPECT_FALSE(c->isActive);
    EXPECT_EQ(liveChasers(), 0);
    EXPECT_FALSE(characters->IsSpawned(obj));
    EXPECT_EQ(obj->parent(), &characters->gameObject());
    ASSERT_EQ(effects->CountSpawned(), 1);
    c->TakeDamage(arrow);  // a dead chaser takes no more hits
    frames(2);
    // Three arrows landed and a fourth was ignored, yet the impact effect has played once.
    EXPECT_EQ(count("impact"), 1);
    // The ragdoll goes back to its own pool by itself about two seconds after the kill.
    seconds(2.1);
    EXPECT_EQ(effects->CountSpawned(), 0);
}

// Direction 1 throws the parts toward -x, 2 toward +x and 0 toward -z, with an upward speed of 3
// in all three cases. The axis without a fixed value is random, limited by the force of 5 passed
// to Active.
TEST_F(BackwardTest, TheRagdollIsThrownSidewaysByTheLastCornersSense) {
    struct Case {
        int direction;
        float fx, fz;  // 0: drawn within the force
    };
    for (const Case& c : {Case{1, -3, 0}, Case{2, 3, 0}, Case{0, 0, -3}}) {
        SCOPED_TRACE(c.direction);
        GameObject* o = GameObject::Instantiate(factory->factoryConfig.enemyContainer[0]->deadFX.get());
        o->SetActive(true);
        auto* dead = o->GetComponent<Tovu::DeadBody>();
        frames(1);
        // The second round stands for reuse from the pool. The parts were left displaced at the
        // end of the first, so Active has to put them back at (0, 1, 0) before throwing them
        // again.
        for (int round = 0; round < 2; ++round) {
            dead->Active(5, c.direction);
            ASSERT_EQ(dead->bodyPart.size(), 2u);
            for (auto& h : dead->bodyPart) {
                platform::Rigidbody* rb = h.get();
                EXPECT_FALSE(rb->isKinematic);
                EXPECT_TRUE(testsupport::nearPoint(rb->transform().localPosition(), {0, 1, 0}, 1e-5f));
                EXPECT_NEAR(rb->velocity.y, 3, 1e-4f);
                if (c.fx != 0) EXPECT_NEAR(rb->velocity.x, c.fx, 1e-4f);
                else EXPECT_LE(std::abs(rb->velocity.x), 5.0f);
                if (c.fz != 0) EXPECT_NEAR(rb->velocity.z, c.fz, 1e-4f);
                else EXPECT_LE(std::abs(rb->velocity.z), 5.0f);
                rb->velocity = {};
                rb->transform().setLocalPosition({3, -1, 2});  // fallen apart
            }
            frames(1);
        }
    }
}

TEST_F(BackwardTest, AChaserKillsARunnerOnlyWhileItIsActive) {
    factory->PrepareLevel(std::vector<Tovu::TriggerChangeDirection*>{}, {Wave{1, 1, {{2, 1}}}});
    factory->Spawn();
    auto chasers = factory->Chasers();
    ASSERT_EQ(chasers.size(), 2u);
    // The chasers stand 30 units apart, so each runner can touch only the kill volume it is moved
    // to.
    chasers[0]->transform().setPosition({0, 0, 50});
    chasers[1]->transform().setPosition({0, 0, 80});
    frames(1);
    auto team = members(2);
    team[0]->transform().setPosition({0, 0, 50});
    // The second chaser has just died by an arrow but its volume still lies
    // where a runner comes by.
    chasers[1]->isActive = false;
    team[1]->transform().setPosition({0, 0, 80});
    // Handles are taken while both runners are alive, because a killed runner's object may be
    // destroyed during the frames below and a raw pointer would dangle.
    const auto first = team[0]->handle<AllyRunner>(), second = team[1]->handle<AllyRunner>();
    frames(4);
    EXPECT_TRUE(dead(first));
    // A kill uses up the chaser as well, which is why the defence tests can count one chaser per
    // fallen defender.
    EXPECT_FALSE(chasers[0]->isActive);
    EXPECT_FALSE(dead(second));
    EXPECT_EQ(count("death"), 1);
    EXPECT_EQ(crowd->Count(), 1);
}

TEST_F(BackwardTest, AFreshChaserTakesOnlyTheCornersAheadAndItsTemplatesSpeedFromThePool) {
    std::vector<Tovu::TriggerChangeDirection*> corners;
    for (float z : {-10.0f, -5.0f, 20.0f}) {
        GameObject* o = GameObject::Create("Corner");
        o->transform().setPosition({0, 0, z});
        corners.push_back(o->AddComponent<Tovu::TriggerChangeDirection>());
    }
    crowd->transform().setPosition({0, 0, -30});
    factory->PrepareLevel(corners, {Wave{2, 1, {{1, 1}}}});
    factory->angle = -180;  // spawned at z about -70, facing +z
    factory->Spawn();
    EnemyChaser* c = factory->Chasers().at(0);
    // From z of about -70 and facing +z, all three corners lie ahead, so none is dropped.
    EXPECT_EQ(c->triggerChanges.size(), 3u);
    c->transform().setPosition({0, 0, 0});
    c->transform().setEulerAngles({0, 180, 0});  // facing -z: the corner at 20 lies behind
    // Runs the set-up again from the new pose. The corners at -10 and -5 are kept in their order,
    // the turn angle takes over the current yaw of 180, and the scale starts from zero so that the
    // chaser can grow in.
    c->Initialize(factory, crowd);
    ASSERT_EQ(c->triggerChanges.size(), 2u);
    EXPECT_EQ(c->triggerChanges[0].get(), corners[0]);
    EXPECT_EQ(c->triggerChanges[1].get(), corners[1]);
    EXPECT_NEAR(c->turnAngle, 180, 1e-3f);
    EXPECT_EQ(c->transform().localScale(), Vector3{});

    c->speed = 11.05f;  // homing speed at the end of its last run
    // Dying returns the object to the pool and the next spawn gets the same one back. Speed,
    // health and the active flag must therefore be reset on spawning, or the new chaser would
    // start with the values of its last run.
    c->Die();
    factory->spawnTimer = 0;
    factory->Spawn();
    EnemyChaser* again = factory->Chasers().at(0);
    EXPECT_EQ(again, c);
    EXPECT_FLOAT_EQ(again->speed, 10);
    EXPECT_EQ(again->currentHealthPoint, 3);
    EXPECT_TRUE(again->isActive);
}

// The course end with its defence points, over the crowd.
class DefenceTest : public BackwardTest {
protected:
    void SetUp() override {
        BackwardTest::SetUp();
        GameObject* o = GameObject::Create("EndingDefend");
        defence = o->AddComponent<EndingDefend>();
        // The points are children of the defence with local positions, so they move with it. The
        // formation's first row takes its z of -2 from OriginPos.
        auto point = [&](const char* name, const Vector3& at) {
            GameObject* p = GameObject::Create(name, o);
            p->transform().setLocalPosition(at);
            return p->handle();
        };
        defence->firstPoint = point("FirstPoint", {0, 0, 2});
        defence->originPos = point("OriginPos", {0, 0, -2});
        defence->cameraPosition = point("CameraPosition", {0, 15, -15});
        defence->cameraEndPosition = point("CameraEnd", {0, 10, -25});
        // An empty level: a defence started now faces no live chasers, and so is decided as a win
        // if there are at least a few members.
        factory->PrepareLevel(std::vector<Tovu::TriggerChangeDirection*>{}, {});
    }
    // Live chasers standing in front of the defence.
    void chasersAhead(int n) {
        // Replaces the level with a single burst, so no wave is pending once these chasers stand.
        factory->PrepareLevel(std::vector<Tovu::TriggerChangeDirection*>{}, {Wave{1, 1, {{n, 1}}}});
        factory->Spawn();
    }
    EndingDefend* defence = nullptr;
};

// Slots fan out from the middle: 0, -1, 1, -2, 2 and so on to 6, thirteen to a row. Slot 13 starts
// the next row one unit further back, so slot 14 is at x -1, z -3.
TEST_F(DefenceTest, TwentyDefendersLineUpThirteenInTheFirstRowAndSevenBehind) {
    members(20);
    defence->StartDefend();
    ASSERT_EQ(defence->formation.size(), 20u);
    const float xs[] = {0, -1, 1, -2, 2, -3, 3, -4, 4, -5, 5, -6, 6};
    for (int i = 0; i < 13; ++i) EXPECT_EQ(defence->formation[i], (Vector3{xs[i], 0, -2})) << i;
    for (int i = 13; i < 20; ++i) EXPECT_EQ(defence->formation[i], (Vector3{xs[i - 13], 0, -3})) << i;
    // The defence points at the crowd's and the factory's own lists instead of copying them, so
    // deaths on either side reach it without being passed on.
    EXPECT_EQ(defence->defenders, &crowd->crowd);
    EXPECT_EQ(defence->chasers, factory->chasers.get());
    EXPECT_EQ(defence->battleState, 1);
    // The number of survivors is drawn from 4 to 6. Tests that depend on it overwrite it after
    // StartDefend.
    EXPECT_GE(defence->allySurvival, 4);
    EXPECT_LE(defence->allySurvival, 6);
    for (AllyRunner* d : defence->Defenders()) {
        EXPECT_EQ(d->gameObject().parent(), &defence->gameObject());
        EXPECT_EQ(d->endingDefend(), defence);
    }
    // The win was decided: 1.5 x 20 > 0 live chasers, so 50 came in, each in the defence.
    EXPECT_TRUE(defence->win);
    ASSERT_EQ(liveChasers(), 50);
    for (EnemyChaser* c : factory->Chasers()) {
        EXPECT_EQ(c->endingDefend.get(), defence);
        EXPECT_EQ(c->gameObject().parent(), &defence->gameObject());
    }
    // The defenders gather, then take their slots.
    seconds(1.5);
    auto list = defence->Defenders();
    for (std::size_t i = 0; i < list.size(); ++i) {
        // State 2 means the defender has reached its slot. The position is compared exactly, so it
        // must end on the slot and not merely near it.
        EXPECT_EQ(list[i]->endState, 2) << i;
        EXPECT_EQ(list[i]->transform().localPosition(), defence->formation[i]) << i;
    }
}

// Twelve defenders bring in 30 chasers. Once the live chasers equal the defenders who still have
// to fall, arrows stop working on them: 8 defenders less 5 survivors leaves 3, and since each
// chaser takes one defender with it, exactly 5 remain.
TEST_F(DefenceTest, AWonDefenceEndsWithExactlyItsSurvivorsWhenTheChasersTurnInvincible) {
    auto team = members(12);
    defence->StartDefend();
    ASSERT_TRUE(defence->win);
    defence->allySurvival = 5;
    for (int i = 0; i < 4; ++i) team[i]->Die();  // 8 defenders left
    auto chasers = factory->Chasers();
    Tovu::DamageInfo arrow;
    arrow.damage = 100;
    // Works on the copy taken above, because each kill shortens the factory's live list. Skipping
    // the first three leaves exactly the number needed.
    for (std::size_t i = 3; i < chasers.size(); ++i) chasers[i]->TakeDamage(arrow);  // 3 chasers left
    ASSERT_EQ(liveChasers(), 3);
    // The flag marks a win still to be brought about. It is cleared as soon as one of the two
    // endings has been set in motion, so false here does not mean a loss.
    EXPECT_FALSE(defence->win);
    for (EnemyChaser* c : factory->Chasers()) EXPECT_TRUE(c->invincible);
    factory->Chasers()[0]->TakeDamage(arrow);
    EXPECT_EQ(liveChasers(), 3);  // arrows no longer hurt them

    ASSERT_TRUE(host::Engine::runUntil([&] { return defence->battleState == 3; }, 20));
    EXPECT_EQ(defence->Defenders().size(), 5u);
    EXPECT_EQ(liveChasers(), 0);
    EXPECT_EQ(defence->finishState, 1);
    const double wonAt = platform::Time::time();
    // After the last chaser falls, the finish state is 1, and it becomes 3 some 3.5 seconds later.
    ASSERT_TRUE(host::Engine::runUntil([&] { return defence->finishState == 3; }, 5));
    EXPECT_NEAR(platform::Time::time() - wonAt, 3.5, 0.05);
    // They marched off toward the back of the defence.
    for (AllyRunner* d : defence->Defenders()) EXPECT_LT(d->transform().localPosition().z, -4);
}

// The other way to a win: 8 defenders face 20 chasers and 6 are to survive. The first death leaves
// 7 and changes nothing; the second leaves 6, and the remaining chasers all die in that same call.
TEST_F(DefenceTest, WhenTheDefendersDropToTheSurvivorsFirstEveryChaserDiesAtOnce) {
    auto team = members(8);
    defence->StartDefend();
    ASSERT_TRUE(defence->win);
    defence->allySurvival = 6;
    team[0]->Die();
    EXPECT_TRUE(defence->win);
    team[1]->Die();
    EXPECT_FALSE(defence->win);
    EXPECT_EQ(liveChasers(), 0);
    EXPECT_EQ(effects->CountSpawned(), 20);  // every chaser's ragdoll
    for (AllyRunner* d : defence->Defenders()) {
        // Iterating is fine here because Die has no effect on a survivor, so the list of defenders
        // does not change.
        d->Die();  // the survivors cannot die any more
        EXPECT_FALSE(d->gameObject().isDestroyed());
    }
    frames(2);
    EXPECT_EQ(defence->battleState, 3);
    EXPECT_EQ(defence->Defenders().size(), 6u);
}

TEST_F(DefenceTest, ALostDefencePlaysOutUnscriptedAndFinishesTwoSecondsAfterTheLastDefender) {
    chasersAhead(6);
    auto team = members(4);
    defence->StartDefend();
    EXPECT_FALSE(defence->win);  // 1.5 x 4 - 6 = 0
    EXPECT_EQ(liveChasers(), 6);
    // Set equal to the number of defenders to show that a lost defence ignores it: the survivor
    // rule does not step in, and the fight goes on until nobody is left.
    defence->allySurvival = 4;
    ASSERT_TRUE(host::Engine::runUntil([&] { return defence->Defenders().empty(); }, 20));
    const double lastDied = platform::Time::time();
    EXPECT_EQ(liveChasers(), 2);  // each kill cost one chaser
    ASSERT_TRUE(host::Engine::runUntil([&] { return defence->finishState == 2; }, 5));
    EXPECT_NEAR(platform::Time::time() - lastDied, 2.0, 0.05);
    EXPECT_EQ(defence->battleState, 2);
    // Waits past the 3.5 seconds of a won finish to show that a lost one stays in state 2.
    seconds(3);
    EXPECT_EQ(defence->finishState, 2);
}

// The run itself: the backward mode in progress.
class BackwardRunTest : public DefenceTest {
protected:
    // The run is switched on last, so the frame that the base set-up runs does not yet drive the
    // factory.
    void SetUp() override {
        DefenceTest::SetUp();
        Tovu::GameManager::GameState = Tovu::GameState::INGAME;
        Tovu::GameManager::GameMode = Tovu::GAMEMODE::BACKWARD;
    }
    // Direction 1 adds 90 degrees to the factory's heading and 2 takes 90 off. For a chaser the
    // yaw goes the other way: with direction 1 it turns from 180 to 90.
    Tovu::TriggerChangeDirection* corner(const Vector3& at, int direction) {
        GameObject* o = GameObject::Create("Corner");
        o->transform().setPosition(at);
        auto* c = o->AddComponent<Tovu::TriggerChangeDirection>();
        c->direction = direction;
        return c;
    }
};

TEST_F(BackwardRunTest, CornersTheCrowdHasRunPastTurnTheSpawnHeadingOneAFrame) {
    members(3);
    // The crowd faces backwards: the corners behind its run lie in front of it.
    auto* a = corner({0, 0, -5}, 1);
    auto* b = corner({0, 0, -8}, 1);
    auto* ahead = corner({0, 0, 30}, 2);
    crowd->transform().setEulerAngles({0, 180, 0});
    // The corner still to come is listed between the two passed ones, so the factory must test
    // each corner's position and not simply take them in order.
    factory->PrepareLevel(std::vector<Tovu::TriggerChangeDirection*>{a, ahead, b}, {Wave{2, 3, {{1, 1}}}});
    frames(1);
    EXPECT_EQ(factory->angle, 90);
    EXPECT_EQ(factory->spawnDirection, 1);
    // Turning restarts the wait, so no burst appears while the heading is changing.
    EXPECT_FLOAT_EQ(factory->spawnTimer, 3);  // the next burst waits a full spawn time
    EXPECT_EQ(liveChasers(), 1);              // the first burst came on the first frame
    frames(1);
    EXPECT_EQ(factory->angle, 180);
    ASSERT_EQ(factory->triggerChanges.size(), 1u);
    EXPECT_EQ(factory->triggerChanges[0].get(), ahead);
    seconds(3.1);
    ASSERT_EQ(liveChasers(), 2);
    // Heading 180 spawns by the last row: x drawn around the world's centre line.
    EnemyChaser* late = factory->Chasers()[1];
    EXPECT_LE(std::abs(late->transform().position().x), 6);
    EXPECT_NEAR(signedAngle(late->transform().eulerAngles().y), 180, 1e-3f);
    // After the last wave a corner still turns the heading, and sets no timer.
    crowd->transform().setEulerAngles({0, 0, 0});
    // Facing +z again, the crowd now counts the corner at 30 as passed, and its direction 2 brings
    // the heading from 180 to 90. The timer must stay exactly equal, as it no longer runs without
    // a wave.
    const float timer = factory->spawnTimer;
    frames(1);
    EXPECT_EQ(factory->angle, 90);
    EXPECT_EQ(factory->spawnTimer, timer);
    EXPECT_EQ(factory->currentWave(), nullptr);
}

TEST_F(BackwardRunTest, AChaserCruisesAfterItsFirstPhaseAndHomesOnlyWhenFacingTheCrowd) {
    struct Case {
        float crowdYaw;
        int state;
        float speed;
    };
    // The chaser runs at yaw 180, so a crowd at yaw 0 faces it squarely and sets off homing, state
    // 2, at 8.5 x 1.3 = 11.05. A crowd turned by 20 degrees does not, and the chaser stays in
    // state 1 at 8.5.
    for (const Case& c : {Case{0, 2, 8.5f * 1.3f}, Case{20, 1, 8.5f}}) {
        SCOPED_TRACE(c.crowdYaw);
        crowd->crowd.clear();
        auto team = members(1);
        team[0]->transform().setPosition({100, 0, 0});  // out of the chaser's way
        crowd->centerChar = team[0]->gameObject().handle();
        crowd->transform().setEulerAngles({0, c.crowdYaw, 0});
        factory->PrepareLevel(std::vector<Tovu::TriggerChangeDirection*>{}, {Wave{1, 1, {{1, 1}}}});
        factory->spawnTimer = 0;
        frames(1);
        EnemyChaser* ch = factory->Chasers().at(0);
        const float z0 = ch->transform().position().z;
        seconds(0.25);
        EXPECT_EQ(ch->transform().localScale(), (Vector3{1, 1, 1}));
        // With the quarter second above, this is 4.55 s, just past the first phase. At speed 10
        // the chaser has covered about 45 units, which the distance check allows for within 1.
        seconds(4.3);
        EXPECT_EQ(ch->state, 1);
        EXPECT_FLOAT_EQ(ch->speed, 8.5f);
        // Ran straight at its template's speed meanwhile.
        EXPECT_NEAR(z0 - ch->transform().position().z, 10 * 4.5f, 1.0f);
        seconds(2.1);
        EXPECT_EQ(ch->state, c.state);
        EXPECT_FLOAT_EQ(ch->speed, c.speed);
        GameObject::Destroy(&team[0]->gameObject());
        ch->Die();
        frames(1);
    }
}

TEST_F(BackwardRunTest, AChaserTurnsAtACornerItHasPassedOverOneSecond) {
    members(1);
    crowd->transform().setPosition({0, 0, 80});
    auto* turn = corner({0, 0, 100}, 1);
    factory->PrepareLevel(std::vector<Tovu::TriggerChangeDirection*>{turn}, {Wave{1, 1, {{1, 1}}}});
    factory->spawnTimer = 0;
    // The crowd at z 80 looks toward -z, so the corner at 100 is behind it and does not count as
    // passed for the factory. The chaser starts near 120 and reaches the corner after about two
    // seconds.
    crowd->transform().setEulerAngles({0, 180, 0});  // so the factory keeps the corner
    frames(1);
    EnemyChaser* ch = factory->Chasers().at(0);  // about 40 behind the crowd, running -z
    ASSERT_EQ(ch->triggerChanges.size(), 1u);
    ASSERT_TRUE(host::Engine::runUntil([&] { return ch->turningTimer > 0; }, 3));
    EXPECT_NEAR(ch->transform().position().z, 100, 0.5f);
    EXPECT_EQ(ch->currentDirection, 1);
    EXPECT_NEAR(ch->turnAngle, 90, 1e-3f);
    // The corner is dropped as the turn begins, so it cannot set off a second one.
    EXPECT_TRUE(ch->triggerChanges.empty());
    seconds(0.5);
    // Halfway through, the yaw must lie strictly between the old 180 and the new 90, which shows a
    // gradual turn instead of a jump.
    const float midway = signedAngle(ch->transform().eulerAngles().y);
    EXPECT_TRUE(midway < 180 && midway > 90) << midway;
    seconds(0.55);
    EXPECT_NEAR(signedAngle(ch->transform().eulerAngles().y), 90, 1e-3f);
}

// A counting result screen.
class ResultScreen : public Tovu::EndGame {
public:
    int shown = 0;
    // Calls the base first, so the screen opens as usual and the counter only records how often.
    void ActiveScreen() override {
        Tovu::EndGame::ActiveScreen();
        ++shown;
    }
};

TEST_F(BackwardRunTest, TheCourseEndStartsTheDefenceWhoseLossOpensTheResultOnce) {
    GameObject* ui = GameObject::Create("UIManager");
    auto* manager = ui->AddComponent<Tovu::UIManager>();
    auto* result = GameObject::Create("EndGame", ui)->AddComponent<ResultScreen>();
    manager->screens.push_back(result->handle<Tovu::ScreenUI>());
    frames(1);
    manager->Initialize();
    result->screenName(Tovu::ScreenName::ENDGAME);

    // Four members count as 6 against 8 chasers, so the defence is lost from the start.
    chasersAhead(8);
    auto team = members(4);
    GameObject* end = volume("BattleTrigger", {0, 0, 0}, {20, 2, 2});
    auto* trigger = end->AddComponent<Tovu::BattleTrigger>();
    trigger->endingDefend = defence->handle<EndingDefend>();
    frames(3);
    // The trigger switches itself off, so the other members standing in the volume cannot start
    // the defence again.
    EXPECT_FALSE(end->activeSelf());
    EXPECT_EQ(Tovu::GameManager::GameState, Tovu::GameState::ENDGAME);
    EXPECT_EQ(defence->battleState, 1);
    EXPECT_FALSE(defence->win);
    EXPECT_EQ(factory->currentWave(), nullptr);
    ASSERT_TRUE(host::Engine::runUntil([&] { return defence->finishState == 2; }, 30));
    EXPECT_EQ(defence->battleState, 2);
    // The finish state stays at 2, so a few more frames would reveal a result screen that opens on
    // each of them.
    frames(5);
    EXPECT_EQ(result->shown, 1);
}

TEST_F(BackwardRunTest, TheCourseEndInTheNormalModeStartsOnlyTheBattle) {
    struct Case {
        Tovu::GAMEMODE mode;
        bool battle, defence;
    };
    for (const Case& c : {Case{Tovu::GAMEMODE::NORMAL, true, false}, Case{Tovu::GAMEMODE::BACKWARD, false, true}}) {
        SCOPED_TRACE(int(c.mode));
        Tovu::GameManager::GameMode = c.mode;
        Tovu::GameManager::GameState = Tovu::GameState::INGAME;
        // The defence is shared by both passes, so its state is cleared to tell whether this pass
        // started it.
        defence->battleState = 0;
        GameObject* battleObj = GameObject::Create("Battle");
        auto* battle = battleObj->AddComponent<Tovu::BattleController>();
        // Used as a marker: the battle's preparation clears the flag, so a flag still set means
        // that the battle was never started.
        battle->hasCallSupport = true;
        GameObject* end = volume("BattleTrigger", {0, 0, 60}, {20, 2, 2});
        auto* trigger = end->AddComponent<Tovu::BattleTrigger>();
        trigger->battleController = battle->handle<Tovu::BattleController>();
        trigger->endingDefend = defence->handle<EndingDefend>();
        frames(1);
        auto* r = runner({0, 0, 60});
        auto* s = runner({1, 0, 60});
        frames(3);
        EXPECT_FALSE(end->activeSelf());
        EXPECT_EQ(!battle->hasCallSupport, c.battle);  // the preparation ran
        EXPECT_EQ(defence->battleState != 0, c.defence);
        GameObject::Destroy(&r->gameObject());
        GameObject::Destroy(&s->gameObject());
        GameObject::Destroy(battleObj);
        frames(1);
    }
}

TEST_F(BackwardRunTest, TheAuthoredFirstBackwardLevelSpawnsItsWavesFromTheAuthoredTemplates) {
    const Tovu::GameDataResult data = Tovu::GameData::Load();
    ASSERT_TRUE(data) << data.error;
    const auto& authored = data.data->waves;
    ASSERT_FALSE(authored.backwardLevels.empty());
    for (AllyRunner* r : members(6)) r->transform().setPosition({100, 0, r->transform().position().z});  // out of reach
    // The fixture's factory is removed first, so that the chasers come from the one built from the
    // shipped data.
    GameObject::Destroy(&factory->gameObject());
    frames(1);
    EnemyFactory* built = Tovu::BuildEnemyFactory(authored.factoryConfig, &data.data->animators, crowd);
    ASSERT_EQ(built->factoryConfig.enemyContainer.size(), authored.factoryConfig.enemyContainer.size());
    const auto& waves = authored.backwardLevels[0].waves;
    int expected = 0;
    double span = 0;
    for (const Wave& w : waves) {
        // Each burst spawns all groups of its wave: 5 bursts of a group of 3 would make 15. The
        // span adds up the waits between bursts in the same way and, with two seconds to spare,
        // limits how long the waves may take.
        for (const auto& g : w.waveInfos) expected += g.num * w.spawnCount;
        span += w.spawnCount * w.spawnTime;
    }
    crowd->transform().setPosition({0, 0, -500});  // far ahead of the chasers' reach
    built->PrepareLevel(std::vector<Tovu::TriggerChangeDirection*>{}, waves);
    ASSERT_TRUE(host::Engine::runUntil([&] { return !built->currentWave(); }, span + 2));
    EXPECT_EQ(int(built->Chasers().size()), expected);
    for (EnemyChaser* c : built->Chasers()) {
        EXPECT_TRUE(c->isActive);
        EXPECT_FLOAT_EQ(c->animator->GetFloat("MoveAmount"), 1);
        EXPECT_EQ(c->materials.size(), 1u);
    }
    // An arrow volley kills one into its ragdoll.
    EnemyChaser* first = built->Chasers()[0];
    // This overload takes a plain amount; damage equal to the full health kills in one hit.
    first->TakeDamage(first->healthPoint);
    EXPECT_EQ(int(built->Chasers().size()), expected - 1);
    EXPECT_EQ(platform::PoolManager::Get("FX")->CountSpawned(), 1);
}

}  // namespace
