#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "host/Host.h"
#include "platform/Scene.h"
#include "platform/world/CharacterController.h"
#include "platform/world/Physics.h"
#include "support/Fixture.h"

namespace {

using host::Engine;
using platform::BoxCollider;
using platform::CapsuleCollider;
using platform::CharacterController;
using platform::Collider;
using platform::Collision;
using platform::GameObject;
using platform::LayerMask;
using platform::Physics;
using platform::Ray;
using platform::RaycastHit;
using platform::Rigidbody;
using platform::SphereCollider;
using platform::Vector3;
using Component = platform::Component;

constexpr float kStep = 0.02f;  // one fixed step per frame

// Records the contacts its object receives as "<object>.<Hook>(<other>)".
struct ContactLog : platform::Component {
    std::vector<std::string>* lines;
    std::function<void(const Collider&)> onEnter;
    explicit ContactLog(std::vector<std::string>& l) : lines(&l) {}
    void add(const char* hook, const Collider& other) {
        lines->push_back(gameObject().name() + "." + hook + "(" + other.gameObject().name() + ")");
    }
    void OnTriggerEnter(const Collider& o) override {
        add("TriggerEnter", o);
        if (onEnter) onEnter(o);
    }
    void OnTriggerStay(const Collider& o) override { add("TriggerStay", o); }
    void OnTriggerExit(const Collider& o) override { add("TriggerExit", o); }
    void OnCollisionEnter(const Collision& c) override { add("CollisionEnter", *c.collider); }
    void OnCollisionExit(const Collision& c) override { add("CollisionExit", *c.collider); }
};

class PhysicsTest : public EngineTest {
protected:
    std::vector<std::string> lines;

    template <typename C = BoxCollider>
    C* collider(const std::string& name, Vector3 at, const char* layer = "Default") {
        auto* o = GameObject::Create(name);
        o->layer = LayerMask::NameToLayer(layer);
        o->transform().setPosition(at);
        return o->AddComponent<C>();
    }
    ContactLog* log(Component* c) { return c->gameObject().AddComponent<ContactLog>(lines); }
    std::vector<std::string> take() { return std::exchange(lines, {}); }
    ContactLog* trigger(const std::string& name, Vector3 at) {
        auto* c = collider(name, at);
        c->isTrigger = true;
        return log(c);
    }
};

TEST_F(PhysicsTest, LayerTableNamesTheLayersAndBuildsMasks) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Tile"), 8);
    EXPECT_EQ(LayerMask::NameToLayer("AdCanvasLayer"), 9);
    EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
    EXPECT_EQ(LayerMask::NameToLayer(""), -1);
    EXPECT_EQ(LayerMask::LayerToName(8), "Tile");
    EXPECT_EQ(LayerMask::LayerToName(40), "");
    EXPECT_EQ(LayerMask::GetMask("Default", "AdCanvasLayer"), (1 << 0) | (1 << 9));
    EXPECT_EQ(LayerMask::GetMask("Tile", "Nope"), 1 << 8);
}

TEST_F(PhysicsTest, RaycastHitsTheNearestColliderOfTheMaskAndSkipsOthers) {
    // A column of boxes under a ray cast straight down from y = 10: a "Default"
    // box on top, then two tiles, and a disabled tile above them all.
    collider("Roof", {0, 6, 0});
    collider("TileHigh", {0, 3, 0}, "Tile");
    collider("TileLow", {0, 0, 0}, "Tile");
    collider("Off", {0, 8, 0}, "Tile")->setEnabled(false);
    collider("Aside", {5, 9, 0}, "Tile");
    Engine::step(kStep);

    const Ray down({0, 10, 0}, {0, -1, 0});
    struct Case {
        int mask;
        float maxDistance;
        const char* hit;  // nullptr: none
        float distance;
    };
    const Case cases[] = {
        {LayerMask::kDefaultRaycastLayers, Physics::kInfinity, "Roof", 3.5f},
        {LayerMask::GetMask("Tile"), Physics::kInfinity, "TileHigh", 6.5f},
        {LayerMask::GetMask("Tile"), 6.0f, nullptr, 0},  // too short
        {LayerMask::GetMask("UI"), Physics::kInfinity, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hit ? c.hit : "(none)");
        RaycastHit hit;
        const bool found = Physics::Raycast(down, hit, c.maxDistance, c.mask);
        ASSERT_EQ(found, c.hit != nullptr);
        if (!found) continue;
        EXPECT_EQ(hit.collider->gameObject().name(), c.hit);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3);
        EXPECT_NEAR(hit.point.y, 10 - c.distance, 1e-3);
        EXPECT_NEAR(hit.normal.y, 1, 1e-3);
    }
    const auto all = Physics::RaycastAll(down, 100, LayerMask::GetMask("Tile"));
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider->gameObject().name(), "TileHigh");
    EXPECT_EQ(all[1].collider->gameObject().name(), "TileLow");

    // Queries see transforms as they are now, and a deactivated object is gone.
    GameObject::Find("TileHigh")->transform().setPosition({20, 3, 0});
    GameObject::Find("Roof")->SetActive(false);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(down, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "TileLow");
    // Bad rays find nothing.
    EXPECT_FALSE(Physics::Raycast(Ray({0, 10, 0}, {0, 0, 0}), hit));
    EXPECT_FALSE(Physics::Raycast(Ray({0, NAN, 0}, {0, -1, 0}), hit));
    EXPECT_FALSE(Physics::Raycast(down, hit, -1));
}

TEST_F(PhysicsTest, OverlapSphereListsCollidersInSceneOrder) {
    // Created in one order, placed in another: the parent's children come after
    // it, in child order, and two colliders of one object in the order added.
    auto* b = collider("B", {1, 0, 0});
    auto* a = collider("A", {0, 0, 0});
    auto* parent = GameObject::Create("P");
    b->gameObject().setParent(parent);
    a->gameObject().setParent(parent);
    auto* second = a->gameObject().AddComponent<SphereCollider>();
    auto* root = collider<SphereCollider>("Root", {0, 1, 0});
    collider("Far", {10, 0, 0});
    auto* tile = collider("T", {0, -1, 0}, "Tile");
    Engine::step(kStep);

    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 2),
              (std::vector<Collider*>{b, a, second, root, tile}));
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 2, LayerMask::GetMask("Tile")), (std::vector<Collider*>{tile}));
    // Touching counts; a gap does not.
    EXPECT_EQ(Physics::OverlapSphere({0, 2.4f, 0}, 1), (std::vector<Collider*>{root}));
    EXPECT_TRUE(Physics::OverlapSphere({0, 2.6f, 0}, 1).empty());
    root->setEnabled(false);
    EXPECT_TRUE(Physics::OverlapSphere({0, 2.4f, 0}, 1).empty());
}

TEST_F(PhysicsTest, TriggersReportEnterStayAndExitInOrderAcrossSteps) {
    auto* gate = collider("Gate", {0, 0, 5});
    gate->isTrigger = true;
    log(gate);
    auto* runner = collider<SphereCollider>("Runner", {0, 0, 0});
    runner->gameObject().AddComponent<Rigidbody>()->isKinematic = true;
    log(runner);
    auto* still = collider("Still", {0, 0, 5});  // static beside a static trigger: nothing
    log(still);
    Engine::step(kStep);
    EXPECT_TRUE(take().empty());

    auto& t = runner->transform();
    t.setPosition({0, 0, 4.2f});
    Engine::step(kStep);
    EXPECT_EQ(take(), (std::vector<std::string>{"Gate.TriggerEnter(Runner)", "Runner.TriggerEnter(Gate)"}));
    t.setPosition({0, 0, 5});
    Engine::step(kStep);
    EXPECT_EQ(take(), (std::vector<std::string>{"Gate.TriggerStay(Runner)", "Runner.TriggerStay(Gate)"}));
    t.setPosition({0, 0, 7});
    Engine::step(kStep);
    EXPECT_EQ(take(), (std::vector<std::string>{"Gate.TriggerExit(Runner)", "Runner.TriggerExit(Gate)"}));
    Engine::step(kStep);
    EXPECT_TRUE(take().empty());

    // Disabling one side ends the pair: only the other side hears the exit;
    // enabled again, it enters anew.
    t.setPosition({0, 0, 5});
    Engine::step(kStep);
    take();
    gate->setEnabled(false);
    Engine::step(kStep);
    EXPECT_EQ(take(), (std::vector<std::string>{"Runner.TriggerExit(Gate)"}));
    gate->setEnabled(true);
    Engine::step(kStep);
    // Back in the world it counts as younger than the runner: the runner hears first.
    EXPECT_EQ(take(), (std::vector<std::string>{"Runner.TriggerEnter(Gate)", "Gate.TriggerEnter(Runner)"}));
    // A destroyed side ends its pairs silently.
    GameObject::Destroy(&gate->gameObject());
    Engine::step(kStep);
    Engine::step(kStep);
    EXPECT_TRUE(take().empty());
}

// Every pairing of the kinds of collider, overlapping from the start: a
// trigger pair reports when one side moves (a body or a controller), a solid
// pair only with a simulated body; the others never do, however long they
// touch. A collider whose kind changes pairs by its new kind from the next step.
TEST_F(PhysicsTest, WhichKindsOfColliderReportTheirContacts) {
    enum Kind { Static, StaticTrigger, Kinematic, KinematicTrigger, Controller, Dynamic };
    const char* names[] = {"Static", "StaticTrigger", "Kinematic", "KinematicTrigger", "Controller", "Dynamic"};
    auto make = [&](Kind k, const std::string& name, Vector3 at) -> Collider* {
        Collider* c = nullptr;
        if (k == Controller) {
            auto* o = GameObject::Create(name);
            o->transform().setPosition(at);
            c = o->AddComponent<CharacterController>();
        } else {
            c = collider<SphereCollider>(name, at);
            c->isTrigger = k == StaticTrigger || k == KinematicTrigger;
            if (k == Kinematic || k == KinematicTrigger || k == Dynamic) {
                auto* rb = c->gameObject().AddComponent<Rigidbody>();
                rb->isKinematic = k != Dynamic;
                rb->useGravity = false;
            }
        }
        log(c);
        return c;
    };
    struct Case {
        Kind a, b;
        bool reports;
    };
    const Case cases[] = {
        {Static, Static, false},
        {Static, StaticTrigger, false},
        {StaticTrigger, StaticTrigger, false},
        {Static, Kinematic, false},
        {Static, Controller, false},
        {Kinematic, Kinematic, false},
        {Kinematic, Controller, false},
        {Controller, Controller, false},
        {Static, KinematicTrigger, true},
        {StaticTrigger, Kinematic, true},
        {StaticTrigger, Controller, true},
        {StaticTrigger, KinematicTrigger, true},
        {Kinematic, KinematicTrigger, true},
        {KinematicTrigger, KinematicTrigger, true},
        {KinematicTrigger, Controller, true},
        {Static, Dynamic, true},
        {StaticTrigger, Dynamic, true},
        {Kinematic, Dynamic, true},
        {KinematicTrigger, Dynamic, true},
        {Controller, Dynamic, true},
        {Dynamic, Dynamic, true},
    };
    std::vector<std::pair<Collider*, Collider*>> made;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Vector3 at{0, 0, float(i) * 20};
        const std::string tag = std::to_string(i);
        made.emplace_back(make(cases[i].a, "A" + tag, at), make(cases[i].b, "B" + tag, at + Vector3{0.5f, 0, 0}));
    }
    Engine::runFrames(3, kStep);
    const auto got = take();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(std::string(names[cases[i].a]) + " with " + names[cases[i].b]);
        const std::string a = "A" + std::to_string(i), b = "B" + std::to_string(i);
        const auto heard = std::count_if(got.begin(), got.end(), [&](const std::string& line) {
            return line.starts_with(a + ".") && line.find("Enter(" + b + ")") != std::string::npos;
        });
        EXPECT_EQ(heard, cases[i].reports ? 1 : 0);
    }

    // Kinds that change: a kinematic solid becomes a trigger; a static solid
    // beside a static trigger gets a kinematic body; a simulated body turns
    // kinematic beside a static solid, and its contact ends.
    made[5].first->isTrigger = true;        // Kinematic with Kinematic
    made[1].first->gameObject().AddComponent<Rigidbody>()->isKinematic = true;  // Static with StaticTrigger
    made[15].second->gameObject().GetComponent<Rigidbody>()->isKinematic = true;  // Static with Dynamic
    Engine::step(kStep);
    std::vector<std::string> changed = take();
    std::erase_if(changed, [](const std::string& line) { return line.find("Stay(") != std::string::npos; });
    std::sort(changed.begin(), changed.end());
    EXPECT_EQ(changed, (std::vector<std::string>{"A1.TriggerEnter(B1)", "A15.CollisionExit(B15)", "A5.TriggerEnter(B5)",
                                                 "B1.TriggerEnter(A1)", "B15.CollisionExit(A15)",
                                                 "B5.TriggerEnter(A5)"}));
}

// Several colliders leave in one frame: queries stop seeing them at once, the
// next step ends their pairs (exits only to the sides still there, none for
// the destroyed one), and the pairs of those that stay go on undisturbed.
// A trigger touches from a gap of 0 (and within a thousandth) and not from a
// centimetre, for each kind of shape, with both shapes' rotations. Triggers:
// a box of 2 x 2 x 0.5, a sphere of radius 1, an upright capsule of radius
// 0.5 and height 2. Movers: a controller (its capsule, radius 0.5, height 2),
// a kinematic sphere of radius 0.5 and a kinematic cube of side 1. A box's
// margin rounds its edges against anything but another box. Each pair then
// moves apart and hears its exit.
TEST_F(PhysicsTest, ATriggerAndAMoverTouchFromTheirFirstContact) {
    enum Shape { Box, Sphere, Capsule };
    struct Case {
        const char* what;
        Shape trigger, mover;
        Vector3 moverAt;  // from the trigger's centre
        Vector3 moverEuler, triggerEuler;
        bool touches;
    };
    const Case cases[] = {
        {"capsule on the face", Box, Capsule, {0, 0, 0.75f}, {}, {}, true},
        {"capsule within the slack", Box, Capsule, {0, 0, 0.7505f}, {}, {}, true},
        {"capsule a centimetre off the face", Box, Capsule, {0, 0, 0.76f}, {}, {}, false},
        {"capsule's centre inside the box", Box, Capsule, {0.3f, 0.2f, 0}, {}, {}, true},
        {"capsule's end on the top", Box, Capsule, {0, 2, 0}, {}, {}, true},
        {"capsule a centimetre over the top", Box, Capsule, {0, 2.01f, 0}, {}, {}, false},
        {"capsule into the vertical edge", Box, Capsule, {1.3f, 0, 0.55f}, {}, {}, true},
        {"capsule off the vertical edge", Box, Capsule, {1.4f, 0, 0.65f}, {}, {}, false},
        {"box turned, capsule on its thin side", Box, Capsule, {0.75f, 0, 0.9f}, {}, {0, 90, 0}, true},
        {"box turned, capsule clear of its thin side", Box, Capsule, {1.3f, 0, 0}, {}, {0, 90, 0}, false},
        {"capsule lying, end on the side", Box, Capsule, {2, 0, 0}, {0, 0, 90}, {}, true},
        {"capsule lying, clear of the side", Box, Capsule, {2.02f, 0, 0}, {0, 0, 90}, {}, false},
        {"capsule lying across the top, ends beyond it", Box, Capsule, {0, 1.5f, 0}, {90, 0, 0}, {}, true},
        {"sphere on the face", Box, Sphere, {0, 0, 0.75f}, {}, {}, true},
        {"sphere a centimetre off the face", Box, Sphere, {0, 0, 0.76f}, {}, {}, false},
        {"sphere into the vertical edge", Box, Sphere, {1.3f, 0, 0.55f}, {}, {}, true},
        {"cube on the face", Box, Box, {0, 0, 0.75f}, {}, {}, true},
        {"cube a centimetre off the face", Box, Box, {0, 0, 0.76f}, {}, {}, false},
        {"cube turned, its sharp edge into the face", Box, Box, {0, 0, 0.95f}, {0, 45, 0}, {}, true},
        {"cube turned, its edge clear of the face", Box, Box, {0, 0, 0.97f}, {0, 45, 0}, {}, false},
        {"capsule beside the sphere", Sphere, Capsule, {1.5f, 0, 0}, {}, {}, true},
        {"capsule clear of the sphere", Sphere, Capsule, {1.52f, 0, 0}, {}, {}, false},
        {"capsule's end on the sphere", Sphere, Capsule, {0, 2, 0}, {}, {}, true},
        {"sphere on the sphere", Sphere, Sphere, {0, 1.5f, 0}, {}, {}, true},
        {"sphere clear of the sphere", Sphere, Sphere, {0, 1.52f, 0}, {}, {}, false},
        {"capsule beside the capsule", Capsule, Capsule, {1, 0, 0}, {}, {}, true},
        {"capsule clear of the capsule", Capsule, Capsule, {1.02f, 0, 0}, {}, {}, false},
        {"capsule lying on the capsule's end", Capsule, Capsule, {0, 1.5f, 0}, {0, 0, 90}, {}, true},
    };
    std::vector<GameObject*> movers;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const Vector3 at{float(i) * 20, 0, 0};
        const std::string tag = std::to_string(i);
        Collider* trigger = nullptr;
        if (c.trigger == Box) {
            auto* box = collider("Trigger" + tag, at);
            box->size = {2, 2, 0.5f};
            trigger = box;
        } else if (c.trigger == Sphere) {
            auto* sphere = collider<SphereCollider>("Trigger" + tag, at);
            sphere->radius = 1;
            trigger = sphere;
        } else {
            trigger = collider<CapsuleCollider>("Trigger" + tag, at);
        }
        trigger->isTrigger = true;
        trigger->transform().setEulerAngles(c.triggerEuler);
        log(trigger);
        auto* o = GameObject::Create("Mover" + tag);
        o->transform().setPosition(at + c.moverAt);
        o->transform().setEulerAngles(c.moverEuler);
        if (c.mover == Capsule) {
            o->AddComponent<CharacterController>();
        } else {
            if (c.mover == Sphere) o->AddComponent<SphereCollider>()->radius = 0.5f;
            else o->AddComponent<BoxCollider>()->size = {1, 1, 1};
            o->AddComponent<Rigidbody>()->isKinematic = true;
        }
        movers.push_back(o);
    }
    Engine::runFrames(2, kStep);
    auto heard = [](const std::vector<std::string>& got, std::size_t i, const char* hook) {
        const std::string line = "Trigger" + std::to_string(i) + "." + hook + "(Mover" + std::to_string(i) + ")";
        return std::count(got.begin(), got.end(), line);
    };
    std::vector<std::string> got = take();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(heard(got, i, "TriggerEnter"), cases[i].touches ? 1 : 0);
        EXPECT_EQ(heard(got, i, "TriggerStay"), cases[i].touches ? 1 : 0);
    }
    for (GameObject* o : movers) o->transform().setPosition(o->transform().position() + Vector3{0, 0, 3});
    Engine::step(kStep);
    got = take();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(heard(got, i, "TriggerExit"), cases[i].touches ? 1 : 0);
    }
    EXPECT_EQ(got.size(), std::size_t(std::count_if(std::begin(cases), std::end(cases), [](const Case& c) { return c.touches; })));
}

// A controller running down a line of gates at several speeds, put back to
// the start before each run: each gate hears it come at the first step that
// the capsule (radius 0.5) touches the gate (0.5 deep) and go at the first
// step it is clear; the solid wall beside the line never hears it.
TEST_F(PhysicsTest, AMovingControllerEntersAndLeavesEachGateItPassesOnTime) {
    const float gateZ[] = {6, 12, 18, 24};
    for (int i = 0; i < 4; ++i) {
        auto* gate = collider("Gate" + std::to_string(i), {0, 0, gateZ[i]});
        gate->isTrigger = true;
        gate->size = {4, 2, 0.5f};
        if (i == 3) gate->gameObject().AddComponent<Rigidbody>()->isKinematic = true;
        log(gate);
    }
    auto* wall = collider("Wall", {3, 0, 15});
    wall->size = {1, 2, 30};
    log(wall);
    auto* runner = GameObject::Create("Runner");
    runner->AddComponent<CharacterController>();
    for (float stepLength : {0.05f, 0.3f, 0.7f}) {
        SCOPED_TRACE(stepLength);
        std::vector<std::string> got, expected;
        bool inside[4] = {};
        runner->transform().setPosition({0, 0, 0});
        for (int step = 0; runner->transform().position().z < 30; ++step) {
            const float z = runner->transform().position().z;
            Engine::step(kStep);
            for (const std::string& line : take())
                if (line.find("Stay(") == std::string::npos) got.push_back(std::to_string(step) + " " + line);
            for (int i = 0; i < 4; ++i) {
                const bool touching = std::fabs(z - gateZ[i]) <= 0.75f + 0.0005f;
                if (touching != inside[i])
                    expected.push_back(std::to_string(step) + " Gate" + std::to_string(i) +
                                       (touching ? ".TriggerEnter(Runner)" : ".TriggerExit(Runner)"));
                inside[i] = touching;
            }
            runner->transform().setPosition(runner->transform().position() + Vector3{0, 0, stepLength});
        }
        EXPECT_EQ(got, expected);
    }
}

TEST_F(PhysicsTest, CollidersThatLeaveTogetherEndTheirPairsAndLeaveTheOthersAlone) {
    auto* mover = collider<SphereCollider>("Mover", {0, 0, 0});
    mover->gameObject().AddComponent<Rigidbody>()->isKinematic = true;
    log(mover);
    std::vector<Collider*> gates;
    for (int i = 0; i < 6; ++i) {
        auto* gate = collider("T" + std::to_string(i), {0, 0, 0});
        gate->isTrigger = true;
        log(gate);
        gates.push_back(gate);
    }
    Engine::step(kStep);
    take();
    gates[1]->setEnabled(false);
    gates[3]->gameObject().SetActive(false);
    GameObject::Destroy(&gates[4]->gameObject());
    gates[5]->setEnabled(false);
    gates[5]->setEnabled(true);
    std::vector<std::string> seen;
    for (Collider* c : Physics::OverlapSphere({0, 0, 0}, 0.1f)) seen.push_back(c->gameObject().name());
    EXPECT_EQ(seen, (std::vector<std::string>{"Mover", "T0", "T2", "T5"}));
    Engine::step(kStep);
    std::vector<std::string> got = take();
    std::erase_if(got, [](const std::string& line) { return line.find("Stay(") != std::string::npos; });
    EXPECT_EQ(got, (std::vector<std::string>{"Mover.TriggerExit(T1)", "Mover.TriggerExit(T3)"}));
    Engine::step(kStep);
    got = take();
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"Mover.TriggerStay(T0)", "Mover.TriggerStay(T2)", "Mover.TriggerStay(T5)",
                                             "T0.TriggerStay(Mover)", "T2.TriggerStay(Mover)", "T5.TriggerStay(Mover)"}));
}

TEST_F(PhysicsTest, AContactCallbackThatDestroysObjectsLeavesTheRestOfTheWalkIntact) {
    // One mover enters three triggers at once; the first trigger's callback
    // destroys the second trigger and the mover's partner list is walked on.
    auto* mover = collider<SphereCollider>("Mover", {0, 0, 0});
    mover->gameObject().AddComponent<Rigidbody>()->isKinematic = true;
    log(mover);
    Engine::step(kStep);
    ContactLog* first = trigger("First", {0, 0, 0});
    ContactLog* second = trigger("Second", {0, 0, 0});
    trigger("Third", {0, 0, 0});
    first->onEnter = [&](const Collider&) { GameObject::Destroy(&second->gameObject()); };
    Engine::step(kStep);
    EXPECT_EQ(take(), (std::vector<std::string>{"Mover.TriggerEnter(First)", "First.TriggerEnter(Mover)",
                                                "Mover.TriggerEnter(Second)", "Mover.TriggerEnter(Third)",
                                                "Third.TriggerEnter(Mover)"}));
    // Destroying the mover from a callback stops what it would still receive;
    // its partners still hear of it.
    first->onEnter = [&](const Collider& other) { GameObject::Destroy(&other.gameObject()); };
    mover->transform().setPosition({0, 0, 10});
    Engine::step(kStep);
    take();
    mover->transform().setPosition({0, 0, 0});
    Engine::step(kStep);
    EXPECT_EQ(take(), (std::vector<std::string>{"Mover.TriggerEnter(First)", "First.TriggerEnter(Mover)",
                                                "Third.TriggerEnter(Mover)"}));
    Engine::step(kStep);
    EXPECT_TRUE(take().empty());
}

TEST_F(PhysicsTest, ABodyFallsUnderGravityInFixedStepsAndLandsWithACollision) {
    auto* ball = collider<SphereCollider>("Ball", {0, 20, 0});
    auto* rb = ball->gameObject().AddComponent<Rigidbody>();
    log(ball);
    auto* ground = collider("Ground", {0, -0.5f, 0});
    ground->gameObject().transform().setLocalScale({50, 1, 50});
    log(ground);
    Engine::runFrames(51, kStep);  // the first frame creates; 50 steps follow
    // Semi-implicit steps: v = -g n dt, y drops by g dt^2 n (n + 1) / 2.
    EXPECT_NEAR(rb->velocity.y, -9.81f, 1e-3);
    EXPECT_NEAR(ball->transform().position().y, 20 - 9.81f * kStep * kStep * 1275, 1e-3);
    EXPECT_TRUE(take().empty());

    Engine::runFrames(150, kStep);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(rb->velocity.y, 0, 0.1f);
    const auto got = take();
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[0], "Ball.CollisionEnter(Ground)");
    EXPECT_EQ(got[1], "Ground.CollisionEnter(Ball)");
}

TEST_F(PhysicsTest, ImpulsesForcesAndTheKinematicSwitch) {
    auto* box = collider("Box", {0, 0, 0});
    auto* rb = box->gameObject().AddComponent<Rigidbody>();
    rb->useGravity = false;
    rb->mass = 2;
    Engine::step(kStep);

    struct Case {
        const char* name;
        platform::ForceMode mode;
        Vector3 force;
        float velocityAfterStep;  // x
    };
    const Case cases[] = {
        {"impulse", platform::ForceMode::Impulse, {4, 0, 0}, 2},
        {"velocity change", platform::ForceMode::VelocityChange, {4, 0, 0}, 4},
        {"force for one step", platform::ForceMode::Force, {100, 0, 0}, 100 / 2.0f * kStep},
        {"acceleration for one step", platform::ForceMode::Acceleration, {100, 0, 0}, 100 * kStep},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rb->velocity = {};
        rb->AddForce(c.force, c.mode);
        Engine::step(kStep);
        EXPECT_NEAR(rb->velocity.x, c.velocityAfterStep, 1e-4);
        Engine::step(kStep);  // forces last one step
        EXPECT_NEAR(rb->velocity.x, c.velocityAfterStep, 1e-4);
    }
    // The body moves by its velocity; a kinematic one ignores forces and
    // follows its transform.
    rb->velocity = {1, 0, 0};
    const float x0 = box->transform().position().x;
    Engine::runFrames(10, kStep);
    EXPECT_NEAR(box->transform().position().x - x0, 10 * kStep, 1e-3);
    rb->isKinematic = true;
    rb->AddForce({100, 0, 0}, platform::ForceMode::Impulse);
    box->transform().setPosition({3, 3, 3});
    Engine::runFrames(5, kStep);
    EXPECT_EQ(box->transform().position(), (Vector3{3, 3, 3}));
    // Switched back, a dynamic body starts from its present pose.
    rb->isKinematic = false;
    rb->velocity = {};
    rb->AddForce({0, 2, 0}, platform::ForceMode::Impulse);
    Engine::step(kStep);
    EXPECT_NEAR(box->transform().position().y, 3 + 1 * kStep, 1e-4);
}

// Steps of a world with no simulated body skip the dynamics; a body that
// joins, comes back or outlives another is moved again from its next step.
TEST_F(PhysicsTest, ABodyMovesInEveryStepItIsInTheWorldAsOthersComeAndGo) {
    auto* ball = collider<SphereCollider>("Ball", {0, 0, 0});
    auto* rb = ball->gameObject().AddComponent<Rigidbody>();
    rb->useGravity = false;
    Engine::step(kStep);
    auto y = [&] { return ball->transform().position().y; };
    auto movesUp = [&](const char* when) {
        SCOPED_TRACE(when);
        rb->velocity = {0, 1, 0};
        const float before = y();
        Engine::step(kStep);
        EXPECT_NEAR(y() - before, kStep, 1e-5);
    };
    movesUp("alone");
    ball->setEnabled(false);
    Engine::runFrames(3, kStep);
    ball->setEnabled(true);
    movesUp("back after its collider was off");
    auto* other = collider<SphereCollider>("Other", {5, 0, 0});
    other->gameObject().AddComponent<Rigidbody>()->useGravity = false;
    Engine::step(kStep);
    GameObject::Destroy(&other->gameObject());
    Engine::step(kStep);
    movesUp("after another body left");
    rb->isKinematic = true;
    Engine::step(kStep);
    auto* pusher = collider("Pusher", {0, 3, 0});
    pusher->gameObject().AddComponent<Rigidbody>()->isKinematic = true;
    Engine::runFrames(2, kStep);
    rb->isKinematic = false;
    movesUp("switched back among kinematic bodies only");
}

TEST_F(PhysicsTest, ACharacterControllerSlidesAlongWallsAndStandsOnGround) {
    auto* ground = collider("Ground", {0, -0.5f, 0});
    ground->transform().setLocalScale({50, 1, 50});
    auto* wall = collider("Wall", {0, 1, 3});
    wall->transform().setLocalScale({50, 2, 1});
    auto* trigger = collider("Zone", {-3, 1, 2});
    trigger->isTrigger = true;
    log(trigger);
    auto* o = GameObject::Create("Hero");
    o->transform().setPosition({0, 2, 0});
    auto* cc = o->AddComponent<CharacterController>();
    Engine::step(kStep);

    // Into the wall at a slant: stopped in z short of it, sliding on in x.
    auto flags = cc->Move({1, 0, 5});
    EXPECT_EQ(flags, platform::CollisionFlags::Sides);
    EXPECT_NEAR(o->transform().position().z, 2.5f - 0.5f - cc->skinWidth, 0.02f);
    EXPECT_NEAR(o->transform().position().x, 1, 0.05f);
    EXPECT_FALSE(cc->isGrounded());
    // Down onto the ground.
    cc->Move({0, -3, 0});
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(o->transform().position().y, 1 + cc->skinWidth, 0.02f);
    // Triggers let it through, and hear it.
    cc->Move({-4, 0, 0});
    EXPECT_NEAR(o->transform().position().x, -3, 0.05f);
    Engine::step(kStep);
    EXPECT_EQ(take(), (std::vector<std::string>{"Zone.TriggerEnter(Hero)"}));
    // Disabled, it does nothing.
    cc->setEnabled(false);
    const Vector3 before = o->transform().position();
    cc->Move({5, 0, 0});
    EXPECT_EQ(o->transform().position(), before);
}

// A crowd of controllers laid out in a row, then in the reverse order, then
// along another axis, then with one member thrown far off: queries and
// triggers find each member where it is after each step.
TEST_F(PhysicsTest, QueriesAndTriggersFindEveryControllerOfACrowdAsItIsRearranged) {
    constexpr int n = 20;
    // Zones on a layer of their own, out of the queries' way.
    for (const auto& [name, at] : {std::pair{"ZoneX", Vector3{15, 0, 0}}, std::pair{"ZoneZ", Vector3{0, 0, 15}}}) {
        auto* zone = collider(name, at, "Tile");
        zone->isTrigger = true;
        log(zone);
    }
    const int crowdMask = LayerMask::GetMask("Default");
    std::vector<CharacterController*> crowd;
    for (int i = 0; i < n; ++i)
        crowd.push_back(GameObject::Create("C" + std::to_string(i))->AddComponent<CharacterController>());
    struct Layout {
        const char* name;
        std::function<Vector3(int)> at;
        Ray row;                           // along the row, from before its first place
        std::vector<std::string> entered;  // sorted, "Stay" lines left out
    };
    const Layout layouts[] = {
        {"along x", [](int i) { return Vector3{3.0f * float(i), 0, 0}; }, Ray({-5, 0, 0}, {1, 0, 0}),
         {"ZoneX.TriggerEnter(C5)"}},
        {"reversed", [](int i) { return Vector3{3.0f * float(n - 1 - i), 0, 0}; }, Ray({-5, 0, 0}, {1, 0, 0}),
         {"ZoneX.TriggerEnter(C14)", "ZoneX.TriggerExit(C5)"}},
        {"along z", [](int i) { return Vector3{0, 0, 3.0f * float(i)}; }, Ray({0, 0, -5}, {0, 0, 1}),
         {"ZoneX.TriggerExit(C14)", "ZoneZ.TriggerEnter(C5)"}},
        {"one thrown off",
         [](int i) { return i == 7 ? Vector3{500, 0, -400} : Vector3{0, 0, 3.0f * float(i)}; },
         Ray({0, 0, -5}, {0, 0, 1}), {}},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        for (int i = 0; i < n; ++i) crowd[size_t(i)]->transform().setPosition(layout.at(i));
        Engine::step(kStep);
        std::vector<std::string> entered;
        for (const std::string& line : take())
            if (line.find("Stay(") == std::string::npos) entered.push_back(line);
        std::sort(entered.begin(), entered.end());
        EXPECT_EQ(entered, layout.entered);

        std::vector<std::pair<float, Collider*>> byDistance;
        for (int i = 0; i < n; ++i) {
            const Vector3 p = layout.at(i);
            RaycastHit hit;
            ASSERT_TRUE(Physics::Raycast(Ray({p.x, 10, p.z}, {0, -1, 0}), hit, Physics::kInfinity, crowdMask)) << i;
            EXPECT_EQ(hit.collider, crowd[size_t(i)]);
            EXPECT_NEAR(hit.distance, 9, 1e-3);
            EXPECT_EQ(Physics::OverlapSphere(p, 0.2f, crowdMask), (std::vector<Collider*>{crowd[size_t(i)]}));
            if (std::fabs(p.x) + std::fabs(p.z) < 100)
                byDistance.emplace_back(Vector3::Distance(p, layout.row.origin), crowd[size_t(i)]);
        }
        std::sort(byDistance.begin(), byDistance.end());
        std::vector<Collider*> expected, got;
        for (const auto& [d, c] : byDistance) expected.push_back(c);
        for (const RaycastHit& h : Physics::RaycastAll(layout.row, 200, crowdMask)) got.push_back(h.collider);
        EXPECT_EQ(got, expected);
    }
    // A member's sweep stops short of the next one in the row, and queries
    // find it where it stopped.
    auto flags = crowd[0]->Move({0, 0, 5});
    EXPECT_EQ(flags, platform::CollisionFlags::Sides);
    const Vector3 stopped = crowd[0]->transform().position();
    EXPECT_NEAR(stopped.z, 3 - 1 - crowd[0]->skinWidth, 0.02f);
    EXPECT_EQ(Physics::OverlapSphere(stopped, 0.2f, crowdMask), (std::vector<Collider*>{crowd[0]}));
}

TEST_F(PhysicsTest, AControllerAmongManyMovingTriggersMeetsThemAgainAfterTheyLeaveOrAreReplaced) {
    // More moving triggers around one controller than the pair search keeps in
    // mind for it; they leave and come back, or are replaced by new ones.
    auto* runner = GameObject::Create("Runner");
    runner->AddComponent<CharacterController>();
    log(runner->GetComponent<CharacterController>());
    std::vector<GameObject*> gates;
    auto addGate = [&](int i) {
        auto* gate = collider("G" + std::to_string(i), {0, 0, 0});
        gate->isTrigger = true;
        gate->gameObject().AddComponent<Rigidbody>()->isKinematic = true;
        return &gate->gameObject();
    };
    for (int i = 0; i < 7; ++i) gates.push_back(addGate(i));
    auto enters = [&] {
        std::vector<std::string> got;
        for (const std::string& line : take())
            if (line.find("Enter(") != std::string::npos || line.find("Exit(") != std::string::npos) got.push_back(line);
        std::sort(got.begin(), got.end());
        return got;
    };
    auto all = [&](const char* hook) {
        std::vector<std::string> out;
        for (auto* g : gates) out.push_back("Runner." + std::string(hook) + "(" + g->name() + ")");
        std::sort(out.begin(), out.end());
        return out;
    };
    Engine::step(kStep);
    EXPECT_EQ(enters(), all("TriggerEnter"));
    // Away for a while, far enough for their pairs to go, then back.
    for (auto* g : gates) g->transform().setPosition({0, 0, 40});
    Engine::step(kStep);
    EXPECT_EQ(enters(), all("TriggerExit"));
    for (int i = 0; i < 5; ++i) Engine::step(kStep);
    EXPECT_EQ(enters(), std::vector<std::string>{});
    for (auto* g : gates) g->transform().setPosition({0, 0, 0});
    Engine::step(kStep);
    EXPECT_EQ(enters(), all("TriggerEnter"));
    // Replaced by new ones in the same place (their proxies may take the old ones' memory).
    for (auto* g : gates) GameObject::Destroy(g);
    Engine::step(kStep);
    EXPECT_EQ(enters(), std::vector<std::string>{});
    for (int i = 0; i < 7; ++i) gates[std::size_t(i)] = addGate(10 + i);
    Engine::step(kStep);
    EXPECT_EQ(enters(), all("TriggerEnter"));
    Engine::step(kStep);
    EXPECT_EQ(enters(), std::vector<std::string>{});
}

}  // namespace
