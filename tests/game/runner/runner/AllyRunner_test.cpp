// Runners: initialisation, slots, jumps, walking out, and the course's
// hazards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/flow/GameManager.h"
#include "game/runner/crowd/CrowdController.h"
#include "game/runner/obstacles/ObstacleCollider.h"
#include "game/runner/traps/Traps.h"
#include "host/Host.h"
#include "platform/Time.h"
#include "platform/world/Collider.h"
#include "platform/world/Pool.h"
#include "support/Fixture.h"
#include "support/MathChecks.h"
#include "support/RunnerCourse.h"

namespace {

using platform::GameObject;
using platform::Vector3;
using Tovu::AllyRunner;
using Tovu::GameManager;

class AllyRunnerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        course.start();
        first = course.crowd->Members().at(0);
    }
    // A trigger box across the road at depth z carrying `C`.
    template <class C>
    C* addMarker(float z, const char* name) {
        auto* o = GameObject::Create(name);
        o->transform().setPosition({0, 1, z});
        auto* box = o->AddComponent<platform::BoxCollider>();
        box->isTrigger = true;
        box->size = {14, 4, 0.5f};
        return o->AddComponent<C>();
    }
    coursetest::CourseScene course;
    AllyRunner* first = nullptr;
};

// The battle runs Initialize on its pieces: the wiring happens once, every
// call resets the runner to a free one with its gun put away.
TEST_F(AllyRunnerTest, InitializeWiresOnceAndResetsEveryTime) {
    AllyRunner* r = course.addFreeRunner({20, 0, 50});
    EXPECT_TRUE(r->hasInit);
    EXPECT_EQ(r->gatherer->runner.get(), r);
    EXPECT_EQ(r->allyShooter->allyRunner.get(), r);
    EXPECT_EQ(r->characterController.get(), r->gameObject().GetComponent<platform::CharacterController>());
    r->isDead = true;
    r->moveAttack = true;
    r->SetFormationPosition({1, 0, 1});
    r->gatherer->gameObject().SetActive(false);
    r->characterController->setEnabled(false);
    r->Initialize();
    EXPECT_FALSE(r->isDead || r->moveAttack || r->hasSlot || r->collected || r->isJumping);
    EXPECT_TRUE(r->gatherer->gameObject().activeSelf());
    EXPECT_TRUE(r->characterController->enabled());
    EXPECT_FALSE(r->allyShooter->isActive);
}

// A member follows its slot at 3 units a second while inside -6.5 ... 6.5,
// and stops following beyond.
TEST_F(AllyRunnerTest, AMemberFollowsItsSlotOnlyInsideTheRoad) {
    struct Case {
        float x;
        bool follows;
    };
    for (Case c : {Case{6.5f, true}, Case{-6.5f, true}, Case{6.51f, false}}) {
        SCOPED_TRACE(c.x);
        first->transform().setLocalPosition({c.x, 0, 0});
        first->SetFormationPosition({c.x, 0, 2});
        host::Engine::runFor(0.5);
        const float z = first->transform().localPosition().z;
        if (c.follows)
            EXPECT_NEAR(z, 1.5f, 0.06f);
        else
            EXPECT_EQ(z, 0);
    }
}

struct JumpCase {
    const char* name;
    float startHeight;
    float startSpeed;
};

// A jump adds its arc to the height it started from and lands there again;
// with no upward speed it ends on the first frame after 0.6 s.
TEST_F(AllyRunnerTest, AJumpRisesFromWhereItStartedAndLandsThere) {
    for (JumpCase c : {JumpCase{"ground", 0, 30}, JumpCase{"raised lane", 20.5f, 30}, JumpCase{"no speed", 20.5f, 0}}) {
        SCOPED_TRACE(c.name);
        first->startJumpingSpeed = c.startSpeed;
        course.crowd->yPosCrowd = c.startHeight;
        first->transform().setLocalPosition({0, c.startHeight, 0});
        first->Jump();
        float highest = c.startHeight;
        double endedAt = -1;
        const double start = platform::Time::time();
        for (int i = 0; i < 120 && endedAt < 0; ++i) {
            host::Engine::step();
            highest = std::max(highest, first->transform().position().y);
            if (!first->isJumping) endedAt = platform::Time::time() - start;
        }
        ASSERT_GT(endedAt, 0.6);
        EXPECT_NEAR(first->transform().position().y, c.startHeight, 0.06f);
        if (c.startSpeed > 0)
            EXPECT_NEAR(highest, c.startHeight + 30 * 30 / (2 * 85.37f), 0.1f);
        else
            EXPECT_LT(endedAt, 0.6 + 1.5 / 60);
    }
}

// The side lane: the lane height rises by 20.5 and every member jumps up to
// it in a second, then stays there while following its slot.
TEST_F(AllyRunnerTest, ALaneSwitchJumpsEveryMemberToTheNewLaneHeight) {
    course.growTo(4);
    course.crowd->UpdateFormation();
    course.crowd->CrowdSwitchLane(true);
    EXPECT_EQ(course.crowd->yPosCrowd, 20.5f);
    host::Engine::runFor(1.05);
    for (AllyRunner* r : course.crowd->Members()) EXPECT_NEAR(r->transform().localPosition().y, 20.5f, 1e-3f);
    host::Engine::runFor(1);
    for (AllyRunner* r : course.crowd->Members()) EXPECT_NEAR(r->transform().localPosition().y, 20.5f, 1e-3f);
    course.crowd->CrowdSwitchLane(false);
    host::Engine::runFor(1.05);
    for (AllyRunner* r : course.crowd->Members()) EXPECT_NEAR(r->transform().localPosition().y, 0, 1e-3f);
}

// A road enemy grabbing the only member takes it out of the crowd: the run
// is lost at once.
TEST_F(AllyRunnerTest, GoAheadLeavesTheCrowdAndWalksToTheTarget) {
    auto* enemy = GameObject::Create("RoadEnemy");
    enemy->transform().setPosition({0, 0, 20});
    first->GoAhead(enemy);
    EXPECT_FALSE(first->collected);
    EXPECT_FALSE(first->characterController->enabled());
    EXPECT_EQ(course.crowd->Count(), 0);
    EXPECT_EQ(GameManager::GameState, Tovu::GameState::MENU);
}

// The course's hazards, first matching kind only: an obstacle kills on the
// spot (with the pooled fire), a death marker sends the runner falling to its
// end point and kills it when it lands.
TEST_F(AllyRunnerTest, ObstaclesKillAndDeathMarkersDropTheRunner) {
    course.growTo(3);  // at x = 0 (the first), then -2 and -1 one row behind
    auto* obstacle = addMarker<Tovu::ObstacleCollider>(6, "Saw");
    obstacle->gameObject().AddComponent<Tovu::TriggerBridge>();  // an obstacle first
    obstacle->transform().setPosition({-2, 1, 6});
    obstacle->transform().setLocalScale({0.03f, 1, 1});  // only the column at x = -2
    const auto before = course.crowd->Members();
    const auto victim = before[1]->handle<AllyRunner>();
    host::Engine::runFor(0.6);
    EXPECT_EQ(course.crowd->Count(), 2);
    EXPECT_FALSE(victim);
    EXPECT_EQ(course.fx->CountSpawned(), 1);

    auto* death = addMarker<Tovu::TriggerDeath>(20, "Gap");
    auto* end = GameObject::Create("GapEnd");
    end->transform().setPosition({0, -15, 30});
    death->PosEnd = end->handle();
    std::vector<platform::Handle<AllyRunner>> falling;
    for (AllyRunner* r : course.crowd->Members()) falling.push_back(r->handle<AllyRunner>());
    host::Engine::runFor(0.8);
    EXPECT_EQ(course.crowd->Count(), 0);
    for (auto& r : falling) {
        ASSERT_TRUE(r);
        EXPECT_TRUE(r->gameObject().activeSelf());
        EXPECT_EQ(r->transform().parent(), nullptr);
        EXPECT_FALSE(r->isDead);
    }
    host::Engine::runFor(1.2);
    for (auto& r : falling) EXPECT_FALSE(r) << "dead once it landed";
}

// A contact is handled once, in the frame it came in: the bridge it started is
// not started again when later contacts come in.
TEST_F(AllyRunnerTest, AContactIsHandledOnlyInTheFrameItCameIn) {
    auto* bridge = addMarker<Tovu::TriggerBridge>(3, "BridgeStart");
    auto* gap = GameObject::Create("Gap");
    bridge->TriggerDeath = gap->handle();
    addMarker<Tovu::TriggerBridge>(6, "OtherBridge");
    addMarker<Tovu::TriggerBridge>(9, "ThirdBridge");
    host::Engine::runUntil([&] { return !gap->activeSelf(); }, 2);
    ASSERT_FALSE(gap->activeSelf()) << "the runner reached the bridge's start";
    gap->SetActive(true);
    host::Engine::runFor(1.5);  // past both other bridges
    EXPECT_GT(first->transform().position().z, 9.5f);
    EXPECT_TRUE(gap->activeSelf());
}

}  // namespace
