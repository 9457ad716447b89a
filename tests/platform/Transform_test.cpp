#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "host/Host.h"
#include "platform/Math.h"
#include "platform/Scene.h"
#include "support/Fixture.h"
#include "support/MathChecks.h"

namespace {

using platform::GameObject;
using platform::Quaternion;
using platform::Vector3;

::testing::AssertionResult near(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    return testsupport::nearPoint(a, b, eps);
}
using testsupport::sameRotation;

TEST(Rotation, EulerAnglesFollowTheWorldConventions) {
    struct Case {
        Vector3 angles, input, expected;
    };
    const Case cases[] = {
        {{0, 90, 0}, Vector3::forward(), Vector3::right()},  // left-handed, y up: a right turn
        {{90, 0, 0}, Vector3::forward(), Vector3::down()},   // pitching down
        {{0, 0, 90}, Vector3::right(), Vector3::up()},
        // z first, then x, then y: roll turns right to up, pitch turns up to
        // forward, yaw turns forward to right.
        {{90, 90, 90}, Vector3::right(), Vector3::right()},
        {{90, 90, 90}, Vector3::up(), Vector3::forward()},
        {{30, -45, 10}, Vector3::zero(), Vector3::zero()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.angles.x << " " << c.angles.y << " " << c.angles.z);
        const Quaternion q = Quaternion::Euler(c.angles);
        EXPECT_TRUE(near(q * c.input, c.expected));
        const Quaternion composed = Quaternion::AngleAxis(c.angles.y, Vector3::up()) *
                                    Quaternion::AngleAxis(c.angles.x, Vector3::right()) *
                                    Quaternion::AngleAxis(c.angles.z, Vector3::forward());
        EXPECT_TRUE(sameRotation(q, composed));
    }
}

TEST(Rotation, EulerAnglesReadBackInTheirRange) {
    struct Case {
        Vector3 set, read;
    };
    const Case cases[] = {
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, -20, -30}, {350, 340, 330}},
        {{0, 370, 0}, {0, 10, 0}},
        {{45, 180, 270}, {45, 180, 270}},
        {{90, 30, 0}, {90, 30, 0}},  // straight down: z folds into y
        {{0, 0, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.set.x << " " << c.set.y << " " << c.set.z);
        const Vector3 e = Quaternion::Euler(c.set).eulerAngles();
        EXPECT_TRUE(near(e, c.read, 0.02f));
        EXPECT_TRUE(sameRotation(Quaternion::Euler(e), Quaternion::Euler(c.set)));
    }
}

TEST(Rotation, LookRotationInverseAndDegenerateInput) {
    const Vector3 dir = Vector3{1, 2, -3}.normalized();
    const Quaternion q = Quaternion::LookRotation(dir);
    EXPECT_TRUE(near(q * Vector3::forward(), dir));
    EXPECT_NEAR(Vector3::Dot(q * Vector3::right(), Vector3::up()), 0, 1e-5f);  // no roll
    EXPECT_GT((q * Vector3::up()).y, 0);
    EXPECT_TRUE(near(Quaternion::Inverse(q) * (q * Vector3{4, 5, 6}), {4, 5, 6}));

    EXPECT_TRUE(sameRotation(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity()));
    EXPECT_TRUE(sameRotation(Quaternion::AngleAxis(30, Vector3::zero()), Quaternion::identity()));
    // Looking along `up` itself still points the forward axis there.
    EXPECT_TRUE(near(Quaternion::LookRotation(Vector3::up()) * Vector3::forward(), Vector3::up()));
    EXPECT_TRUE(near(Quaternion::LookRotation(Vector3::back()) * Vector3::forward(), Vector3::back()));
}

// The rotation that LookRotation gives, built through a basis matrix and glm.
Quaternion lookRotationThroughMatrix(const Vector3& forward, const Vector3& up) {
    const glm::vec3 f = glm::normalize(glm::vec3(forward.x, forward.y, forward.z));
    const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(up.x, up.y, up.z), f));
    const glm::vec3 u = glm::cross(f, right);
    const glm::quat q = glm::normalize(glm::quat_cast(glm::mat3(right, u, f)));
    return {q.x, q.y, q.z, q.w};
}

TEST(Rotation, LookRotationMatchesTheMatrixRouteOverManyDirections) {
    const std::vector<Vector3> ups{Vector3::up(), Vector3{0.3f, 1, -0.2f}, Vector3::right(), Vector3{0, 0, -2}};
    const std::vector<float> lengths{1.0f, 0.01f, 37.0f};
    for (const Vector3& up : ups)
        for (float elevation = -88.5f; elevation <= 88.5f; elevation += 7.375f)
            for (float azimuth = 0.0f; azimuth < 360.0f; azimuth += 11.25f)
                for (float length : lengths) {
                    const float e = elevation * 0.017453292f, a = azimuth * 0.017453292f;
                    const Vector3 dir{std::cos(e) * std::sin(a) * length, std::sin(e) * length,
                                      std::cos(e) * std::cos(a) * length};
                    if (Vector3::Cross(up, dir.normalized()).magnitude() < 1e-3f) continue;  // the parallel case
                    const Quaternion direct = Quaternion::LookRotation(dir, up);
                    const Quaternion matrix = lookRotationThroughMatrix(dir, up);
                    SCOPED_TRACE(::testing::Message() << dir.x << " " << dir.y << " " << dir.z << " up " << up.x
                                                      << " " << up.y << " " << up.z);
                    EXPECT_NEAR(direct.x, matrix.x, 1e-5f);
                    EXPECT_NEAR(direct.y, matrix.y, 1e-5f);
                    EXPECT_NEAR(direct.z, matrix.z, 1e-5f);
                    EXPECT_NEAR(direct.w, matrix.w, 1e-5f);
                    // Products and normalisation agree with glm's too.
                    const Quaternion turn = Quaternion::Euler(azimuth * 0.5f, elevation, 17.0f);
                    const Quaternion product = direct * turn;
                    const glm::quat expected = glm::quat(direct.w, direct.x, direct.y, direct.z) *
                                               glm::quat(turn.w, turn.x, turn.y, turn.z);
                    EXPECT_NEAR(product.x, expected.x, 1e-6f);
                    EXPECT_NEAR(product.y, expected.y, 1e-6f);
                    EXPECT_NEAR(product.z, expected.z, 1e-6f);
                    EXPECT_NEAR(product.w, expected.w, 1e-6f);
                }

    // A quaternion that is not unit is scaled to unit length, a zero one gives identity.
    const Quaternion scaled = Quaternion{0, 3, 0, 4}.normalized();
    EXPECT_NEAR(scaled.y, 0.6f, 1e-6f);
    EXPECT_NEAR(scaled.w, 0.8f, 1e-6f);
    EXPECT_EQ(Quaternion({0, 0, 0, 0}).normalized(), Quaternion::identity());
    EXPECT_EQ(Quaternion({NAN, 0, 0, 1}).normalized(), Quaternion::identity());
}

class TransformTest : public EngineTest {
protected:
    // The transforms of a new root object and of one child below it.
    struct Family {
        platform::Transform& root;
        platform::Transform& child;
    };
    static Family rootAndChild() {
        auto* root = GameObject::Create("Root");
        return {root->transform(), GameObject::Create("Child", root)->transform()};
    }
};

TEST_F(TransformTest, WorldValuesComposeDownTheHierarchy) {
    auto* root = GameObject::Create("Root");
    auto* mid = GameObject::Create("Mid", root);
    auto* leaf = GameObject::Create("Leaf", mid);
    root->transform().setLocalPosition({1, 0, 0});
    root->transform().setLocalEulerAngles({0, 90, 0});
    root->transform().setLocalScale({2, 2, 2});
    mid->transform().setLocalPosition({0, 0, 1});
    leaf->transform().setLocalPosition({0, 1, 0});

    EXPECT_TRUE(near(mid->transform().position(), {3, 0, 0}));
    EXPECT_TRUE(near(leaf->transform().position(), {3, 2, 0}));
    EXPECT_TRUE(near(leaf->transform().forward(), Vector3::right()));
    EXPECT_TRUE(near(leaf->transform().lossyScale(), {2, 2, 2}));
    const Vector3 p{0.5f, -1, 2};
    EXPECT_TRUE(near(leaf->transform().InverseTransformPoint(leaf->transform().TransformPoint(p)), p));
    EXPECT_TRUE(near(mid->transform().TransformDirection(Vector3::forward()), Vector3::right()));

    // A change above a transform read before reaches it (the cached world value
    // is not kept), however far down it is.
    root->transform().setLocalPosition({0, 5, 0});
    EXPECT_TRUE(near(leaf->transform().position(), {2, 7, 0}));
    mid->transform().setLocalEulerAngles({0, 0, 90});
    // mid's up now points along -x, which the root's yaw turns to +z.
    EXPECT_TRUE(near(leaf->transform().position(), {2, 5, 2}));
    root->transform().setRotation(Quaternion::identity());
    EXPECT_TRUE(near(leaf->transform().position(), {-2, 5, 2}));

    // Setting world values goes through the parent.
    leaf->transform().setPosition({10, 10, 10});
    EXPECT_TRUE(near(leaf->transform().position(), {10, 10, 10}));
    leaf->transform().setRotation(Quaternion::Euler(0, 45, 0));
    EXPECT_TRUE(sameRotation(leaf->transform().rotation(), Quaternion::Euler(0, 45, 0)));
    EXPECT_TRUE(near(leaf->transform().position(), {10, 10, 10}));
    EXPECT_TRUE(near(leaf->transform().localEulerAngles(),
                     (Quaternion::Inverse(mid->transform().rotation()) * Quaternion::Euler(0, 45, 0)).eulerAngles(),
                     0.02f));
}

// Reads of one world value (a position) between writes of another (a rotation
// or scale, here or above) never leave a stale value behind: after every write
// each level matches the product of the local matrices, whatever was read
// before it.
TEST_F(TransformTest, WorldValuesStayTrueWhateverWasReadBeforeAWrite) {
    auto* root = GameObject::Create("Root");
    auto* mid = GameObject::Create("Mid", root);
    auto* leaf = GameObject::Create("Leaf", mid);
    platform::Transform* levels[] = {&root->transform(), &mid->transform(), &leaf->transform()};
    root->transform().setLocalScale({2, 1, 0.5f});
    mid->transform().setLocalPosition({0, 0, 3});
    leaf->transform().setLocalPosition({1, 2, 0});

    struct Step {
        const char* what;
        int level;
        void (*write)(platform::Transform&);
    };
    const Step steps[] = {
        {"root turns", 0, [](platform::Transform& t) { t.setLocalEulerAngles({0, 90, 0}); }},
        {"mid moves", 1, [](platform::Transform& t) { t.setLocalPosition({1, -1, 2}); }},
        {"mid turns", 1, [](platform::Transform& t) { t.setLocalRotation(Quaternion::Euler(30, 0, 45)); }},
        {"root moves", 0, [](platform::Transform& t) { t.setLocalPosition({5, 0, -5}); }},
        {"mid scales", 1, [](platform::Transform& t) { t.setLocalScale({1, 3, 1}); }},
        {"leaf turns", 2, [](platform::Transform& t) { t.setLocalEulerAngles({0, 0, 90}); }},
        {"leaf moves", 2, [](platform::Transform& t) { t.setLocalPosition({0, 0, 4}); }},
        {"root turns and moves", 0,
         [](platform::Transform& t) {
             t.setLocalRotation(Quaternion::Euler(-20, 10, 0));
             t.setLocalPosition({0, 7, 0});
         }},
        {"leaf's world position set", 2, [](platform::Transform& t) { t.setPosition({3, 3, 3}); }},
        {"mid's world rotation set", 1, [](platform::Transform& t) { t.setRotation(Quaternion::Euler(0, -60, 0)); }},
    };
    // Before each write: positions only, all values, or nothing at all.
    for (int reads = 0; reads < 3; ++reads)
        for (const Step& step : steps) {
            SCOPED_TRACE(::testing::Message() << step.what << ", reads " << reads);
            for (platform::Transform* t : levels) {
                if (reads == 0) (void)t->position();
                if (reads == 1) (void)t->localToWorldMatrix();
            }
            step.write(*levels[step.level]);
            platform::Matrix4x4 expected;
            Quaternion expectedRotation;
            for (platform::Transform* t : levels) {
                expected = expected * platform::Matrix4x4::TRS(t->localPosition(), t->localRotation(), t->localScale());
                expectedRotation = expectedRotation * t->localRotation();
                EXPECT_TRUE(near(t->position(), expected.GetPosition()));
                EXPECT_TRUE(sameRotation(t->rotation(), expectedRotation));
                const platform::Matrix4x4& world = t->localToWorldMatrix();
                for (int c = 0; c < 4; ++c)
                    for (int r = 0; r < 4; ++r) EXPECT_NEAR(world.m[c][r], expected.m[c][r], 1e-4f);
                // Back from the world through the (non-uniformly scaled) matrix.
                const Vector3 p{0.5f, -2, 1.5f};
                EXPECT_TRUE(near(t->InverseTransformPoint(t->TransformPoint(p)), p));
                EXPECT_TRUE(near(t->InverseTransformPoint(p), t->worldToLocalMatrix().MultiplyPoint3x4(p)));
            }
            if (step.what == std::string("leaf's world position set")) {
                EXPECT_TRUE(near(leaf->transform().position(), {3, 3, 3}));
            }
        }
}

// A mark from above reaches every transform read since the last one, also one
// whose position alone was read, and a child left unread picks the change up
// when it is read. Each step reads positions only (so nothing else is worked
// out ahead of the write), then writes, then checks the positions.
TEST_F(TransformTest, AWriteAboveReachesTransformsWhosePositionAloneWasRead) {
    auto* root = GameObject::Create("Root");
    auto* mid = GameObject::Create("Mid", root);
    auto* leaf = GameObject::Create("Leaf", mid);
    auto* other = GameObject::Create("Other", mid);
    mid->transform().setLocalPosition({0, 0, 2});
    leaf->transform().setLocalPosition({1, 0, 0});
    other->transform().setLocalPosition({0, 1, 0});
    platform::Transform* levels[] = {&root->transform(), &mid->transform()};

    struct Step {
        const char* what;
        bool readOther;  // besides the leaf
        platform::Transform* target;
        void (*write)(platform::Transform&);
    };
    const auto turn = [](platform::Transform& t) { t.Rotate(Vector3{0, 90, 0}); };
    const auto move = [](platform::Transform& t) { t.setLocalPosition(t.localPosition() + Vector3{1, 2, 3}); };
    const auto scale = [](platform::Transform& t) { t.setLocalScale(t.localScale() * 2.0f); };
    const Step steps[] = {
        {"root turns", false, levels[0], turn},
        {"root moves", false, levels[0], move},
        {"root moves again", false, levels[0], move},
        {"mid turns", true, levels[1], turn},
        {"mid moves", false, levels[1], move},
        {"root scales", true, levels[0], scale},
        {"root moves, both read", true, levels[0], move},
        {"mid turns, both read", true, levels[1], turn},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        (void)leaf->transform().position();
        if (step.readOther) (void)other->transform().position();
        step.write(*step.target);
        platform::Matrix4x4 above;
        for (platform::Transform* t : levels)
            above = above * platform::Matrix4x4::TRS(t->localPosition(), t->localRotation(), t->localScale());
        EXPECT_TRUE(near(leaf->transform().position(), above.MultiplyPoint3x4(leaf->transform().localPosition())));
        EXPECT_TRUE(near(other->transform().position(), above.MultiplyPoint3x4(other->transform().localPosition())));
    }
}

// The change count rises once for each transform read since its last counted
// change, whichever of its world values was read: a reader that sees the same
// count has seen every transform as it is now.
TEST_F(TransformTest, TheChangeCountRisesForEveryChangeAfterARead) {
    using platform::Transform;
    auto [r, c] = rootAndChild();
    (void)c.position();  // reads the root too
    std::uint64_t before = Transform::changeCount();
    r.setLocalEulerAngles({0, 90, 0});
    EXPECT_EQ(Transform::changeCount(), before + 2) << "the root and the child below it";
    before = Transform::changeCount();
    r.setLocalPosition({1, 0, 0});
    c.setLocalRotation(Quaternion::Euler(0, 0, 30));
    EXPECT_EQ(Transform::changeCount(), before) << "nothing read since the last change";

    // A position read alone still counts the next rotation, here or above.
    (void)c.position();
    before = Transform::changeCount();
    c.setLocalRotation(Quaternion::Euler(0, 0, 60));
    EXPECT_EQ(Transform::changeCount(), before + 1);
    (void)c.position();
    before = Transform::changeCount();
    r.setLocalScale({2, 2, 2});
    EXPECT_EQ(Transform::changeCount(), before + 2);
    EXPECT_TRUE(near(c.position(), {1, 0, 0}));
    (void)r.rotation();
    before = Transform::changeCount();
    r.setLocalPosition({0, 0, 0});
    EXPECT_EQ(Transform::changeCount(), before + 2) << "the child was read last before the root";
}

// A write of the very value a transform holds changes nothing below it.
TEST_F(TransformTest, WritingTheValuesHeldAgainCountsNoChange) {
    using platform::Transform;
    auto [r, c] = rootAndChild();
    r.setLocalPosition({1, 2, 3});
    r.setLocalRotation(Quaternion::Euler(0, 30, 0));
    r.setLocalScale({2, 2, 2});
    c.setLocalPosition({0, 0, 1});
    const Vector3 world = c.position();
    const Quaternion rotation = c.rotation();

    std::uint64_t before = Transform::changeCount();
    r.setLocalPosition(r.localPosition());
    r.setLocalRotation(r.localRotation());
    r.setLocalScale(r.localScale());
    EXPECT_EQ(Transform::changeCount(), before);
    EXPECT_TRUE(near(c.position(), world));
    EXPECT_TRUE(sameRotation(c.rotation(), rotation));

    // A value that differs in its last bit is a change.
    r.setLocalPosition({1, 2, std::nextafter(3.0f, 4.0f)});
    EXPECT_EQ(Transform::changeCount(), before + 2);

    // The rotation that angles were set as, written as a rotation: the angles
    // now read back from it.
    r.setLocalEulerAngles({0, 400, 0});
    EXPECT_TRUE(near(r.localEulerAngles(), {0, 400, 0}));
    r.setLocalRotation(r.localRotation());
    EXPECT_TRUE(near(r.localEulerAngles(), {0, 40, 0}));
}

TEST_F(TransformTest, SetParentKeepsWorldOrLocalValuesAsAsked) {
    for (bool stays : {true, false}) {
        SCOPED_TRACE(stays ? "world position stays" : "local values stay");
        auto* a = GameObject::Create("A");
        a->transform().setLocalPosition({5, 0, 0});
        a->transform().setLocalEulerAngles({0, 90, 0});
        a->transform().setLocalScale({2, 2, 2});
        auto* b = GameObject::Create("B");
        b->transform().setLocalPosition({1, 2, 3});
        b->transform().setLocalEulerAngles({0, 30, 0});
        auto* child = GameObject::Create("Child", b);
        child->transform().setLocalPosition({0, 0, 1});
        const Vector3 worldBefore = child->transform().position();
        const Quaternion rotationBefore = child->transform().rotation();

        child->transform().SetParent(&a->transform(), stays);
        EXPECT_EQ(child->parent(), a);
        EXPECT_EQ(child->transform().parent(), &a->transform());
        if (stays) {
            EXPECT_TRUE(near(child->transform().position(), worldBefore));
            EXPECT_TRUE(sameRotation(child->transform().rotation(), rotationBefore));
            EXPECT_TRUE(near(child->transform().lossyScale(), Vector3::one()));
        } else {
            EXPECT_TRUE(near(child->transform().localPosition(), {0, 0, 1}));
            EXPECT_TRUE(near(child->transform().position(), {7, 0, 0}));
        }
        // Back to the root, keeping where it is in the world.
        const Vector3 here = child->transform().position();
        child->transform().SetParent(nullptr);
        EXPECT_EQ(child->parent(), nullptr);
        EXPECT_TRUE(near(child->transform().localPosition(), here));
    }

    // Under its own child: refused, nothing moves.
    auto* p = GameObject::Create("P");
    auto* c = GameObject::Create("C", p);
    p->transform().SetParent(&c->transform());
    EXPECT_EQ(p->parent(), nullptr);
    EXPECT_EQ(c->parent(), p);
}

}  // namespace
