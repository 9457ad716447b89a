/*
 * Pins vector, colour, scalar and quaternion maths to values that can be worked out by hand.
 * Vectors are compared with a tolerance through near and rotations through sameRotation, while
 * components are compared exactly where a point must land on its target. The damping functions are
 * driven in loops, because they carry a velocity from one call to the next and their promises
 * concern the whole path. Angles are in degrees, with x to the right, y up and z forward.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/Math.h"
#include "support/MathChecks.h"

namespace {

using platform::Color;
using platform::Mathf;
using platform::Quaternion;
using platform::Vector2;
using platform::Vector3;

::testing::AssertionResult near(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    return testsupport::nearPoint(a, b, eps);
}
using testsupport::sameRotation;

TEST(Vectors, EqualityToleratesRoundingOnly) {
    // The tolerance lies between these two cases: a difference of 0.000001 in one component still
    // counts as equal, 0.0001 does not.
    EXPECT_TRUE((Vector3{1, 2, 3} == Vector3{1, 2, 3.000001f}));
    EXPECT_FALSE((Vector3{1, 2, 3} == Vector3{1, 2, 3.0001f}));
    EXPECT_TRUE((Vector3{1, 2, 3} != Vector3{1, 2.0001f, 3}));
    // 0.1 three times is not 0.3 in floats, but it is the same point.
    EXPECT_TRUE((Vector3{0.1f, 0, 0} * 3.0f == Vector3{0.3f, 0, 0}));
    EXPECT_TRUE((Vector2{0.5f, 0.25f} == Vector2{0.5f, 0.2500001f}));
    EXPECT_FALSE((Vector2{0.5f, 0.25f} == Vector2{0.5f, 0.2501f}));
}

TEST(Vectors, AnglesProjectionsAndTheLeftHandedCross) {
    // The order of the operands fixes the sign: (0,1,0) x (0,0,1) gives (1,0,0), and swapping them
    // would give left.
    EXPECT_TRUE(near(Vector3::Cross(Vector3::up(), Vector3::forward()), Vector3::right()));
    EXPECT_TRUE(near(Vector3::Cross(Vector3::forward(), Vector3::right()), Vector3::up()));

    struct Case {
        Vector3 a, b;
        float angle;
    };
    // Lengths must not matter: (1,0,1) and (3,0,0) have dot product 3 and lengths 1.414 and 3, so
    // the cosine is 0.707 and the angle 45.
    const Case angles[] = {
        {Vector3::forward(), Vector3::right(), 90},
        {Vector3::forward(), Vector3::back(), 180},
        {{1, 0, 1}, {3, 0, 0}, 45},
        {{2, 2, 0}, {1, 1, 0}, 0},
        {Vector3::zero(), Vector3::up(), 0},  // no direction: no angle
    };
    for (const auto& c : angles) EXPECT_NEAR(Vector3::Angle(c.a, c.b), c.angle, 0.01f);
    EXPECT_NEAR(Vector2::Angle({1, 0}, {0, -2}), 90, 0.01f);

    // The axis need not be a unit vector: the dot product 8 over its squared length 4 gives 2, and
    // 2 times (0,2,0) is (0,4,0). A zero axis would divide by zero, so its projection is zero.
    EXPECT_TRUE(near(Vector3::Project({3, 4, 5}, {0, 2, 0}), {0, 4, 0}));
    EXPECT_TRUE(near(Vector3::ProjectOnPlane({3, 4, 5}, {0, 2, 0}), {3, 0, 5}));
    EXPECT_TRUE(near(Vector3::Project({3, 4, 5}, Vector3::zero()), Vector3::zero()));
    EXPECT_TRUE(near(Vector3{0, 3, 4}.normalized(), {0, 0.6f, 0.8f}));
    // A vector this short counts as having no direction and gives zero rather than a unit vector.
    EXPECT_TRUE(near(Vector3{1e-7f, 0, 0}.normalized(), Vector3::zero()));
}

TEST(Interpolation, LerpClampsAndTheUnclampedFormExtrapolates) {
    EXPECT_TRUE(near(Vector3::Lerp({0, 0, 0}, {10, 20, 0}, 0.25f), {2.5f, 5, 0}));
    EXPECT_TRUE(near(Vector3::Lerp({0, 0, 0}, {10, 20, 0}, 1.5f), {10, 20, 0}));
    EXPECT_TRUE(near(Vector3::Lerp({0, 0, 0}, {10, 20, 0}, -1), {0, 0, 0}));
    EXPECT_TRUE(near(Vector3::LerpUnclamped({0, 0, 0}, {10, 20, 0}, 1.5f), {15, 30, 0}));
    EXPECT_EQ(Vector2::Lerp({0, 0}, {4, 8}, 2), (Vector2{4, 8}));
    EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, 3), 4);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2, 4, 3), 8);
    // This is the fraction (3 - 2) / (4 - 2) = 0.5. For 9 it would be 3.5, which is clamped to 1.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 4, 3), 0.5f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 4, 9), 1);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(3, 3, 3), 0);  // an empty range
    const Color c = Color::Lerp({0, 0, 0, 0}, {1, 0.5f, 0.2f, 1}, 0.5f);
    EXPECT_FLOAT_EQ(c.g, 0.25f);
    EXPECT_FLOAT_EQ(c.a, 0.5f);
    EXPECT_EQ(Color::Lerp({0, 0, 0, 0}, {1, 1, 1, 1}, 7), (Color{1, 1, 1, 1}));
}

TEST(Interpolation, MoveTowardsStopsExactlyOnTheTarget) {
    struct Case {
        float from, to, step, expected;
    };
    // The step is a distance, so its sign follows the target: 10 towards 0 by 4 gives 6. From 9 a
    // step of 3 would reach 12 and is cut to 10, and a zero step stays put.
    const Case scalars[] = {
        {0, 10, 3, 3}, {9, 10, 3, 10}, {10, 0, 4, 6}, {1, 0, 4, 0}, {5, 5, 1, 5}, {0, 10, 0, 0},
    };
    for (const auto& c : scalars) EXPECT_FLOAT_EQ(Mathf::MoveTowards(c.from, c.to, c.step), c.expected);

    // Stepping a point many times lands on the target and stays there.
    const Vector3 target{3, -4, 12};  // 13 away
    Vector3 p;
    float previous = Vector3::Distance(p, target);
    // At 0.7 a step the distance of 13 takes 19 steps (18 cover 12.6), so the twentieth checks
    // that the point stays where it arrived.
    for (int i = 0; i < 20; ++i) {
        p = Vector3::MoveTowards(p, target, 0.7f);
        const float d = Vector3::Distance(p, target);
        ASSERT_LE(d, previous);
        previous = d;
    }
    // Components are compared one by one because == on vectors tolerates rounding and would hide a
    // near miss.
    EXPECT_EQ(p.x, target.x);
    EXPECT_EQ(p.y, target.y);
    EXPECT_EQ(p.z, target.z);
    EXPECT_EQ(Vector2::MoveTowards({0, 0}, {0, 1}, 5), (Vector2{0, 1}));
    EXPECT_TRUE(near(Vector3::MoveTowards({0, 0, 0}, {0, 0, 10}, 2.5f), {0, 0, 2.5f}));
}

TEST(Interpolation, SmoothDampSettlesWithoutOvershootAndHonoursItsSpeedLimit) {
    const float dt = 1.0f / 60.0f;
    {
        // SmoothDamp updates v through its reference, so the same variable must go into each
        // following call; resetting it would restart the motion from rest every frame.
        float x = 0, v = 0;
        float previous = 0;
        for (int i = 0; i < 180; ++i) {  // 3 s with a smoothing time of 0.3 s
            x = Mathf::SmoothDamp(x, 10, v, 0.3f, std::numeric_limits<float>::infinity(), dt);
            ASSERT_LE(x, 10.0f);
            ASSERT_GE(x, previous);
            previous = x;
        }
        EXPECT_NEAR(x, 10, 1e-3f);
        EXPECT_NEAR(v, 0, 1e-2f);
    }
    {
        // Limited to 2 units per second, it covers at most 2 units a second.
        float x = 0, v = 0;
        // Sixty steps of 1/60 s make one second, hence the ceiling of 2. The floor of 1.5 shows
        // that the limit slows the motion without stalling it.
        for (int i = 0; i < 60; ++i) x = Mathf::SmoothDamp(x, 100, v, 0.1f, 2, dt);
        EXPECT_LE(x, 2.0f + 1e-3f);
        EXPECT_GT(x, 1.5f);
    }
    {
        // A step of no time moves nothing and keeps the velocity.
        float v = 3;
        EXPECT_EQ(Mathf::SmoothDamp(1, 5, v, 0.2f, 10, 0), 1);
        EXPECT_EQ(v, 3);
    }
    {
        // A point closing in from the far side settles on the target, never past it.
        Vector3 p{0, 0, -5}, v{0, 0, 8};
        const Vector3 target{2, 0, 0};
        // Only x is bounded on the way. The z part starts at -5 with speed 8 towards the target
        // and is judged once the 4 seconds are over.
        for (int i = 0; i < 240; ++i) {
            p = Vector3::SmoothDamp(p, target, v, 0.25f, std::numeric_limits<float>::infinity(), dt);
            ASSERT_LE(p.x, target.x + 1e-4f);
        }
        EXPECT_TRUE(near(p, target, 1e-3f));
        Vector2 q{0, 0}, w{};
        for (int i = 0; i < 60; ++i) q = Vector2::SmoothDamp(q, {0, 50}, w, 0.1f, 3, dt);
        EXPECT_LE(q.y, 3.0f + 1e-3f);
    }
}

TEST(Scalars, WrapsAndAngleDifferences) {
    struct Case {
        float value, expected;
    };
    // Repeat(-1, 3) wraps upwards to 2 instead of keeping the sign. PingPong(4, 3) has passed the
    // end by 1 and comes back to 2, and 7 is one past the full period of 6, so it gives 1.
    // DeltaAngle takes the shorter way round: from 10 to 350 is 340, or -20, while an exact half
    // turn stays +180.
    const Case cases[] = {
        {Mathf::Clamp(5.0f, 0.0f, 3.0f), 3},
        {Mathf::Clamp(-1.0f, 0.0f, 3.0f), 0},
        {float(Mathf::Clamp(7, 1, 4)), 4},
        {Mathf::Clamp01(0.4f), 0.4f},
        {Mathf::Clamp01(2), 1},
        {Mathf::Repeat(7, 3), 1},
        {Mathf::Repeat(-1, 3), 2},
        {Mathf::PingPong(4, 3), 2},
        {Mathf::PingPong(1, 3), 1},
        {Mathf::PingPong(7, 3), 1},
        {Mathf::DeltaAngle(350, 10), 20},
        {Mathf::DeltaAngle(10, 350), -20},
        {Mathf::DeltaAngle(0, 180), 180},
        {Mathf::DeltaAngle(0, 540), 180},
        {Mathf::DeltaAngle(-720, 45), 45},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_NEAR(cases[i].value, cases[i].expected, 1e-4f) << i;
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
}

TEST(Rotation, LookRotationAndEulerAnglesRoundTripKnownValues) {
    struct Case {
        Vector3 forward, euler;
    };
    // A positive x angle tips the view down. Looking up by 45 degrees therefore reads 315, because
    // the angles come back in the range from 0 up to 360 and not as -45.
    const Case cases[] = {
        {Vector3::forward(), {0, 0, 0}},
        {Vector3::right(), {0, 90, 0}},
        {Vector3::back(), {0, 180, 0}},
        {Vector3::left(), {0, 270, 0}},
        {{1, 0, 1}, {0, 45, 0}},
        {{0, -1, 1}, {45, 0, 0}},  // looking down
        {{0, 1, 1}, {315, 0, 0}},  // looking up
        {{1, -1, 0}, {45, 90, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.forward.x << " " << c.forward.y << " " << c.forward.z);
        const Quaternion q = Quaternion::LookRotation(c.forward);
        EXPECT_TRUE(near(q.eulerAngles(), c.euler, 0.02f));
        EXPECT_TRUE(sameRotation(Quaternion::Euler(c.euler), q));
        EXPECT_TRUE(near(Quaternion::Euler(c.euler) * Vector3::forward(), c.forward.normalized()));
    }
    // A roll through the up vector.
    const Quaternion rolled = Quaternion::LookRotation(Vector3::forward(), Vector3::right());
    // Up (0,1,0) has to turn onto right (1,0,0), which is -90 degrees about z and reads as 270.
    EXPECT_TRUE(near(rolled.eulerAngles(), {0, 0, 270}, 0.02f));
}

TEST(Rotation, SlerpRotateTowardsAndFromTo) {
    const Quaternion a = Quaternion::identity();
    const Quaternion b = Quaternion::Euler(0, 90, 0);
    EXPECT_TRUE(sameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0)));
    EXPECT_TRUE(sameRotation(Quaternion::Slerp(a, b, 3), b));
    EXPECT_TRUE(sameRotation(Quaternion::SlerpUnclamped(a, b, 2), Quaternion::Euler(0, 180, 0)));
    EXPECT_TRUE(sameRotation(Quaternion::Lerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0)));
    EXPECT_TRUE(sameRotation(Quaternion::Lerp(a, b, 3), b));
    // Unclamped, the components run on past b (2b - a, normalised: about 147 degrees about y).
    const Quaternion beyond = Quaternion::LerpUnclamped(a, b, 2);
    // With b = (0, 0.7071, 0, 0.7071), 2b - a is (0, 1.4142, 0, 0.4142). Twice the arctangent of
    // 1.4142 / 0.4142 is 147.35 degrees, short of the 180 that SlerpUnclamped reaches.
    EXPECT_NEAR(Quaternion::Angle(a, beyond), 147.35f, 0.1f);
    EXPECT_TRUE(near(beyond.eulerAngles(), {0, 147.35f, 0}, 0.1f));
    // The same rotation written with the opposite sign still takes the short way.
    const Quaternion flipped{-b.x, -b.y, -b.z, -b.w};
    EXPECT_TRUE(sameRotation(Quaternion::Slerp(a, flipped, 0.5f), Quaternion::Euler(0, 45, 0)));
    EXPECT_TRUE(sameRotation(Quaternion::Lerp(a, flipped, 0.5f), Quaternion::Euler(0, 45, 0)));

    // Turning 30 degrees at a time reaches a 100-degree target in four steps, exactly.
    const Quaternion target = Quaternion::Euler(0, 100, 0);
    Quaternion q = a;
    // Three turns reach 30, 60 and 90 degrees. The fourth has only 10 left and must stop at the
    // target instead of going on to 120.
    for (int i = 1; i <= 3; ++i) {
        q = Quaternion::RotateTowards(q, target, 30);
        EXPECT_NEAR(Quaternion::Angle(a, q), 30.0f * i, 0.05f);
    }
    q = Quaternion::RotateTowards(q, target, 30);
    EXPECT_EQ(q, target);

    EXPECT_TRUE(near(Quaternion::FromToRotation(Vector3::forward(), Vector3::right()) * Vector3::forward(),
                     Vector3::right()));
    EXPECT_TRUE(near(Quaternion::FromToRotation({0, 0, 5}, {0, 3, 3}) * Vector3::forward(),
                     Vector3{0, 1, 1}.normalized()));
    // Opposite vectors have a zero cross product and so no single turning axis. The check is only
    // that up arrives at down, whichever axis was used.
    const Quaternion opposite = Quaternion::FromToRotation(Vector3::up(), Vector3::down());
    EXPECT_TRUE(near(opposite * Vector3::up(), Vector3::down()));
    EXPECT_TRUE(sameRotation(Quaternion::FromToRotation(Vector3::zero(), Vector3::up()), a));
    EXPECT_TRUE(near(Quaternion::AngleAxis(90, {0, 0, -1}) * Vector3::up(), Vector3::right()));
}

}  // namespace
