#include "game/core/camera/CameraController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "foundation/GameRes.h"
#include "game/core/camera/CameraRigPrefab.h"
#include "game/core/flow/GameManager.h"
#include "host/Host.h"
#include "host/LogCapture.h"
#include "platform/Camera.h"
#include "platform/Scene.h"
#include "platform/world/Tween.h"
#include "support/Fixture.h"
#include "support/MathChecks.h"

namespace {

using davazi::sdk::GameRes;
using davazi::sdk::Level_type;
using platform::Camera;
using platform::GameObject;
using platform::Quaternion;
using platform::Transform;
using platform::Vector3;
using Tovu::CameraController;
using Tovu::GAMEMODE;
using Tovu::GameManager;

::testing::AssertionResult near(const Vector3& a, const Vector3& b, float eps = 1e-3f) {
    return testsupport::nearPoint(a, b, eps);
}
using testsupport::sameRotation;

// The rig on a device of the given screen, live after one frame.
class CameraRigTest : public EngineTest {
protected:
    host::Settings settings() override {
        host::Settings s;
        s.screenWidth = width;
        s.screenHeight = height;
        return s;
    }
    void SetUp() override {
        EngineTest::SetUp();
        root = Tovu::BuildCameraRig();
        cc = root->GetComponent<CameraController>();
        host::Engine::step();
    }
    Transform& rig() { return root->transform(); }
    Transform& pivot() { return cc->pivot->transform(); }
    Transform& camera() { return cc->mainCamera->transform(); }
    // Puts the rig somewhere else, so that a placement has something to undo.
    void disturb() {
        rig().setPosition({7, -3, 9});
        rig().setRotation(Quaternion::Euler(10, 70, 5));
        pivot().setLocalEulerAngles({5, 15, 0});
    }

    int width = 1080;
    int height = 1920;
    GameObject* root = nullptr;
    CameraController* cc = nullptr;
};

TEST_F(CameraRigTest, ThePrefabWiresTheControllerToItsPartsAndTheMainCamera) {
    ASSERT_NE(cc, nullptr);
    EXPECT_EQ(CameraController::Instance(), cc);
    ASSERT_TRUE(cc->pivot && cc->holderCamera && cc->mainCamera);
    EXPECT_EQ(cc->pivot->parent(), root);
    EXPECT_EQ(cc->holderCamera->parent(), cc->pivot.get());
    EXPECT_EQ(cc->mainCamera->gameObject().parent(), cc->holderCamera.get());
    EXPECT_EQ(Camera::main(), cc->mainCamera.get());
    EXPECT_TRUE(near(camera().localPosition(), {}, 0));
}

struct ScreenCase {
    int width, height;
    Vector3 rig;
};
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }
class BattleView : public CameraRigTest, public ::testing::WithParamInterface<ScreenCase> {
protected:
    void SetUp() override {
        width = GetParam().width;
        height = GetParam().height;
        CameraRigTest::SetUp();
    }
};

TEST_P(BattleView, IsChosenByTheScreensShapeAndLeavesTheOffsetAlone) {
    cc->offset = {1, 2, 3};
    disturb();
    cc->ResetCamera();
    EXPECT_TRUE(near(rig().position(), GetParam().rig, 0));
    EXPECT_TRUE(sameRotation(rig().rotation(), Quaternion::identity()));
    EXPECT_TRUE(near(pivot().localEulerAngles(), {50, 0, 0}));
    EXPECT_TRUE(near(cc->offset, {1, 2, 3}, 0));
}

INSTANTIATE_TEST_SUITE_P(Screens, BattleView,
                         ::testing::Values(ScreenCase{1080, 2400, {0, 35, 18}},  // 2.22: a tall phone
                                           ScreenCase{1080, 2160, {0, 31, 20}},  // exactly 2
                                           ScreenCase{1080, 1920, {0, 31, 20}},
                                           ScreenCase{1536, 2048, {0, 31, 20}}),  // a tablet
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST_F(CameraRigTest, ARunLevelTakesTheViewAndOffsetOfItsGameMode) {
    struct Case {
        GAMEMODE mode;
        Vector3 rig, pivot, offset;
    };
    const Case cases[] = {
        {GAMEMODE::NORMAL, {0, 5, -15}, {20, 0, 0}, {0, 10, -15}},
        {GAMEMODE::BACKWARD, {0, 20, -20}, {50, 0, 0}, {0, 23, -20}},
    };
    // A run level is one below the battle threshold (0): only a stored level
    // below it reaches one in this build.
    GameRes::SetLevel(Level_type::Normal, -1);
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.mode));
        GameManager::GameMode = c.mode;
        disturb();
        cc->ResetCamera();
        EXPECT_TRUE(near(rig().position(), c.rig, 0));
        EXPECT_TRUE(sameRotation(rig().rotation(), Quaternion::identity()));
        EXPECT_TRUE(near(pivot().localEulerAngles(), c.pivot));
        EXPECT_TRUE(near(cc->offset, c.offset, 0));
    }
    // Back at level 0 the battle view returns, whatever the mode.
    GameRes::SetLevel(Level_type::Normal, 0);
    cc->ResetCamera();
    EXPECT_TRUE(near(rig().position(), {0, 31, 20}, 0));
    EXPECT_TRUE(near(pivot().localEulerAngles(), {50, 0, 0}));
}

TEST_F(CameraRigTest, HandleFollowSettlesBehindTheCrowdAlongItsDirection) {
    struct Case {
        const char* name;
        Vector3 direction;
        Vector3 settled;  // for a crowd at (3, 1, 40) and the normal run's offset (0, 10, -15)
    };
    const Case cases[] = {
        {"forward", {0, 0, 1}, {3, 11, 25}},
        {"backward", {0, 0, -1}, {3, 11, 55}},  // z: the crowd's minus offset.z
        // Along x the x target takes offset.x + offset.z and z follows the crowd.
        {"along x", {1, 0, 0}, {-12, 11, 40}},
    };
    GameRes::SetLevel(Level_type::Normal, -1);
    const Vector3 crowd{3, 1, 40};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cc->ResetCamera();
        cc->velocityX = cc->velocityY = cc->velocityZ = 0;
        host::Engine::runUntil(
            [&] {
                cc->HandleFollow(crowd, c.direction);
                return false;
            },
            4.0);
        EXPECT_TRUE(near(rig().position(), c.settled));
        EXPECT_TRUE(sameRotation(rig().rotation(), Quaternion::LookRotation(c.direction), 0.1f));
    }
}

TEST_F(CameraRigTest, FollowingSmoothsXMoreSlowlyThanYAndZAndKeepsItsVelocityBetweenFrames) {
    // From rest 10 units away on each axis, a critically damped spring of
    // smoothing time T has (1 + 2t/T) e^(-2t/T) of the way left after t: at
    // 0.2 s about 41 % for x (0.2 s) and 9 % for y and z (0.1 s). A spring that
    // forgot its velocity each frame would lag far behind that.
    rig().setPosition({0, 0, 0});
    rig().setRotation(Quaternion::Euler(0, 30, 0));
    for (int i = 0; i < 12; ++i) {
        host::Engine::step(1.0f / 60.0f);
        cc->FollowTarget({4, 6, 8}, {6, 4, 2});
    }
    const Vector3 p = rig().position();
    EXPECT_NEAR((10 - p.x) / 10, 0.406f, 0.03f);
    EXPECT_NEAR((10 - p.y) / 10, 0.092f, 0.02f);
    EXPECT_NEAR((10 - p.z) / 10, 0.092f, 0.02f);
    EXPECT_GT(cc->velocityX, 0);

    host::Engine::runUntil(
        [&] {
            cc->FollowTarget({4, 6, 8}, {6, 4, 2});
            return false;
        },
        3.0);
    EXPECT_TRUE(near(rig().position(), {10, 10, 10}));
    EXPECT_TRUE(sameRotation(rig().rotation(), Quaternion::Euler(0, 30, 0)));  // no turn
    EXPECT_TRUE(near(cc->offset, {}, 0));  // the field is not the argument
}

TEST_F(CameraRigTest, MoveToAndRotateEndAtTheirTargetsWhenTheirTimeRunsOut) {
    // Frames of 1/8 s, exact in binary: a 1-s move ends at the 8th, a 0.75-s turn at the 6th.
    constexpr float kFrame = 0.125f;
    rig().setPosition({0, 31, 20});
    pivot().setLocalEulerAngles({50, 0, 0});
    cc->MoveTo({0, 28, 16}, 1.0f);
    cc->Rotate({45, 0, 0}, 0.75f);

    host::Engine::runFrames(4, kFrame);  // half way, on the default curve (OutQuad: 3/4 of the way)
    EXPECT_TRUE(near(rig().position(), {0, 31 - 3 * 0.75f, 20 - 4 * 0.75f}));
    host::Engine::runFrames(1, kFrame);
    EXPECT_GT(pivot().localEulerAngles().x, 45.01f);
    host::Engine::runFrames(1, kFrame);
    EXPECT_TRUE(near(pivot().localEulerAngles(), {45, 0, 0}));
    EXPECT_GT(rig().position().y, 28.01f);
    host::Engine::runFrames(2, kFrame);
    EXPECT_TRUE(near(rig().position(), {0, 28, 16}, 0));
    EXPECT_EQ(platform::Tweens::activeCount(), 0);
}

TEST_F(CameraRigTest, DeathsInQuickSuccessionRestartTheShakeFromACentredCameraThatNeverDrifts) {
    float farthest = 0;
    bool moved = false;
    auto watch = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            host::Engine::step();
            const float d = camera().localPosition().magnitude();
            farthest = std::max(farthest, d);
            moved = moved || d > 1e-4f;
        }
    };
    // Deaths 1, 2 and 3 frames apart, then one left to finish (0.1 s: 6 frames).
    for (int gap : {2, 1, 3, 2}) {
        SCOPED_TRACE(gap);
        cc->ShakeCamera(0.1f, 0.1f, 10, 90, true);
        platform::Tween shake = cc->KillCameraShake;
        watch(gap);
        ASSERT_TRUE(shake.IsActive());
        cc->ShakeCamera(0.1f, 0.1f, 10, 90, true);
        EXPECT_FALSE(shake.IsActive());
        EXPECT_TRUE(near(camera().localPosition(), {}, 0));  // centred at once
    }
    watch(7);
    EXPECT_TRUE(moved);
    EXPECT_LE(farthest, 0.1f + 1e-4f);  // each move is about the centre, never from an old offset
    EXPECT_FALSE(cc->KillCameraShake.IsActive());
    EXPECT_TRUE(near(camera().localPosition(), {}, 0));
    // The rig itself never moves for a shake.
    EXPECT_TRUE(near(pivot().localPosition(), {}, 0));
    EXPECT_TRUE(near(cc->holderCamera->transform().localPosition(), {}, 0));
}

TEST_F(CameraRigTest, AShakeThatRunsOutLeavesTheCameraCentredWhereverItStarted) {
    camera().setLocalPosition({0.3f, 0, 0});  // off centre before any shake
    cc->ShakeCamera(0.25f, 0.05f, 20, 90, false);
    host::Engine::runFrames(5);
    EXPECT_NEAR(camera().localPosition().x, 0.3f, 0.06f);  // it shakes about where it stands
    host::Engine::runFrames(20);
    EXPECT_FALSE(cc->KillCameraShake.IsActive());
    EXPECT_TRUE(near(camera().localPosition(), {}, 0));
}

TEST_F(CameraRigTest, MissingRigPartsMakeTheirOperationsDoNothing) {
    cc->ShakeCamera(0.5f, 1, 10, 90, true);
    host::Engine::runFrames(3);
    GameObject::Destroy(cc->holderCamera.get());  // the camera goes with its holder
    host::Engine::runFrames(40);                  // its shake ends silently
    EXPECT_FALSE(cc->mainCamera);
    host::LogCapture::clear();
    cc->ShakeCamera(0.1f, 0.1f, 10, 90, true);
    EXPECT_TRUE(host::LogCapture::contains("no main camera"));

    GameObject::Destroy(cc->pivot.get());
    host::Engine::step();
    cc->Rotate({10, 0, 0}, 0.5f);
    EXPECT_TRUE(host::LogCapture::contains("no pivot"));
    rig().setPosition({1, 2, 3});
    cc->ResetCamera();  // the root is still placed
    EXPECT_TRUE(near(rig().position(), {0, 31, 20}, 0));
    host::Engine::runFrames(40);
}

TEST_F(CameraRigTest, ACopiedRigDrivesItsOwnPartsAndShake) {
    cc->ShakeCamera(1.0f, 0.5f, 10, 90, true);
    platform::Tween original = cc->KillCameraShake;
    GameObject* copy = GameObject::Instantiate(root);
    host::Engine::step();
    auto* cc2 = copy->GetComponent<CameraController>();
    ASSERT_NE(cc2, nullptr);
    ASSERT_TRUE(cc2->pivot && cc2->mainCamera);
    EXPECT_EQ(cc2->pivot->parent(), copy);
    EXPECT_EQ(&cc2->mainCamera->gameObject(), copy->findChild("Main Camera"));
    EXPECT_FALSE(cc2->KillCameraShake.IsActive());

    cc2->ShakeCamera(0.1f, 0.1f, 10, 90, true);
    EXPECT_TRUE(original.IsActive());  // the copy's shake leaves the original's alone
    cc2->Rotate({30, 0, 0}, 0.1f);
    host::Engine::runFrames(10);
    EXPECT_TRUE(near(cc2->pivot->transform().localEulerAngles(), {30, 0, 0}));
    EXPECT_TRUE(near(pivot().localEulerAngles(), {}, 0));
}

}  // namespace
