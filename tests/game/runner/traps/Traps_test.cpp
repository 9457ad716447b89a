/*
 * Drives the course's traps in small scenes built in code: the tests place trigger volumes and
 * runners, step the engine by frames or seconds, then read back transforms, colliders, materials
 * and counts of played sounds. Some tests call a trap's entry point directly, others let a
 * runner's contact start it. Objects are wired to each other before the first frame, because the
 * TNT and the bridge take up their waiting pose in that frame. A killed runner's object goes away,
 * so deaths are read from a handle taken while it was alive.
 */
#include "game/runner/traps/Traps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/core/flow/GameManager.h"
#include "game/runner/CourseFixture.h"
#include "game/runner/crowd/CrowdController.h"
#include "game/runner/crowd/Utilities.h"
#include "game/runner/obstacles/ObstacleCollider.h"
#include "game/runner/traps/Obstacle_Trigger_Interface.h"
#include "platform/Time.h"
#include "platform/world/Material.h"
#include "platform/world/ParticleSystem.h"
#include "platform/world/Renderer.h"
#include "support/MathChecks.h"

namespace {

using coursetest::signedAngle;
using platform::Color;
using platform::GameObject;
using platform::Vector3;
using testsupport::nearPoint;
using Tovu::AllyRunner;

// Compares alpha as well as the three colours, each within 1e-4, so float rounding in a material
// does not fail a test.
bool sameColor(const Color& a, const Color& b) {
    return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f && std::abs(a.b - b.b) < 1e-4f &&
           std::abs(a.a - b.a) < 1e-4f;
}
// The colour a plate must show once it has been pressed, shared by the TNT and bridge tests.
const Color kRed{0.6132076f, 0.1070221f, 0.1070221f, 1};

// A trap element that writes its firing into a shared list.
class RecordingTrap : public Tovu::Obstacle_Trigger_Interface {
public:
    // Keeps a pointer to the caller's list, so the list must outlive the trap. Several traps write
    // to one list, which makes their relative order visible.
    RecordingTrap(std::vector<std::string>& log, std::string tag) : log_(&log), tag_(std::move(tag)) {}
    // Adds the engine's frame count to the tag, for example "a@12", so one comparison checks both
    // the order and the frame of each firing.
    void ChangeTrapStatus() override { log_->push_back(tag_ + "@" + std::to_string(host::Engine::framesRun())); }

private:
    std::vector<std::string>* log_;
    std::string tag_;
};

class TrapTest : public coursetest::CourseTest {};

TEST_F(TrapTest, AButtonFiresItsElementsInOrderOnceAndOnlySoundsWithoutScript) {
    std::vector<std::string> fired;
    GameObject* obj = GameObject::Create("Button");
    auto* button = obj->AddComponent<Tovu::TriggerButton>();
    // This flag decides whether the elements fire at all; the second button below leaves it unset.
    button->usingScript = true;
    for (const char* tag : {"a", "b", "c"})
        button->trapElements.push_back(
            GameObject::Create(tag)->AddComponent<RecordingTrap>(fired, tag)->handle<Tovu::Obstacle_Trigger_Interface>());
    frames(1);
    button->OnButtonTriggered();
    // Read after the call with no step in between, so the expected strings match only if all three
    // elements fired inside the call itself.
    const std::string frame = std::to_string(host::Engine::framesRun());
    EXPECT_EQ(fired, (std::vector<std::string>{"a@" + frame, "b@" + frame, "c@" + frame}));
    button->OnButtonTriggered();
    // Gives a delayed second firing time to show up before the list and the sound count are
    // checked.
    frames(2);
    EXPECT_EQ(fired.size(), 3u);
    EXPECT_EQ(count("ButtonTrigger"), 1);
    EXPECT_FALSE(button->isEnabled());

    auto* silent = GameObject::Create("Plain")->AddComponent<Tovu::TriggerButton>();
    silent->trapElements.push_back(
        GameObject::Create("d")->AddComponent<RecordingTrap>(fired, "d")->handle<Tovu::Obstacle_Trigger_Interface>());
    silent->OnButtonTriggered();
    frames(2);
    // The "d" element never reaches the list, while the button's sound count still goes from 1 to
    // 2.
    EXPECT_EQ(fired.size(), 3u);
    EXPECT_EQ(count("ButtonTrigger"), 2);
}

TEST_F(TrapTest, ButtonTrapsOpenTheBarrierRunTheSawAndSoundTheAnimatedTrapLater) {
    GameObject* cw = GameObject::Create("BarrierCw");
    cw->AddComponent<Tovu::Obstacle15_SpikeBarrier_Open>()->startRotateCloclwise = true;
    GameObject* ccw = GameObject::Create("BarrierCcw");
    ccw->AddComponent<Tovu::Obstacle15_SpikeBarrier_Open>();
    GameObject* saw = GameObject::Create("Saw");
    // The saw has to end at x = -7, 11 units across, with its height and depth back at 1 and 7.
    saw->transform().setPosition({4, 1, 7});
    saw->AddComponent<Tovu::Obstacle5_Saw_ManualTrigger>();
    GameObject* trap22 = GameObject::Create("Trap22");
    trap22->AddComponent<Tovu::Obstacle22>();
    frames(1);
    for (GameObject* o : {cw, ccw, saw, trap22}) o->GetComponent<Tovu::Obstacle_Trigger_Interface>()->ChangeTrapStatus();
    seconds(1.0);
    // The four triggers together give a single sound, and it must fall between 1.0 and 1.15 s
    // after them.
    EXPECT_EQ(count("TrapSound"), 0);
    seconds(0.15);
    EXPECT_EQ(count("TrapSound"), 1);
    seconds(2.5);
    // Opened by 82.5 degrees and settled back by 2.5.
    EXPECT_NEAR(signedAngle(cw->transform().eulerAngles().z), -80, 0.1f);
    EXPECT_NEAR(signedAngle(ccw->transform().eulerAngles().z), 80, 0.1f);
    // Up, across and down again.
    EXPECT_TRUE(nearPoint(saw->transform().position(), {-7, 1, 7}, 1e-3f));
}

// A TNT trap: the trigger with the trap, its plate and two blocks carrying
// the deadly marker.
struct Tnt {
    GameObject* root;
    Tovu::TrapTNT* trap;
    GameObject* plate;
    GameObject* blocks[2];
    platform::ParticleSystem* fx[2];
};

class TntTest : public TrapTest {
protected:
    // Wires the whole trap but runs no frame. The caller must step once before checking the
    // waiting pose, in which the blocks are hidden and raised.
    Tnt build(const Vector3& at) {
        Tnt t{};
        t.root = volume("TNT", at, {4, 1, 1});
        t.plate = GameObject::Create("Plate", t.root);
        t.plate->AddComponent<platform::MeshRenderer>()->setSharedMaterial(std::make_shared<platform::Material>("plate"));
        t.trap = t.root->AddComponent<Tovu::TrapTNT>();
        t.trap->matTNT = std::make_shared<platform::Material>("tnt");
        t.trap->BntUpBridge = t.plate->handle();
        for (int i = 0; i < 2; ++i) {
            t.blocks[i] = GameObject::Create("Block" + std::to_string(i), t.root);
            // The blocks sit at local x = -1.5 and 1.5, 6 units ahead of the trigger. With boxes 2
            // deep they start 5 units away, so a runner on the plate does not touch them.
            t.blocks[i]->transform().setLocalPosition({float(i) * 3 - 1.5f, 0.5f, 6});
            auto* box = t.blocks[i]->AddComponent<platform::BoxCollider>();
            box->isTrigger = true;
            box->size = {2, 2, 2};
            t.blocks[i]->AddComponent<Tovu::ObstacleCollider>();
            t.blocks[i]->AddComponent<platform::MeshRenderer>();
            // The trap switches these colliders itself: off while the blocks wait and fall, on
            // with the explosion.
            t.trap->colliderAttack.push_back(box->handle<platform::Collider>());
            t.fx[i] = GameObject::Create("Fx" + std::to_string(i), t.root)->AddComponent<platform::ParticleSystem>();
            // Without this the effect could be playing from the start, and the later isPlaying
            // check would prove nothing about the explosion.
            t.fx[i]->main.playOnAwake = false;
            t.trap->fx.push_back(t.fx[i]->handle<platform::ParticleSystem>());
        }
        return t;
    }
};

TEST_F(TntTest, TheBlocksWaitHiddenAboveThenFallFlashAndExplodeIntoDeadlyColliders) {
    Tnt t = build({0, 0, 20});
    frames(1);
    for (GameObject* b : t.blocks) {
        EXPECT_FALSE(b->activeSelf());
        // The resting local height of 0.5 plus a lift of 10; the root stands at height 0.
        EXPECT_NEAR(b->transform().position().y, 10.5f, 1e-4f);
        EXPECT_FALSE(b->GetComponent<platform::Collider>()->enabled());
    }
    // Differs from kRed in red, green and blue, so the later check proves that the press
    // recoloured the plate.
    EXPECT_TRUE(sameColor(t.plate->GetComponent<platform::Renderer>()->material()->color(), {0.7f, 0, 0.06f, 1}));

    // Repeated starts must not disturb the fall: the blocks still land at exactly 0.5. The
    // explosion sound is not merged, though, and is counted once per call, 20 in all.
    for (int i = 0; i < 20; ++i) t.trap->StartTNT();  // twenty runners over the plate
    seconds(0.6);
    EXPECT_TRUE(sameColor(t.plate->GetComponent<platform::Renderer>()->material()->color(), kRed));
    for (GameObject* b : t.blocks) {
        EXPECT_TRUE(b->activeSelf());
        EXPECT_NEAR(b->transform().localPosition().y, 0.5f, 1e-4f);
    }
    // 1.05 s after the start. The blocks have landed and glow, but their colliders are still off,
    // so touching them does not kill yet.
    seconds(0.45);  // inside the second pulse
    EXPECT_GT(t.trap->matTNT->GetFloat("_intesity"), 1.0f);
    EXPECT_FALSE(t.blocks[0]->GetComponent<platform::Collider>()->enabled());
    seconds(0.8);
    EXPECT_NEAR(t.trap->matTNT->GetFloat("_intesity"), 1, 1e-4f);
    for (int i = 0; i < 2; ++i) {
        // At 1.85 s the block vanishes from view while its collider becomes active, so the deadly
        // area outlasts the visible block.
        EXPECT_TRUE(t.blocks[i]->GetComponent<platform::Collider>()->enabled());
        EXPECT_FALSE(t.blocks[i]->GetComponent<platform::MeshRenderer>()->enabled());
        EXPECT_TRUE(t.fx[i]->isPlaying());
    }
    EXPECT_EQ(count("explosion"), 20);

    // The blast kills a runner that touches a block.
    auto* r = runner(t.blocks[1]->transform().position());
    // Taken before the contact, since the runner's pointer must not be used once the object is
    // destroyed.
    auto rh = r->gameObject().handle();
    frames(4);
    EXPECT_FALSE(rh);
    EXPECT_EQ(count("death"), 1);
}

TEST_F(TntTest, ARunnerOnThePlateLightsIt) {
    Tnt t = build({0, 0, 20});
    frames(1);
    auto* r = runner({0, 0, 20});
    frames(3);
    EXPECT_FALSE(r->isDead);
    // The blocks are inactive after the first frame, so an active one shows that the contact
    // started the trap.
    EXPECT_TRUE(t.blocks[0]->activeSelf());
}

class BridgeTest : public TrapTest {
protected:
    // Sets every reference before the closing frame, in which the bridge raises its halves and
    // resets its plate. Each test therefore starts from a raised bridge.
    void SetUp() override {
        TrapTest::SetUp();
        root = volume("Switch", {0, 0, 0}, {4, 1, 1});
        bridge = root->AddComponent<Tovu::TriggerBridge>();
        for (int i = 0; i < 2; ++i) halves[i] = GameObject::Create("Half" + std::to_string(i), root);
        plate = GameObject::Create("Plate", root);
        // Starts the plate off its resting place on purpose: the first test expects the bridge to
        // bring it back to the local origin.
        plate->transform().setLocalPosition({0, 3, 0});
        plate->AddComponent<platform::MeshRenderer>();
        gap = volume("Gap", {0, 0, 10}, {6, 1, 4});
        end = GameObject::Create("GapEnd");
        // The marker's x of 5 differs from the x = 1 of the runner dropped into the gap, which
        // shows that a fall keeps the runner's own x.
        end->transform().setPosition({5, -20, 12});
        gap->AddComponent<Tovu::TriggerDeath>()->PosEnd = end->handle();
        bridge->Bridge1 = halves[0]->handle();
        bridge->Bridge2 = halves[1]->handle();
        bridge->BntUpBridge = plate->handle();
        // Lets the bridge switch the gap's object off once it is lowered.
        bridge->TriggerDeath = gap->handle();
        frames(1);
    }
    GameObject* root = nullptr;
    Tovu::TriggerBridge* bridge = nullptr;
    GameObject* halves[2]{};
    GameObject* plate = nullptr;
    GameObject* gap = nullptr;
    GameObject* end = nullptr;
};

TEST_F(BridgeTest, TheRaisedBridgesGapKillsARunnerFallingToTheMarkersDepth) {
    EXPECT_NEAR(signedAngle(halves[0]->transform().localEulerAngles().x), 90, 1e-3f);
    EXPECT_NEAR(signedAngle(halves[1]->transform().localEulerAngles().x), -90, 1e-3f);
    EXPECT_TRUE(nearPoint(plate->transform().localPosition(), {}, 1e-6f));
    EXPECT_TRUE(sameColor(plate->GetComponent<platform::Renderer>()->material()->color(),
                          {0.1058824f, 0.6117647f, 0.1762751f, 1}));
    auto* r = runner({1, 0, 10});
    auto rh = r->gameObject().handle();
    frames(3);
    // The gap does not kill on contact; the runner is still alive while it falls and dies only at
    // the end, a little over a second later.
    ASSERT_TRUE(rh);
    seconds(0.5);
    // Jumping down toward (its own x, the marker's height and depth).
    EXPECT_LT(r->transform().position().y, 0);
    EXPECT_NEAR(r->transform().position().x, 1, 1e-3f);
    seconds(0.6);
    EXPECT_FALSE(rh);
    EXPECT_EQ(count("death"), 1);
}

TEST_F(BridgeTest, TheFirstRunnerLowersTheBridgeForGoodAndTheGapNoLongerKills) {
    auto* first = runner({0, 0, 0});
    frames(3);
    seconds(0.5);
    for (GameObject* h : halves) EXPECT_TRUE(testsupport::sameRotation(h->transform().localRotation(), {}));
    EXPECT_NEAR(plate->transform().localPosition().y, -0.6f, 1e-4f);
    EXPECT_TRUE(sameColor(plate->GetComponent<platform::Renderer>()->material()->color(), kRed));
    EXPECT_FALSE(gap->activeSelf());
    // A second start must neither sink the plate again, to -1.2, nor bring the gap back.
    bridge->StartBridge();  // a later runner on the plate
    seconds(0.5);
    EXPECT_NEAR(plate->transform().localPosition().y, -0.6f, 1e-4f);
    EXPECT_FALSE(gap->activeSelf());
    first->transform().setPosition({1, 0, 10});
    frames(3);
    // Longer than the fall takes in the test above, so a runner still alive here was not caught by
    // the gap.
    seconds(1.2);
    EXPECT_FALSE(first->isDead);
}

TEST_F(TrapTest, AnEdgeMarkerDropsTheRunnerSidewaysKeepingItsDepth) {
    GameObject* edge = volume("Edge", {8, 0, 5}, {1, 2, 20});
    GameObject* end = GameObject::Create("EdgeEnd");
    // The marker's depth of 0 differs from the runner's 7, so the unchanged z below shows that
    // only x and height come from the marker.
    end->transform().setPosition({14, -15, 0});
    edge->AddComponent<Tovu::TriggerEdge>()->PosEnd = end->handle();
    auto* r = runner({8, 0, 7});
    auto rh = r->gameObject().handle();
    frames(3);
    // Just before the end of a fall of about one second: x is past 12 on its way to 14, and 0.2 s
    // later the runner is gone.
    seconds(0.9);
    ASSERT_TRUE(rh);
    EXPECT_NEAR(r->transform().position().z, 7, 1e-3f);
    EXPECT_GT(r->transform().position().x, 12);
    seconds(0.2);
    EXPECT_FALSE(rh);
}

TEST_F(TrapTest, AJumpPadJumpsEveryRunnerAndSoundsOnce) {
    GameObject* pad = volume("Pad", {0, 0, 0}, {6, 1, 2});
    auto* jumper = pad->AddComponent<Tovu::JumperTrigger>();
    frames(1);
    // The track has to be playing beforehand for the test to see the jump stop it and the landing
    // start it again, which gives the second "running" entry.
    audio->Play("running", true);
    auto* a = runner({-1, 0, 0});
    auto* b = runner({1, 0, 0});
    frames(3);
    EXPECT_TRUE(a->isJumping);
    EXPECT_TRUE(b->isJumping);
    EXPECT_TRUE(jumper->isTrigged);
    // Two runners jump but one sound is played: the pad's flag limits the sound, not the jumps.
    EXPECT_EQ(count("jump"), 1);
    EXPECT_FALSE(music->isPlaying());
    seconds(1.0);
    EXPECT_EQ(tracks(), (std::vector<std::string>{"running", "running"}));
    EXPECT_TRUE(music->isPlaying());
}

TEST_F(TrapTest, TheSideLaneTriggerMovesTheCrowdOnceAndItsEndHidesTheLane) {
    auto* crowd = GameObject::Create("Crowd")->AddComponent<Tovu::CrowdController>();
    GameObject* lane = GameObject::Create("SideLane");
    GameObject* up = volume("SideOn", {0, 0, 0}, {6, 1, 2});
    auto* on = up->AddComponent<Tovu::TriggerSideOn>();
    on->ObjSideOn = lane->handle();
    GameObject* down = volume("SideOff", {0, 0, 30}, {6, 1, 2});
    auto* off = down->AddComponent<Tovu::TriggerSideOn>();
    // Makes this the lane's exit: it takes the crowd height from 20.5 back to 0 and hides the
    // lane.
    off->isEndJump = true;
    off->ObjSideOn = lane->handle();
    frames(1);
    auto* a = runner({-1, 0, 0});
    runner({1, 0, 0});
    frames(3);
    EXPECT_FLOAT_EQ(crowd->yPosCrowd, 20.5f);
    EXPECT_TRUE(lane->activeSelf());
    // Both runners stand in the trigger, yet it acts and sounds once for the whole crowd.
    EXPECT_EQ(count("jump"), 1);
    a->transform().setPosition({0, 0, 30});
    frames(3);
    EXPECT_FLOAT_EQ(crowd->yPosCrowd, 0);
    EXPECT_FALSE(lane->activeSelf());
    // Returns to the first trigger, which is already used up; acting again would put the crowd
    // back at 20.5.
    a->transform().setPosition({0, 0, 0});
    frames(3);
    EXPECT_FLOAT_EQ(crowd->yPosCrowd, 0);  // each moves the crowd once
    EXPECT_EQ(count("jump"), 2);
}

TEST_F(TrapTest, ContactTrapsFireOnceTheRollingBallFollowsItsPath) {
    GameObject* zone = volume("BallZone", {0, 0, 0}, {6, 1, 2});
    auto* rolling = zone->AddComponent<Tovu::Obstacle_RollingBall>();
    GameObject* ball = GameObject::Create("Ball");
    ball->transform().setPosition({0, 5, 40});
    rolling->theBall = ball->handle();
    rolling->duration = 1;
    // The first point is where the ball arrives from its start; the other three become the path
    // held in pos, so pos[0] is points[1].
    const Vector3 points[] = {{0, 0, 30}, {5, 0, 25}, {0, 0, 20}, {-5, 0, 15}};
    for (auto& p : points) {
        GameObject* o = GameObject::Create("Point");
        o->transform().setPosition(p);
        rolling->tranPaths.push_back(o->handle());
    }
    GameObject* bear = volume("BearTrap", {20, 0, 0});
    bear->AddComponent<Tovu::Obstacle31_BearTrap>();
    frames(1);
    auto* r = runner({0, 0, 0});
    runner({20, 0, 0});
    frames(3);
    EXPECT_TRUE(rolling->triggered);
    EXPECT_FALSE(bear->GetComponent<platform::Collider>()->enabled());
    // The size is asserted before the wait because the condition indexes pos. The slots exist
    // already, but their values are filled in later.
    ASSERT_EQ(rolling->pos.size(), 3u);
    // The path's points are read when the ball has reached the first one.
    ASSERT_TRUE(host::Engine::runUntil([&] { return rolling->pos[0] == points[1]; }, 2));
    EXPECT_NEAR(platform::Time::time(), 1.05, 0.05);
    EXPECT_TRUE(nearPoint(ball->transform().position(), points[0], 0.4f));
    EXPECT_TRUE(nearPoint(rolling->pos[2], points[3], 1e-5f));
    // Leaves the zone for a few frames so that coming back counts as a new contact.
    r->transform().setPosition({0, 0, 50});
    frames(3);
    r->transform().setPosition({0, 0, 0});  // a second contact changes nothing
    seconds(1.1);
    // A restart by the second contact would have kept the ball away from the last point at this
    // moment.
    EXPECT_TRUE(nearPoint(ball->transform().position(), points[3], 0.05f));
}

TEST_F(TrapTest, TheMachineGunTracksWhatStandsInItsVolume) {
    GameObject* gunZone = volume("Gun", {0, 0, 0}, {4, 2, 4});
    auto* gun = gunZone->AddComponent<Tovu::MachineGunObstacle>();
    frames(1);
    auto* r = runner({0, 0, 0});
    frames(3);
    EXPECT_EQ(gun->target.get(), &r->gameObject());
    EXPECT_FALSE(gun->canShoot);
    r->transform().setPosition({0, 0, 30});
    frames(3);
    // The target is dropped as soon as the runner leaves the volume; it was followed but never
    // harmed.
    EXPECT_FALSE(gun->target);
    EXPECT_FALSE(r->isDead);
}

TEST_F(TrapTest, AJumpFromThePadRisesFromTheHeightItStartedAtAndLandsThere) {
    Tovu::GameManager::GameState = Tovu::GameState::INGAME;
    struct Case {
        float lane;
        bool staysOnPad;  // falls back into the pad's volume during its jump
    };
    for (const Case& c : {Case{0, false}, Case{20.5f, false}, Case{0, true}}) {
        const float lane = c.lane;
        // Labels a failing case by number: 0, 20.5, or 1000 for the one that stays on the pad.
        SCOPED_TRACE(lane + (c.staysOnPad ? 1000 : 0));
        GameObject* pad = volume("Pad", {0, lane, 0}, {6, 1, 2});
        pad->AddComponent<Tovu::JumperTrigger>();
        frames(1);
        auto* r = runner({0, lane, 0});
        r->startJumpingSpeed = 30;
        ASSERT_TRUE(host::Engine::runUntil([&] { return r->isJumping; }, 1));
        // Moves only sideways and keeps the height already gained. The pad reaches 3 units to each
        // side, so x = 10 is clear of it.
        if (!c.staysOnPad) r->transform().setPosition({10, r->transform().position().y, 0});  // ran on past the pad
        float lowest = 1e9f, highest = -1e9f;
        ASSERT_TRUE(host::Engine::runUntil(
            [&] {
                // Sampled before the end test, so the landing frame counts too and even a
                // one-frame dip below the lane fails.
                lowest = std::min(lowest, r->transform().position().y);
                highest = std::max(highest, r->transform().position().y);
                return !r->isJumping;
            },
            2));
        EXPECT_GE(lowest, lane);
        // The rise is speed squared over twice the gravity, 900 / (2g), added to the lane height.
        // In the case that stays on the pad, a second jump started in mid-air would break this
        // height or the landing.
        EXPECT_NEAR(highest, lane + 30 * 30 / (2 * Utilities::JUMPTING_GRAVITY_MAGNITUDE), 0.1f);
        EXPECT_FLOAT_EQ(r->transform().position().y, lane);
        GameObject::Destroy(pad);
        GameObject::Destroy(&r->gameObject());
        // Lets the destruction take effect before the next case, whose pad may stand in the same
        // place, as in the first and third cases.
        frames(1);
    }
}

}  // namespace
