/*
 * Tests the way from a screen pixel to a world object: the main camera turns points into rays,
 * rays pick colliders, and presses reach the pointer hooks of the object behind the pixel. The
 * tests share a fixture that supplies the camera, and they derive the expected pixels from its
 * view. Scripted input is sampled once per engine step, while direct presses and clicks are
 * checked straight after the call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "host/Host.h"
#include "host/Input.h"
#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/world/Physics.h"
#include "support/Fixture.h"

namespace {

using host::Engine;
using host::InputScript;
using platform::BoxCollider;
using platform::Camera;
using platform::GameObject;
using platform::Input;
using platform::Physics;
using platform::Quaternion;
using platform::RaycastHit;
using platform::Vector3;

// A perspective main camera 10 units behind the origin looking along +z, on
// the default 1080 x 1920 screen.
class PointerTest : public EngineTest {
protected:
    Camera* cam = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        auto* o = GameObject::Create("Main Camera");
        // Taps look for the camera by this tag; the last test changes it, and they then reach
        // nothing.
        o->tag = "MainCamera";
        o->transform().setPosition({0, 0, -10});
        cam = o->AddComponent<Camera>();
        cam->fieldOfView = 90;
    }
};

TEST_F(PointerTest, CameraProjectsWorldAndScreenPointsBothWays) {
    const float aspect = 1080.0f / 1920.0f;
    struct Case {
        Vector3 world;
        Vector3 viewport;
    };
    // With a 90 degree view the half height equals the distance.
    const Case cases[] = {
        {{0, 0, 0}, {0.5f, 0.5f, 10}},
        {{0, 10, 0}, {0.5f, 1, 10}},
        {{10 * aspect, -10, 0}, {1, 0, 10}},
        {{0, 5, 10}, {0.5f, 0.625f, 20}},
    };
    // The fourth row traced: the point is 20 units from the camera, where the half height is 20,
    // so y = 0.5 + 5 / 20 / 2 = 0.625. In the third, the half width at 10 units is 10 * 0.5625 =
    // 5.625, which puts x on the right edge.
    for (const auto& c : cases) {
        const Vector3 v = cam->WorldToViewportPoint(c.world);
        EXPECT_NEAR(v.x, c.viewport.x, 1e-4);
        EXPECT_NEAR(v.y, c.viewport.y, 1e-4);
        EXPECT_NEAR(v.z, c.viewport.z, 1e-4);
        // The z of a viewport point is the distance in front of the camera, not a world z; the way
        // back needs it to place the point in depth.
        const Vector3 back = cam->ViewportToWorldPoint(c.viewport);
        EXPECT_NEAR((back - c.world).magnitude(), 0, 1e-3);
        const Vector3 s = cam->WorldToScreenPoint(c.world);
        EXPECT_NEAR(s.x, c.viewport.x * 1080, 1e-2);
        EXPECT_NEAR(s.y, c.viewport.y * 1920, 1e-2);
    }
    // Turned to look down from above, the screen's top is world +z.
    cam->transform().setPosition({0, 10, 0});
    cam->transform().setRotation(Quaternion::Euler(90, 0, 0));
    const Vector3 top = cam->ViewportToWorldPoint({0.5f, 1, 10});
    EXPECT_NEAR(top.x, 0, 1e-4);
    EXPECT_NEAR(top.y, 0, 1e-4);
    EXPECT_NEAR(top.z, 10, 1e-4);
}

TEST_F(PointerTest, AScreenPointRayHitsTheColliderUnderIt) {
    // A tile 5 units right of the view's centre line, at the origin's depth.
    const float aspect = 1080.0f / 1920.0f;
    auto* tile = GameObject::Create("Tile");
    tile->layer = platform::LayerMask::NameToLayer("Tile");
    tile->transform().setPosition({5, 0, 0});
    tile->AddComponent<BoxCollider>();
    Engine::step();
    // x = 5 sits at viewport 0.5 + 5 / (10 * aspect) / 2.
    const float sx = (0.5f + 5 / (10 * aspect) / 2) * 1080;
    const auto ray = cam->ScreenPointToRay({sx, 960, 0});
    EXPECT_NEAR(ray.origin.z, -10 + cam->nearClipPlane, 1e-4);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(ray, hit, 500, platform::LayerMask::GetMask("Tile")));
    EXPECT_EQ(&hit.collider->gameObject(), tile);
    // The box's near face is 9.5 units from the camera, so x there is 5 * 9.5 / 10 = 4.75.
    EXPECT_NEAR(hit.point.x, 5 - 0.5f * 0.5f, 1e-2);  // the near face, where the slanted ray meets it
    EXPECT_NEAR(hit.point.z, -0.5f, 1e-3);
    EXPECT_FALSE(Physics::Raycast(cam->ScreenPointToRay({540, 960, 0}), hit, 500));
    // Orthographic: the ray runs along the view at the point.
    cam->orthographic = true;
    cam->orthographicSize = 5;
    // The half width is now 5 * 0.5625 = 2.8125 at any depth, so x = 5 lies at pixel 1500, beyond
    // the 1080 wide screen. The ray is expected there all the same, not clamped to the edge.
    const auto flat = cam->ScreenPointToRay({(0.5f + 5 / (5 * aspect) / 2) * 1080, 960, 0});
    EXPECT_NEAR(flat.origin.x, 5, 1e-3);
    EXPECT_NEAR(flat.direction.z, 1, 1e-6);
}

// Records pointer hooks and the frames' pointer queries.
struct PointerLog : platform::Component {
    // Points at the test's own vector, so no hook may run once that vector is gone.
    std::vector<std::string>* lines;
    explicit PointerLog(std::vector<std::string>& l) : lines(&l) {}
    void OnPointerDown(const platform::PointerEventData&) override { lines->push_back(name() + ".down"); }
    void OnPointerUp(const platform::PointerEventData&) override { lines->push_back(name() + ".up"); }
    void OnPointerClick(const platform::PointerEventData&) override { lines->push_back(name() + ".click"); }
};

TEST_F(PointerTest, AScriptedDragPressesMovesAndReleasesOnTime) {
    // 0.1-s frames: frame n starts at (n - 1) / 10 s.
    InputScript::down({100, 200}, 0.2);
    // The move covers 400 pixels in 0.4 s, so each frame adds 100: x is 200 at 0.4 s and 500 at
    // 0.7 s.
    InputScript::move({500, 200}, 0.3, 0.4);
    // This time falls between two frame starts, so the release shows in the next frame to start,
    // the one at 0.8 s.
    InputScript::up(0.75);
    struct Frame {
        bool down, held, up;
        float x;
    };
    std::vector<Frame> seen;
    for (int i = 0; i < 10; ++i) {
        Engine::step(0.1f);
        seen.push_back({Input::GetMouseButtonDown(0), Input::GetMouseButton(0), Input::GetMouseButtonUp(0),
                        Input::mousePosition().x});
    }
    const Frame want[] = {
        {false, false, false, 0},   {false, false, false, 0},   {true, true, false, 100},   // 0.2: down
        {false, true, false, 100},  {false, true, false, 200},  {false, true, false, 300},   // moving
        {false, true, false, 400},  {false, true, false, 500},  {false, false, true, 500},  // 0.7 ends; up at 0.8
        {false, false, false, 500},
    };
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "frame " << i + 1);
        EXPECT_EQ(seen[i].down, want[i].down);
        EXPECT_EQ(seen[i].held, want[i].held);
        EXPECT_EQ(seen[i].up, want[i].up);
        EXPECT_NEAR(seen[i].x, want[i].x, 1e-3);
    }
    EXPECT_TRUE(InputScript::done());
}

TEST_F(PointerTest, TapsReachCollidersThroughTheMainCameraUnlessTheInterfaceCoversThem) {
    std::vector<std::string> lines;
    auto* coin = GameObject::Create("Coin");
    coin->AddComponent<BoxCollider>()->size = {4, 4, 1};
    coin->AddComponent<PointerLog>(lines);
    auto* other = GameObject::Create("Other");
    other->transform().setPosition({0, 6, 0});
    other->AddComponent<BoxCollider>();
    other->AddComponent<PointerLog>(lines);
    Engine::step();

    host::Input::click({540, 960});
    EXPECT_EQ(lines, (std::vector<std::string>{"Coin.down", "Coin.up", "Coin.click"}));
    // Released over another collider: up, but no click.
    lines.clear();
    // Other's centre is 6 units up where the half height is 10: 0.5 + 0.3 = 0.8 of the screen, or
    // pixel 1536.
    const float otherY = (0.5f + 6 / 10.0f / 2) * 1920;
    host::Input::press({540, 960});
    host::Input::release({540, otherY});
    // The up goes to the object that took the press, not to the one under the release, so Other
    // logs nothing.
    EXPECT_EQ(lines, (std::vector<std::string>{"Coin.down", "Coin.up"}));
    // A full-screen interface image takes the press instead.
    lines.clear();
    auto* canvas = platform::ui::createCanvas("Overlay", 10);
    auto* image = platform::ui::createObject("Blocker", &canvas->gameObject());
    image->GetComponent<platform::ui::RectTransform>()->stretch();
    image->AddComponent<platform::ui::Image>();
    host::Input::click({540, 960});
    EXPECT_TRUE(lines.empty());
    // No main camera: nothing is tapped, nothing breaks.
    GameObject::Destroy(image);
    // The image has to be really gone before the next click; otherwise it could still take the
    // press, and the empty log would say nothing about the missing camera.
    Engine::step();
    cam->gameObject().tag = "Untagged";
    host::Input::click({540, 960});
    EXPECT_TRUE(lines.empty());
}

}  // namespace
