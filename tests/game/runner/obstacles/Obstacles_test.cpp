/*
 * Runs the moving obstacles in simulated time and checks where their motion turns, rests or ends.
 * A test places a hazard, adds one obstacle component, sets its fields before the first frame, and
 * then either samples the pose at a chosen moment of the cycle or records the extremes over a
 * span. Expected times and distances come mostly from the constants in Utilities, so the tests
 * follow those when they are retuned. Plain two-way movers share one parameterized test with a
 * table of ends. The closing tests check that tweens end with their object and that a marked
 * obstacle kills a runner.
 */
#include "game/runner/obstacles/Obstacles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>

#include "game/runner/crowd/Utilities.h"
#include "game/runner/obstacles/ObstacleCollider.h"
#include "game/runner/runner/AllyRunner.h"
#include "platform/Time.h"
#include "platform/world/Tween.h"
#include "game/runner/CourseFixture.h"
#include "support/MathChecks.h"

namespace {

using coursetest::signedAngle;
using platform::GameObject;
using platform::Transform;
using platform::Tweens;
using platform::Vector3;
using U = Utilities;

class ObstacleTest : public coursetest::CourseTest {
protected:
    GameObject* hazard(const Vector3& at = {}) {
        GameObject* o = GameObject::Create("Hazard");
        o->transform().setPosition(at);
        return o;
    }
    // The least and greatest value `read` takes on the frames from `from` to
    // `to` seconds after now.
    std::pair<float, float> range(const std::function<float()>& read, double from, double to) {
        // Time is measured from the call, so spans can follow one another within a test.
        const double start = platform::Time::time();
        float lo = 1e9f, hi = -1e9f;
        while (platform::Time::time() - start < to) {
            host::Engine::step();
            // Frames before `from` are stepped but not read, which lets a caller skip an opening
            // phase. If no frame falls in the span, the result stays at 1e9 and -1e9 and fails the
            // comparison.
            if (platform::Time::time() - start < from) continue;
            lo = std::min(lo, read());
            hi = std::max(hi, read());
        }
        return {lo, hi};
    }
    // Signed, so that a swing to the left reads as -30 and not as 330, which would break the
    // comparisons of least and greatest.
    float zAngle(GameObject* o) { return signedAngle(o->transform().localEulerAngles().z); }
};

TEST_F(ObstacleTest, ThePendulumTakesHalfASwingToItsFarSideThenSwingsFullyForever) {
    GameObject* o = hazard();
    auto* p = o->AddComponent<Tovu::Obs_Pendulum>();
    p->leftAngleLimit = -30;
    p->rightAngleLimit = 30;
    p->speed = 2;
    // Where the swing turns: (seconds, angle).
    std::vector<std::pair<double, float>> turns;
    // The last two differing angles. Both start at 0, so the first movement gives a product of 0
    // and is not taken for a turn.
    float before = 0, last = 0;
    while (platform::Time::time() < 6.5) {
        host::Engine::step();
        const float now = zAngle(o);
        // The product is negative when the direction flips. For 28, 30, 29 it is 2 * -1 = -2, and
        // the turn is recorded at 30, with the time of the frame before, when that angle was
        // reached.
        if ((last - before) * (now - last) < 0) turns.push_back({platform::Time::time() - 1.0 / 60, last});
        // Equal readings are skipped; otherwise a frame of rest at the far side would make the
        // product 0 and hide the turn.
        if (now != last) before = last, last = now;
    }
    ASSERT_EQ(turns.size(), 3u);
    // The first leg covers only half the swing and takes 1 s; each full swing then takes the 2 s
    // set as speed, so the turns come at 1, 3 and 5.
    const std::pair<double, float> expected[] = {{1, -30}, {3, 30}, {5, -30}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(turns[i].first, expected[i].first, 0.05) << i;
        EXPECT_NEAR(turns[i].second, expected[i].second, 0.01f) << i;
    }
}

TEST_F(ObstacleTest, TheSpikeWallStabsBackToItsStartOnTheLeftAndBeyondItOnTheRight) {
    for (bool leftSide : {true, false}) {
        SCOPED_TRACE(leftSide ? "left side" : "right side");
        GameObject* o = hazard({3, 0, 0});
        o->AddComponent<Tovu::Obstacle11_SpikeWall_Stab>()->leftSide = leftSide;
        // The opening phase is skipped. It matters on the right side, where the wall starts at x =
        // 3 but afterwards moves only between -2.4 and 0.3.
        auto [lo, hi] = range([&] { return o->transform().localPosition().x; }, U::OBS11_SHRINKING_TIME + 0.05, 9);
        EXPECT_NEAR(lo, leftSide ? 0.3f : -2.4f, 0.02f);
        EXPECT_NEAR(hi, leftSide ? 3.0f : 0.3f, 0.02f);
        // Removed before the next pass, so that only one wall is in the scene at a time.
        GameObject::Destroy(o);
    }
}

TEST_F(ObstacleTest, TheSlamHammerRaisesInItsSlamTimeAndIsBackAtItsStartAfterEachCycle) {
    GameObject* o = hazard();
    o->transform().setEulerAngles({0, 0, 10});
    o->AddComponent<Tovu::Obstacle8_SlamHammer>();
    const float stall = U::OBS8_STALL_TIME, slam = U::OBS8_SLAMMING_TIME;
    // Inside the stall after the slam: 45 degrees down.
    seconds(stall + slam + stall / 2);
    EXPECT_NEAR(signedAngle(o->transform().eulerAngles().z), -35, 0.5f);
    // Inside the stall after the raise, which takes the slam's time too.
    seconds(stall + slam);
    EXPECT_NEAR(signedAngle(o->transform().eulerAngles().z), 10, 0.5f);
    // One whole cycle on, at the same point of it: a drift from cycle to cycle would show here.
    seconds(2 * (stall + slam));
    EXPECT_NEAR(signedAngle(o->transform().eulerAngles().z), 10, 0.5f);
}

TEST_F(ObstacleTest, TheMobileSphereRisesFallsSquashesAndRisesWhileStretching) {
    GameObject* o = hazard({0, 1, 0});
    o->AddComponent<Tovu::Obstacle2_MobileSphere>();
    const float t = U::OBS2_MOBILE_SPHERE_JUMPING_TIME, h = U::OBS2_MOBILE_SPHERE_JUMPING_HEIGHT;
    // Rise and fall take t each; the extra 0.05 s puts the end of the span just into the squash.
    auto [lo, hi] = range([&] { return o->transform().position().y; }, 0, 2 * t + 0.05);
    EXPECT_NEAR(hi, 1 + h, 0.05f);
    EXPECT_NEAR(o->transform().position().y, 1, 0.01f);  // back down, squashing
    // The squash lasts a quarter of the jump time, so its smallest height falls within this span.
    auto [squashLo, squashHi] = range([&] { return o->transform().localScale().y; }, 0, t * 0.25);
    EXPECT_NEAR(squashLo, U::OBS2_MOBILE_SPHERE_SHRINKING_Y_SCALE, 0.02f);
    // The stretch back takes another quarter and overlaps the next rise, which is why the scale is
    // whole again while the sphere is already well above its start.
    seconds(t * 0.25 + 0.05);
    EXPECT_TRUE(testsupport::nearPoint(o->transform().localScale(), {1, 1, 1}, 0.001f));
    EXPECT_GT(o->transform().position().y, 1.5f);  // rising again meanwhile
}

TEST_F(ObstacleTest, TheElasticScalersReachBothTargetsAtTheirPhaseEnds) {
    GameObject* sphere = hazard();
    sphere->AddComponent<Tovu::Obstacle3_ImmobileSphere>();
    GameObject* springs = hazard();
    // Three different values, so the checks below show that only x is scaled while y and z keep
    // theirs.
    springs->transform().setLocalScale({1, 2, 3});
    springs->AddComponent<Tovu::Obstacle4_Springs_Bounce>();
    const float grow = U::OBS3_IMMOBILE_SPHERE_SCALING_TIME;
    const float stall = U::OBS4_SPRINGS_STALL_TIME, bounce = U::OBS4_SPRINGS_BOUNCING_TIME,
                shrink = U::OBS4_SPRINGS_SHRINKING_TIME;
    seconds(stall + bounce + stall / 2);  // inside the springs' stall after the bounce
    EXPECT_TRUE(testsupport::nearPoint(springs->transform().localScale(), {1.5f, 2, 3}, 1e-3f));
    seconds(stall + shrink - stall);
    EXPECT_TRUE(testsupport::nearPoint(springs->transform().localScale(), {0.5f, 2, 3}, 1e-3f));
    // The springs above have used up part of the clock. The wait is what remains until one frame
    // after the sphere's first growth ends.
    seconds(grow + 1.0 / 60 - platform::Time::time());
    EXPECT_TRUE(testsupport::nearPoint(sphere->transform().localScale(), {1.5f, 1.5f, 1.5f}, 0.03f));
    seconds(grow);
    EXPECT_TRUE(testsupport::nearPoint(sphere->transform().localScale(), {0.6f, 0.6f, 0.6f}, 0.03f));
}

TEST_F(ObstacleTest, MembersWithTheirStartConditionOffStandStill) {
    GameObject* p1 = hazard();
    GameObject* p2 = hazard();
    auto* dual = hazard()->AddComponent<Tovu::Obstacle19_DualRotatingPendulums>();
    dual->rotatingPart1 = p1->handle();
    dual->rotatingPart2 = p2->handle();
    // The dual pendulum and the stabbing spikes are switched off explicitly. The long box, the x
    // mover and the saw get a time or range but not their moving flag, so having those values must
    // not be enough to start them.
    dual->canRotate = false;
    hazard({1, 0, 0})->AddComponent<Tovu::Obstacle1_MovingLongBox>()->movingTime = 1;
    hazard({2, 0, 0})->AddComponent<Tovu::Obstacle_XMovement>()->movingTime = 1;
    hazard({3, 0, 0})->AddComponent<Tovu::Obstacle5_Saw_Horizontal_Movement>()->movementRange = 2;
    hazard({4, 0, 0})->AddComponent<Tovu::Obstacle12_StabbingSpikes_Stab>()->stabbing = false;
    seconds(5);
    // No tween at all may be running; a still pose alone would not rule out one that has no
    // effect.
    EXPECT_EQ(Tweens::activeCount(), 0);
    EXPECT_TRUE(testsupport::sameRotation(p1->transform().rotation(), platform::Quaternion::identity()));
    EXPECT_TRUE(testsupport::sameRotation(p2->transform().rotation(), platform::Quaternion::identity()));

    dual->canRotate = true;
    // Start is called again by hand, because its first run found canRotate off and started
    // nothing.
    dual->Start();
    auto [lo, hi] = range([&] { return signedAngle(p1->transform().eulerAngles().z); }, 0, 3);
    EXPECT_NEAR(lo, -60, 0.5f);
    EXPECT_NEAR(hi, 0, 0.5f);
}

TEST_F(ObstacleTest, TheSelfSpinnerTurnsAFullRoundPerPeriodWithoutPause) {
    GameObject* o = hazard();
    auto* s = o->AddComponent<Tovu::Obstacle_SelfSpinner>();
    s->spinningAxis = Tovu::spinAxis::y;
    s->clockwise = false;
    s->timePerRound = 4;
    host::Engine::step();
    for (double at : {1.0, 2.0, 3.0, 5.0, 6.0}) {
        // Waits until the clock stands at `at` plus one frame, because the spin began after the
        // single step above.
        seconds(at - (platform::Time::time() - 1.0 / 60));
        SCOPED_TRACE(at);
        // 360 degrees in 4 s is 90 per second, negative when not clockwise. At 3 s that is -270,
        // which reads as 90 once wrapped. The samples at 5 and 6 s lie in the second round, so a
        // pause at the seam would show.
        EXPECT_NEAR(signedAngle(o->transform().eulerAngles().y), signedAngle(float(-90 * at)), 2.0f);
    }
}

TEST_F(ObstacleTest, TheCannonFiresShortlyAfterStartAndReloadsAFreshBulletAtTheMuzzle) {
    GameObject* cannon = hazard({0, 0, 0});
    GameObject* bullet = GameObject::Create("Bullet", cannon);
    bullet->transform().setLocalPosition({0, 1, 0});
    auto* c = cannon->AddComponent<Tovu::Obs_Cannon>();
    c->bulletRef = bullet->handle();
    c->repeatTime = 2;
    c->speedBullet = 10;
    frames(3);
    EXPECT_TRUE(c->isActive);
    EXPECT_LT(bullet->transform().position().z, 0);  // flying along the cannon's back axis
    // With the 3 frames before, about 1.95 s have passed: the reload is done but the second shot,
    // due at 2 s, is not. The wait of 0.1 s further down then carries the clock past it.
    seconds(1.9);
    EXPECT_FALSE(c->isActive);
    EXPECT_FALSE(c->bulletShoot);  // the flown bullet is gone
    GameObject* fresh = c->bulletCurr.get();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, bullet);
    EXPECT_EQ(fresh->parent(), cannon);
    EXPECT_TRUE(testsupport::nearPoint(fresh->transform().position(), {0, 1, 0}, 1e-4f));
    seconds(0.1);
    EXPECT_TRUE(c->isActive);  // the next shot, 2 s after the first
    EXPECT_LT(fresh->transform().position().z, 0);
}

TEST_F(ObstacleTest, RollingTurnsTheYawBySpeedTimesDirection) {
    GameObject* o = hazard();
    auto* r = o->AddComponent<Tovu::Obs_Rolling>();
    r->speed = 3;
    r->direction = -1;
    // One frame to get the component started, so that the second measured next is a full second of
    // turning.
    host::Engine::step();
    seconds(1);
    // Speed 3 times direction -1 gives -30 degrees after one second, so one unit of speed is 10
    // degrees per second.
    EXPECT_NEAR(signedAngle(o->transform().eulerAngles().y), -30, 0.6f);
}

// The two ends of each two-way mover, over a long run.
struct MoverCase {
    std::string name;
    std::function<void(GameObject*)> add;
    std::function<float(const Transform&)> read;
    // Absolute readings, not distances: they include the start position that the test gives the
    // hazard.
    float lo, hi;
};
// Lets the test framework print a case by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const MoverCase& c) { return os << c.name; }

class MoverTest : public ObstacleTest, public ::testing::WithParamInterface<MoverCase> {};

TEST_P(MoverTest, MovesBetweenItsTwoEnds) {
    const MoverCase& c = GetParam();
    // The three coordinates differ, so reading the wrong axis cannot match by chance. A mover with
    // offset 3 to the left has to read 10 - 3 = 7 at its far end.
    GameObject* o = hazard({10, 5, 20});
    c.add(o);
    // The span begins at once, so the start position counts as one of the ends, and 14 s leaves
    // time for several passes.
    auto [lo, hi] = range([&] { return c.read(o->transform()); }, 0, 14);
    EXPECT_NEAR(lo, c.lo, 0.02f);
    EXPECT_NEAR(hi, c.hi, 0.02f);
}

float localX(const Transform& t) { return t.localPosition().x; }
float worldY(const Transform& t) { return t.position().y; }

// The ends are worked out from the start (10, 5, 20). Where a case sets a short time, it is to fit
// more passes into the run. Turning obstacles are read as an angle or, for the barrier, as the
// height of its up axis, which goes from 1 upright to -1 upside down.
INSTANTIATE_TEST_SUITE_P(
    Obstacles, MoverTest,
    ::testing::Values(
        MoverCase{"Obs_Moving left first",
                  [](GameObject* o) {
                      auto* m = o->AddComponent<Tovu::Obs_Moving>();
                      m->offset = 3, m->duration = 1, m->delay = 0.2f, m->isRight = false;
                  },
                  localX, 7, 10},
        MoverCase{"spike pit", [](GameObject* o) { o->AddComponent<Tovu::Obstacle13_SpikePit>()->movingTime = 1; },
                  localX, 10 - U::OBS13_SPIKEPIT_MOVEMENT_RANGE, 10},
        MoverCase{"long box",
                  [](GameObject* o) {
                      auto* m = o->AddComponent<Tovu::Obstacle1_MovingLongBox>();
                      m->moving = true, m->movingTime = 1;
                  },
                  localX, 10 - U::OBS1_LONG_BOX_MOVEMENT_RANGE, 10},
        MoverCase{"panel from the right",
                  [](GameObject* o) { o->AddComponent<Tovu::Obstacle1_MovingPanel>()->horizontalMove = true; },
                  localX, 10 - U::OBS1_MOVING_PANEL_HORIZONTAL_MOVEMENT_RANGE, 10},
        MoverCase{"panel from the bottom",
                  [](GameObject* o) { o->AddComponent<Tovu::Obstacle1_MovingPanel>()->verticalMovingTime = 1; },
                  worldY, 5, 5 + U::OBS1_MOVING_PANEL_VERTICAL_MOVEMENT_RANGE},
        MoverCase{"saw from the left",
                  [](GameObject* o) {
                      auto* m = o->AddComponent<Tovu::Obstacle5_Saw_Horizontal_Movement>();
                      // moveFromLeft reverses the direction, so the range of 4 is added to the
                      // start: 10 to 14.
                      m->moving = true, m->moveFromLeft = true, m->movementRange = 4;
                  },
                  localX, 10, 14},
        MoverCase{"x mover",
                  [](GameObject* o) {
                      auto* m = o->AddComponent<Tovu::Obstacle_XMovement>();
                      m->moving = true, m->movingRange = 2, m->movingTime = 0.5f, m->stallTime = 0.1f;
                  },
                  localX, 8, 10},
        MoverCase{"rolling cylinder height",
                  [](GameObject* o) {
                      // The cylinder moves along two axes, and a case reads only one value, so the
                      // same set-up appears twice. Here the height drops by yRange, from 5 to 4;
                      // the next case reads the depth, from 20 to 14.
                      auto* m = o->AddComponent<Tovu::Obstacle16_RollingSpikeCylinder_Movement>();
                      m->yRange = 1, m->zRange = 6, m->phaseTime = 0.5f, m->stallTime = 0.1f;
                  },
                  worldY, 4, 5},
        MoverCase{"rolling cylinder depth",
                  [](GameObject* o) {
                      auto* m = o->AddComponent<Tovu::Obstacle16_RollingSpikeCylinder_Movement>();
                      m->yRange = 1, m->zRange = 6, m->phaseTime = 0.5f, m->stallTime = 0.1f;
                  },
                  [](const Transform& t) { return t.localPosition().z; }, 14, 20},
        MoverCase{"axe", [](GameObject* o) { o->AddComponent<Tovu::Obstacle9_Axe>(); },
                  [](const Transform& t) { return signedAngle(t.localEulerAngles().z); }, -45, 45},
        MoverCase{"spinning barrier",
                  [](GameObject* o) { o->AddComponent<Tovu::Obstacle15_SpikeBarrier_Spin>(); },
                  [](const Transform& t) { return t.up().y; }, -1, 1},
        MoverCase{"stabbing spikes", [](GameObject* o) { o->AddComponent<Tovu::Obstacle12_StabbingSpikes_Stab>(); },
                  worldY, 5, 7.4f}),
    [](const auto& info) {
        std::string n = info.param.name;
        // Test names may hold only letters, digits and underscores, so the spaces have to go.
        std::replace(n.begin(), n.end(), ' ', '_');
        return n;
    });

TEST_F(ObstacleTest, AChainEndsWithItsObjectAndATriggeredStabRunsBesideTheOwnChain) {
    GameObject* o = hazard();
    auto* spikes = o->AddComponent<Tovu::Obstacle12_StabbingSpikes_Stab>();
    frames(2);
    EXPECT_EQ(Tweens::activeCount(), 1);
    // Starts a second chain that does not replace the running one, hence the count of 2 below.
    spikes->ChangeTrapStatus();
    frames(1);
    EXPECT_EQ(Tweens::activeCount(), 2);
    GameObject::Destroy(o);
    frames(2);
    // Longer than what is left of either chain, so nothing may remain active once the object is
    // gone.
    seconds(4);
    EXPECT_EQ(Tweens::activeCount(), 0);
}

TEST_F(ObstacleTest, ARunnerTouchingAMarkedObstacleDies) {
    auto field = Tovu::BuildMovingObstacles(10, {0, 0, 10});
    ASSERT_EQ(field.size(), 10u);
    for (auto* o : field) EXPECT_NE(o->GetComponent<Tovu::ObstacleCollider>(), nullptr);
    // Put exactly on one of the ten obstacles, so contact does not depend on how far that one
    // moves. The other runner stands 30 units to the side.
    auto* doomed = runner(field[2]->transform().position());
    // Taken while the runner is alive: its object is destroyed on death, so only the handle may be
    // asked afterwards.
    auto doomedHandle = doomed->gameObject().handle();
    auto* safe = runner({30, 0, 0});
    frames(4);
    EXPECT_FALSE(doomedHandle);
    EXPECT_FALSE(safe->isDead);
    EXPECT_EQ(count("death"), 1);
}

}  // namespace
