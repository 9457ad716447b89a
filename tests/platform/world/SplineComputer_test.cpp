/*
 * Checks paths built from control points: how a fraction of the way gives a position and its
 * directions, how a point in space is projected back onto the path, and how length is measured.
 * make() puts each path on a new object. Evaluate and EvaluatePosition go from fraction to place
 * and Project goes the other way, in world space, so the object's position, rotation and scale
 * count. Linear, Catmull-Rom and Bezier paths are covered, as are paths with fewer than two
 * points.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Scene.h"
#include "platform/world/SplineComputer.h"
#include "support/Fixture.h"
#include "support/MathChecks.h"

namespace {

using platform::GameObject;
using platform::Quaternion;
using platform::SplineComputer;
using platform::SplinePoint;
using platform::SplineSample;
using platform::Vector3;

::testing::AssertionResult near(const Vector3& a, const Vector3& b, float eps = 1e-3f) {
    return testsupport::nearPoint(a, b, eps);
}

class SplineTest : public EngineTest {
protected:
    // The points are in the object's own space. A new object sits unturned at the origin, so they
    // are world positions too until a test moves it.
    SplineComputer* make(SplineComputer::Type type, const std::vector<Vector3>& points, bool closed = false) {
        auto* s = GameObject::Create("Path")->AddComponent<SplineComputer>();
        s->setType(type);
        s->setClosed(closed);
        s->SetPoints(points);
        return s;
    }
};

TEST_F(SplineTest, LinearCornerEvaluatesAndProjectsOntoTheNearestLeg) {
    // Ten units along +z, then ten along +x.
    SplineComputer* path = make(SplineComputer::Type::Linear, {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}});
    EXPECT_NEAR(path->CalculateLength(), 20, 1e-3f);

    // A quarter of the 20 units is 5, half way along the first leg; three quarters is 15, which is
    // 5 into the second.
    const SplineSample first = path->Evaluate(0.25f);
    EXPECT_TRUE(near(first.position, {0, 0, 5}));
    EXPECT_TRUE(near(first.forward, Vector3::forward()));
    EXPECT_TRUE(near(first.right, Vector3::right()));
    EXPECT_TRUE(near(first.up, Vector3::up()));
    const SplineSample second = path->Evaluate(0.75f);
    EXPECT_TRUE(near(second.position, {5, 0, 10}));
    EXPECT_TRUE(near(second.forward, Vector3::right()));
    // right is up crossed with forward: (0, 1, 0) x (1, 0, 0) = (0, 0, -1).
    EXPECT_TRUE(near(second.right, Vector3::back()));
    EXPECT_TRUE(near(path->EvaluatePosition(7), {10, 0, 10}));  // clamped to the end

    struct Case {
        Vector3 point, onPath;
        float percent;
        Vector3 forward;
    };
    // The percent is the distance along the path over its 20 units: the first point lands 10 + 2 =
    // 12 along, so 0.6, and the second 4 along, so 0.2.
    const Case cases[] = {
        {{2, 0, 9}, {2, 0, 10}, 0.6f, Vector3::right()},      // inside the corner, nearer the second leg
        {{-0.5f, 0, 4}, {0, 0, 4}, 0.2f, Vector3::forward()},  // beside the first leg
        {{-1, 0, 11}, {0, 0, 10}, 0.5f, Vector3::right()},  // beside the corner, outside: the next leg starts
        {{-3, 5, -4}, {0, 0, 0}, 0.0f, Vector3::forward()},    // before the start
        {{25, 0, 12}, {10, 0, 10}, 1.0f, Vector3::right()},    // past the end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.point.x << " " << c.point.y << " " << c.point.z);
        const SplineSample s = path->Project(c.point);
        EXPECT_TRUE(near(s.position, c.onPath));
        EXPECT_NEAR(s.percent, c.percent, 1e-4f);
        EXPECT_TRUE(near(s.forward, c.forward));
        EXPECT_TRUE(near(s.right, Vector3::Cross(Vector3::up(), c.forward)));
    }
}

TEST_F(SplineTest, APathMovesTurnsAndIsCopiedWithItsObject) {
    SplineComputer* path = make(SplineComputer::Type::Linear, {{0, 0, 0}, {0, 0, 10}});
    path->transform().setPosition({100, 0, 0});
    path->transform().setEulerAngles({0, 90, 0});
    const SplineSample start = path->Evaluate(0);
    EXPECT_TRUE(near(start.position, {100, 0, 0}));
    EXPECT_TRUE(near(start.forward, Vector3::right()));
    EXPECT_TRUE(near(start.right, Vector3::back()));
    // The turned path runs along the world's +x from x = 100, so x = 104 is 4 of its 10 units; the
    // 3 and the 1 are offsets to the side and do not count.
    EXPECT_NEAR(path->Project({104, 3, 1}).percent, 0.4f, 1e-4f);
    path->transform().setLocalScale({2, 2, 2});
    // The length is measured in the world, so a scale of 2 doubles the 10 units.
    EXPECT_NEAR(path->CalculateLength(), 20, 1e-3f);

    auto* module = GameObject::Instantiate(&path->gameObject(), Vector3{0, 0, 50}, Quaternion::identity());
    auto* copy = module->GetComponent<SplineComputer>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->pointCount(), 2);
    // The copy takes the given position and rotation but keeps the scale: 50 + 2 * 10 = 70.
    EXPECT_TRUE(near(copy->EvaluatePosition(1), {0, 0, 70}));
    EXPECT_TRUE(near(path->EvaluatePosition(1), {120, 0, 0}));  // the original stays where it was
}

TEST_F(SplineTest, CurvesPassThroughTheirPointsAndMeasureTheirLength) {
    // Eight points on a circle of radius 10, closed: close to its circumference.
    std::vector<Vector3> circle;
    for (int i = 0; i < 8; ++i) {
        // Steps of 45 degrees, from +z toward +x.
        const float a = float(i) * 2.0f * 3.14159265f / 8.0f;
        circle.push_back({10 * std::sin(a), 0, 10 * std::cos(a)});
    }
    SplineComputer* ring = make(SplineComputer::Type::CatmullRom, circle, true);
    // One percent is allowed, since the curve only comes close to a true circle between its
    // points.
    EXPECT_NEAR(ring->CalculateLength(), 2 * 3.14159265f * 10, 0.01f * 62.83f);
    for (const auto& p : circle) EXPECT_TRUE(near(ring->Project(p).position, p, 2e-3f));
    EXPECT_TRUE(near(ring->EvaluatePosition(0), circle[0]));
    // On a closed path the end is the first point again, not the eighth.
    EXPECT_TRUE(near(ring->EvaluatePosition(1), circle[0]));
    EXPECT_TRUE(near(ring->Evaluate(0).forward, Vector3::right(), 0.05f));  // clockwise seen from above
    // Evaluate and Project agree along the way.
    for (float p : {0.1f, 0.33f, 0.5f, 0.9f}) {
        // The ends are not among these fractions: on a ring 0 and 1 are the same place, so a
        // projection could not tell them apart.
        const SplineSample s = ring->Evaluate(p);
        EXPECT_NEAR(ring->Project(s.position).percent, p, 2e-3f);
        EXPECT_NEAR(s.position.magnitude(), 10, 0.1f);
    }

    // Collinear, evenly spaced: the curve is the straight line, ends included.
    SplineComputer* line = make(SplineComputer::Type::CatmullRom, {{0, 0, 0}, {0, 0, 5}, {0, 0, 10}, {0, 0, 15}});
    EXPECT_NEAR(line->CalculateLength(), 15, 1e-3f);
    EXPECT_TRUE(near(line->EvaluatePosition(0.5f), {0, 0, 7.5f}));

    // A quarter circle of one cubic segment.
    const float k = 5.5228f;
    // k is about 0.5523 of the radius, the usual handle length for a cubic that follows a quarter
    // circle.
    SplineComputer* arc = make(SplineComputer::Type::Bezier, {});
    // Each point lists its position, the handle toward the previous point, the handle toward the
    // next one and its up direction. The handles are positions, not offsets.
    arc->SetPoints(std::vector<SplinePoint>{{{10, 0, 0}, {10, 0, 0}, {10, 0, k}, Vector3::up()},
                                            {{0, 0, 10}, {k, 0, 10}, {0, 0, 10}, Vector3::up()}});
    EXPECT_NEAR(arc->CalculateLength(), 3.14159265f * 5, 0.05f);
    EXPECT_TRUE(near(arc->EvaluatePosition(0.5f), {7.071f, 0, 7.071f}, 0.02f));
    EXPECT_TRUE(near(arc->Evaluate(0).forward, Vector3::forward()));
    EXPECT_TRUE(near(arc->Evaluate(1).forward, Vector3::left()));
    // The point lies on the diagonal, so by symmetry the nearest place is the middle of the arc.
    EXPECT_NEAR(arc->Project({20, 0, 20}).percent, 0.5f, 2e-3f);
}

TEST_F(SplineTest, PathsWithTooFewPointsSampleTheirObject) {
    SplineComputer* none = make(SplineComputer::Type::CatmullRom, {});
    none->transform().setPosition({1, 2, 3});
    EXPECT_TRUE(near(none->Evaluate(0.5f).position, {1, 2, 3}));
    // Without points there is nothing to project onto, and the object's own position is the
    // answer.
    EXPECT_TRUE(near(none->Project({9, 9, 9}).position, {1, 2, 3}));
    EXPECT_EQ(none->CalculateLength(), 0);
    SplineComputer* one = make(SplineComputer::Type::Bezier, {{0, 0, 4}});
    EXPECT_TRUE(near(one->Project({5, 5, 5}).position, {0, 0, 4}));
    // A NaN fraction cannot be put in order by a plain clamp, yet the direction must still come
    // out usable.
    EXPECT_TRUE(near(one->Evaluate(std::nanf("")).forward, Vector3::forward()));
}

}  // namespace
