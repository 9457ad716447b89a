/*
 * Checks the calls that move and turn an object: swinging it around a point, facing a target, and
 * translating or rotating it along its own axes or the world's. Most cases put the object under a
 * turned or shifted parent or give it a yaw of 90 degrees first, so that mixing up the two spaces
 * would give a different result.
 */
#include <gtest/gtest.h>

#include "platform/Math.h"
#include "platform/Scene.h"
#include "support/Fixture.h"
#include "support/MathChecks.h"

namespace {

using platform::GameObject;
using platform::Quaternion;
using platform::Space;
using platform::Vector3;

::testing::AssertionResult near(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    return testsupport::nearPoint(a, b, eps);
}

class TransformMovesTest : public EngineTest {};

TEST_F(TransformMovesTest, RotateAroundSwingsPositionAndTurnsTheObject) {
    // Slices of a wheel laid out around its hub about the backward axis.
    auto* hub = GameObject::Create("Hub");
    hub->transform().setPosition({5, 5, 0});
    auto* slice = GameObject::Create("Slice", hub);
    slice->transform().setLocalPosition({0, 1, 0});
    // The slice starts at (5, 6, 0), an offset of (0, 1, 0) from the hub. A quarter turn about the
    // backward axis makes that (1, 0, 0), and the slice's up direction turns with it.
    slice->transform().RotateAround(hub->transform().position(), {0, 0, -1}, 90);
    EXPECT_TRUE(near(slice->transform().position(), {6, 5, 0}));
    EXPECT_TRUE(near(slice->transform().up(), Vector3::right()));
    slice->transform().RotateAround({5, 5, 0}, {0, 0, -1}, 90);
    // The hub itself is not turned, so the local position is simply the offset in the world, now
    // on the opposite side.
    EXPECT_TRUE(near(slice->transform().localPosition(), {0, -1, 0}));
    EXPECT_TRUE(near(slice->transform().up(), Vector3::down()));
}

TEST_F(TransformMovesTest, LookAtTranslateAndRotateInBothSpaces) {
    auto* parent = GameObject::Create("Parent");
    parent->transform().setEulerAngles({0, 90, 0});
    auto* obj = GameObject::Create("Obj", parent);

    obj->transform().LookAt(Vector3{1, 0, 1});
    EXPECT_TRUE(near(obj->transform().forward(), Vector3{1, 0, 1}.normalized()));
    EXPECT_NEAR(obj->transform().eulerAngles().y, 45, 0.02f);
    // Angles are reported as positive: 45 - 90 = -45 comes back as 315.
    EXPECT_NEAR(obj->transform().localEulerAngles().y, 315, 0.02f);  // the parent's 90 taken out
    const Quaternion before = obj->transform().rotation();
    obj->transform().LookAt(obj->transform().position());  // no direction: unchanged
    EXPECT_EQ(obj->transform().rotation(), before);

    auto* target = GameObject::Create("Target");
    target->transform().setPosition({0, -3, 3});
    obj->transform().LookAt(target->transform());
    // The target is 3 below and 3 ahead of the object, and looking down is a positive pitch.
    EXPECT_TRUE(near(obj->transform().eulerAngles(), {45, 0, 0}, 0.02f));

    obj->transform().setEulerAngles({0, 90, 0});
    obj->transform().setPosition({0, 0, 0});
    obj->transform().Translate({0, 0, 2});  // along its own forward: the world's right
    EXPECT_TRUE(near(obj->transform().position(), {2, 0, 0}));
    obj->transform().Translate({0, 0, 2}, Space::World);
    // The world move ignores the yaw, so z grows by 2 and the x from the first move stays.
    EXPECT_TRUE(near(obj->transform().position(), {2, 0, 2}));

    // A pitch about its own x (which now points back) against one about the world's x.
    obj->transform().Rotate({30, 0, 0});
    // A turn in the object's own space comes before its yaw, so the two angles read back
    // unchanged.
    EXPECT_TRUE(near(obj->transform().eulerAngles(), {30, 90, 0}, 0.02f));
    obj->transform().setEulerAngles({0, 90, 0});
    obj->transform().Rotate({30, 0, 0}, Space::World);
    // The world's turn comes after the yaw. Forward already lies on the world's x axis, so a pitch
    // about that axis leaves it there; the turn about the object's own axis would have tipped it
    // down.
    EXPECT_TRUE(near(obj->transform().forward(), Quaternion::Euler(30, 0, 0) * Vector3::right()));
    // A half turn about its own vertical axis.
    obj->transform().setEulerAngles({0, 90, 0});
    obj->transform().Rotate(Vector3::up(), 180);
    EXPECT_TRUE(near(obj->transform().forward(), Vector3::left()));
}

}  // namespace
