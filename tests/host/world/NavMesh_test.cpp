/*
 * Checks building a walkable mesh from given ground and moving agents over it. A test collects
 * planes, boxes or triangles in a source, builds the mesh, sets destinations and then steps the
 * engine, since agents move only as frames run. There is one mesh and one crowd for the whole
 * program, so a new build replaces the mesh under agents that are already walking. Results are
 * compared with tolerances, because the mesh is kept back from edges and steering is not exact.
 */
#include "platform/world/NavMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "host/Host.h"
#include "host/LogCapture.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "support/Fixture.h"

namespace {

using platform::GameObject;
using platform::NavMesh;
using platform::NavMeshAgent;
using platform::NavMeshSource;
using platform::Quaternion;
using platform::Vector3;

// Passed to each step so that limits per frame can be worked out, such as the largest turn in one
// frame.
constexpr float kFrame = 1.0f / 30;

// Leaves out height, because the mesh may lie slightly above or below the ground it was built
// from.
float flatDistance(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

class NavMeshTest : public EngineTest {
protected:
    // A flat 20 x 20 arena about the origin, with an optional wall across it.
    void buildArena(bool wall = false) {
        auto* ground = GameObject::Create("Ground");
        NavMeshSource src;
        // The plane is centred on the ground object at the origin, so the arena runs from -10 to
        // 10 on x and z.
        src.addPlane(ground->transform(), {20, 20});
        if (wall) {
            // A wall 12 long on x (from -10 to 2), across the middle.
            auto* w = GameObject::Create("Wall");
            w->transform().setPosition({-4, 1, 0});
            // The box is 1 deep and centred on z = 0, so it fills z from -0.5 to 0.5. On x it ends
            // at 2, which leaves an opening from 2 to 10 as the only way across.
            src.addBox(w->transform(), {}, {12, 2, 1});
        }
        // A failed ASSERT leaves only this helper; the test that called it goes on and fails at
        // its own checks.
        ASSERT_TRUE(NavMesh::Build(src));
    }
    NavMeshAgent* agentAt(const std::string& name, const Vector3& at, float stopping = 0) {
        auto* o = GameObject::Create(name);
        o->transform().setPosition(at);
        auto* a = o->AddComponent<NavMeshAgent>();
        a->stoppingDistance = stopping;
        return a;
    }
    void run(float seconds) { host::Engine::runFor(seconds, kFrame); }
};

TEST_F(NavMeshTest, TheMeshCoversTheGroundLessTheAgentRadiusAndRefusesNothingToWalkOn) {
    EXPECT_FALSE(NavMesh::exists());
    EXPECT_FALSE(NavMesh::Build(NavMeshSource{}));
    EXPECT_TRUE(host::LogCapture::contains("NavMesh: build failed: no ground given"));
    buildArena();
    EXPECT_TRUE(NavMesh::exists());
    EXPECT_GT(NavMesh::polygonCount(), 0);
    Vector3 hit;
    // The point is 1.5 above the ground while the reach given is 1, and it must still be found:
    // the reach is not a plain straight-line limit.
    ASSERT_TRUE(NavMesh::SamplePosition({3, 1.5f, -2}, hit, 1));
    EXPECT_NEAR(hit.x, 3, 1e-3);
    EXPECT_NEAR(hit.y, 0, 0.2);
    // Beyond the edge (kept a radius in): the nearest point is on the edge.
    ASSERT_TRUE(NavMesh::SamplePosition({10.2f, 0, 0}, hit, 2));
    // The ground ends at x = 10, but the mesh stops an agent radius short of it, so that an
    // agent's body does not hang over the edge.
    EXPECT_LT(hit.x, 9.7f);
    EXPECT_FALSE(NavMesh::SamplePosition({30, 0, 0}, hit, 2));

    // Triangles given either way round count as ground; a bad index is left out.
    NavMeshSource tri;
    // The first triangle covers the corner towards +x and -z, the second the opposite one and is
    // wound the other way; the two samples below test one each. Index 9 is out of range for four
    // vertices, so the third triangle is dropped and the rest is kept.
    tri.addTriangles({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 1, 2, 0, 3, 2, 0, 9, 2});
    EXPECT_TRUE(host::LogCapture::contains("1 triangle(s) with an index out of range"));
    ASSERT_TRUE(NavMesh::Build(tri));
    EXPECT_TRUE(NavMesh::SamplePosition({-3, 0, 3}, hit, 0.5f));
    EXPECT_TRUE(NavMesh::SamplePosition({3, 0, -3}, hit, 0.5f));

    // Too small for an agent of this radius.
    NavMeshSource tiny;
    auto* plate = GameObject::Create("Plate");
    // A plate 0.6 wide loses the agent radius on either side, which leaves nothing to stand on.
    tiny.addPlane(plate->transform(), {0.6f, 0.6f});
    EXPECT_FALSE(NavMesh::Build(tiny));
    // A failed build also removes the mesh built before it, so no agent goes on walking over old
    // ground.
    EXPECT_FALSE(NavMesh::exists());
}

TEST_F(NavMeshTest, AnAgentWalksToItsDestinationAndStopsInsideItsStoppingDistance) {
    buildArena();
    auto* a = agentAt("Walker", {0, 0, -8}, 2.0f);
    a->speed = 4;
    a->acceleration = 20;
    host::Engine::step(kFrame);
    ASSERT_TRUE(a->SetDestination({0, 0, 8}));
    EXPECT_TRUE(a->hasPath());
    EXPECT_LT(flatDistance(a->destination(), {0, 0, 8}), 1e-3f);
    run(1);
    EXPECT_TRUE(a->isOnNavMesh());
    // At an acceleration of 20 the speed of 4 is reached in 0.2 s, so after one second the agent
    // is cruising.
    EXPECT_NEAR(a->velocity().magnitude(), 4, 0.2);
    EXPECT_NEAR(a->remainingDistance(), flatDistance(a->transform().position(), {0, 0, 8}), 0.05);
    // With a stopping distance of 2 there are 14 units to walk, about 3.5 s at speed 4; the rest
    // of the time shows that it stays put.
    run(6);
    const Vector3 end = a->transform().position();
    const float left = flatDistance(end, {0, 0, 8});
    EXPECT_LE(left, 2.0f);
    EXPECT_GT(left, 1.0f);  // it stopped short, it did not walk on to the point
    EXPECT_LT(a->velocity().magnitude(), 0.05f);
    EXPECT_LT(Vector3::Distance(a->transform().forward(), {0, 0, 1}), 0.1f);  // faces where it went
    run(2);
    EXPECT_LT(Vector3::Distance(a->transform().position(), end), 1e-3f);

    // A destination moved away: it walks again. ResetPath: it brakes and stands.
    ASSERT_TRUE(a->SetDestination({0, 0, -8}));
    run(1);
    EXPECT_LT(a->transform().position().z, end.z - 2);
    a->ResetPath();
    EXPECT_FALSE(a->hasPath());
    // ResetPath drops the path at once, but the agent still has speed to lose, so its resting
    // place is read only after a second.
    run(1);
    const Vector3 parked = a->transform().position();
    run(1);
    EXPECT_LT(Vector3::Distance(a->transform().position(), parked), 1e-3f);
    EXPECT_FLOAT_EQ(a->remainingDistance(), 0);
}

TEST_F(NavMeshTest, AnAgentTurnsByItsAngularSpeedAndIsStoppedHolds) {
    buildArena();
    auto* a = agentAt("Turner", {0, 0, 0});
    a->angularSpeed = 90;
    a->acceleration = 100;
    // Facing directly away from the goal calls for a half turn, far more than one frame allows, so
    // the limit on turning has to show.
    a->transform().setRotation(Quaternion::Euler(0, 180, 0));  // facing -z
    host::Engine::step(kFrame);
    a->SetDestination({0, 0, 8});
    host::Engine::step(kFrame);
    const float turned = Quaternion::Angle(a->transform().rotation(), Quaternion::Euler(0, 180, 0));
    EXPECT_GT(turned, 0.5f);
    // 90 degrees a second over 1/30 s is at most 3 degrees in this frame.
    EXPECT_LE(turned, 90 * kFrame + 1e-3f);

    a->isStopped = true;
    // Leaves time to brake before the position to hold is taken.
    run(0.5f);
    const Vector3 held = a->transform().position();
    run(1);
    EXPECT_LT(Vector3::Distance(a->transform().position(), held), 1e-3f);
    EXPECT_TRUE(a->hasPath());  // the destination is kept
    a->isStopped = false;
    run(4);
    EXPECT_LT(flatDistance(a->transform().position(), {0, 0, 8}), 0.5f);
}

TEST_F(NavMeshTest, AnAgentFindsItsWayAroundAWall) {
    buildArena(true);
    auto* a = agentAt("Walker", {-6, 0, -6});
    a->speed = 5;
    a->acceleration = 30;
    host::Engine::step(kFrame);
    ASSERT_TRUE(a->SetDestination({-6, 0, 6}));
    bool crossedWall = false;
    for (int i = 0; i < int(10 / kFrame); ++i) {
        host::Engine::step(kFrame);
        const Vector3 p = a->transform().position();
        // Looked at on every frame, because the final position alone would not show whether the
        // agent went through the wall or round its end at x = 2.
        if (p.x < 2 && std::fabs(p.z) < 0.5f) crossedWall = true;
    }
    EXPECT_FALSE(crossedWall);
    EXPECT_LT(flatDistance(a->transform().position(), {-6, 0, 6}), 0.5f);
}

// Each level builds its arena again: a rebuild of the same ground gives the same
// mesh, and a changed ground is never answered with the mesh of the last one.
TEST_F(NavMeshTest, ARebuildFollowsTheGroundItIsGiven) {
    // The middle of where the wall stands: on the mesh without it, off the mesh with it.
    const Vector3 inWall{-4, 0, 0};
    Vector3 hit;
    buildArena();
    const int open = NavMesh::polygonCount();
    ASSERT_TRUE(NavMesh::SamplePosition(inWall, hit, 0.1f));
    buildArena(true);
    EXPECT_NE(NavMesh::polygonCount(), open);
    EXPECT_FALSE(NavMesh::SamplePosition(inWall, hit, 0.1f));
    buildArena();
    // The Wall object is still in the scene, but it is not in the source of this build; the mesh
    // follows the source alone.
    EXPECT_EQ(NavMesh::polygonCount(), open);
    EXPECT_TRUE(NavMesh::SamplePosition(inWall, hit, 0.1f));
    buildArena();
    EXPECT_EQ(NavMesh::polygonCount(), open);
    auto* a = agentAt("Walker", {-6, 0, -6});
    a->speed = 5;
    a->acceleration = 30;
    host::Engine::step(kFrame);
    ASSERT_TRUE(a->SetDestination({-6, 0, 6}));
    run(6);
    EXPECT_LT(flatDistance(a->transform().position(), {-6, 0, 6}), 0.5f);
}

TEST_F(NavMeshTest, TwoAgentsWalkingAtEachOtherPassWithoutOverlapping) {
    buildArena();
    auto* a = agentAt("A", {-8, 0, 0});
    auto* b = agentAt("B", {8, 0, 0});
    for (auto* g : {a, b}) {
        g->speed = 3;
        g->acceleration = 10;
        g->radius = 0.5f;
    }
    host::Engine::step(kFrame);
    ASSERT_TRUE(a->SetDestination({8, 0, 0}));
    ASSERT_TRUE(b->SetDestination({-8, 0, 0}));
    // Starts above the first gap of 16, so the first frame already replaces it.
    float closest = 100;
    for (int i = 0; i < int(12 / kFrame); ++i) {
        host::Engine::step(kFrame);
        closest = std::min(closest, flatDistance(a->transform().position(), b->transform().position()));
    }
    EXPECT_GE(closest, 0.85f);  // two radii of 0.5, a little give in the steering
    EXPECT_LT(flatDistance(a->transform().position(), {8, 0, 0}), 0.5f);
    EXPECT_LT(flatDistance(b->transform().position(), {-8, 0, 0}), 0.5f);
}

TEST_F(NavMeshTest, DisabledDestroyedAndInactiveAgentsLeaveTheCrowd) {
    buildArena();
    auto* a = agentAt("A", {-5, 0, 0});
    auto* b = agentAt("B", {0, 0, 0});
    auto* c = agentAt("C", {5, 0, 0});
    host::Engine::step(kFrame);
    for (auto* g : {a, b, c}) g->SetDestination(g->transform().position() + Vector3{0, 0, 6});
    host::Engine::step(kFrame);
    EXPECT_EQ(NavMesh::agentCount(), 3);

    a->setEnabled(false);
    // No frame has run since the agent was disabled: it leaves the crowd inside the call, loses
    // its path and refuses new destinations.
    EXPECT_EQ(NavMesh::agentCount(), 2);
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_FALSE(a->hasPath());
    EXPECT_FALSE(a->SetDestination({0, 0, 0}));
    const Vector3 aStays = a->transform().position();
    GameObject::Destroy(&b->gameObject());
    c->gameObject().SetActive(false);
    const Vector3 cStays = c->transform().position();
    run(1);
    // Also covers the agents that were destroyed and deactivated, which are counted only after
    // frames have run.
    EXPECT_EQ(NavMesh::agentCount(), 0);
    EXPECT_EQ(a->transform().position(), aStays);
    EXPECT_EQ(c->transform().position(), cStays);

    // Back on: it walks again from where it stands (a fresh destination).
    a->setEnabled(true);
    EXPECT_TRUE(a->SetDestination({-5, 0, 8}));
    run(3);
    EXPECT_EQ(NavMesh::agentCount(), 1);
    EXPECT_LT(flatDistance(a->transform().position(), {-5, 0, 8}), 0.5f);
}

TEST_F(NavMeshTest, AMovedTransformOrANewMeshPutsTheAgentWhereItStands) {
    buildArena();
    auto* a = agentAt("A", {-5, 0, -5});
    host::Engine::step(kFrame);
    a->SetDestination({5, 0, 5});
    run(0.5f);
    a->transform().setPosition({5, 0, -5});  // moved by the game
    host::Engine::step(kFrame);
    EXPECT_LT(flatDistance(a->transform().position(), {5, 0, -5}), 0.3f);
    buildArena();  // the level is made again
    // No new destination is set: the one given at the start must outlast both the move by hand and
    // the new mesh, and the agent still reaches (5, 5).
    run(5);
    EXPECT_LT(flatDistance(a->transform().position(), {5, 0, 5}), 0.5f);
    NavMesh::Clear();
    run(0.5f);  // no mesh: the agent stands, nothing breaks
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_FALSE(a->SetDestination({0, 0, 0}));
}

TEST_F(NavMeshTest, ACopiedAgentTakesTheSettingsNotThePath) {
    buildArena();
    auto* a = agentAt("Template", {0, 0, 0}, 1.5f);
    a->speed = 6;
    a->angularSpeed = 300;
    a->radius = 0.4f;
    host::Engine::step(kFrame);
    a->SetDestination({5, 0, 5});
    // Copied while the template is walking, so a path taken over by mistake would show in the
    // checks that follow.
    auto* copy = GameObject::Instantiate(&a->gameObject(), Vector3{-5, 0, 0}, Quaternion::identity());
    auto* b = copy->GetComponent<NavMeshAgent>();
    ASSERT_NE(b, nullptr);
    EXPECT_FLOAT_EQ(b->speed, 6);
    EXPECT_FLOAT_EQ(b->angularSpeed, 300);
    EXPECT_FLOAT_EQ(b->radius, 0.4f);
    EXPECT_FLOAT_EQ(b->stoppingDistance, 1.5f);
    EXPECT_FALSE(b->hasPath());
    run(1);
    // The template walks on during this second while the copy, with no destination, stays where it
    // was placed; both count as agents.
    EXPECT_LT(flatDistance(b->transform().position(), {-5, 0, 0}), 1e-3f);
    EXPECT_EQ(NavMesh::agentCount(), 2);
}

}  // namespace
