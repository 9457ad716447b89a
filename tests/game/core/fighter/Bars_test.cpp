/*
 * Drives the two health bars and the floating damage numbers on small hand-built scenes, moving
 * time on through host::Engine. Each test wires the handles a component needs and steps the engine
 * before using it. The bar tests call the update methods and read the fill or scale back at once,
 * while facing and timed changes are read only after frames have run. The number tests hang a
 * template under a DamageDisplayManager, find its pool filled after the first step, and then
 * follow what Add returns through its second on screen.
 */
#include "game/core/fighter/FillBar.h"

#include <gtest/gtest.h>

#include <string>

#include "game/core/camera/CameraController.h"
#include "game/core/camera/CameraRigPrefab.h"
#include "game/core/fighter/DamageDisplay.h"
#include "game/core/fighter/DamageDisplayManager.h"
#include "game/core/fighter/SpriteBar.h"
#include "host/Host.h"
#include "platform/Scene.h"
#include "platform/world/TextMesh.h"
#include "support/Fixture.h"
#include "support/MathChecks.h"

namespace {

using platform::GameObject;
using platform::Quaternion;
using platform::Vector3;

class BarsTest : public EngineTest {};

TEST_F(BarsTest, ASideBarShowsASliverWhileItsSideHasHealthAndIsEmptyAtZero) {
    auto* bar = GameObject::Create("EnemyBar")->AddComponent<Tovu::FillBar>();
    auto* image = GameObject::Create("Fill", &bar->gameObject())->AddComponent<platform::ui::Image>();
    bar->fillbar = image->handle<platform::ui::Image>();
    host::Engine::step();
    struct Case {
        float share, fill;
    };
    // A share of 0.05 is lifted to the 0.1 floor, but the floor does not apply at zero or below,
    // where the bar is empty. Above one the fill is capped, so 1.5 gives 1.
    for (const Case& c : {Case{0.05f, 0.1f}, Case{0.1f, 0.1f}, Case{0.4f, 0.4f}, Case{0, 0}, Case{-0.2f, 0},
                          Case{1.5f, 1}}) {
        bar->UpdateFillBar(c.share);
        EXPECT_FLOAT_EQ(image->fillAmount(), c.fill) << c.share;
    }
    // The animated start fills from empty over a second; the plain one at once.
    bar->gameObject().SetActive(false);
    // The bar was switched off just before and its fill was left at 1 by the last case, so both
    // checks below depend on this call.
    bar->InitializeBar(true);
    EXPECT_TRUE(bar->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(image->fillAmount(), 0);
    host::Engine::runFor(0.5);
    // Loose bounds: the fill must be on its way, without tying the test to the exact curve.
    EXPECT_GT(image->fillAmount(), 0.1f);
    EXPECT_LT(image->fillAmount(), 1);
    // 1.05 s in total, just past the end of the animation, so the fill must rest at exactly 1.
    host::Engine::runFor(0.55);
    EXPECT_FLOAT_EQ(image->fillAmount(), 1);
    // Lowered first, so that the full bar below can only come from InitializeBar.
    bar->UpdateFillBar(0.3f);
    bar->InitializeBar(false);
    EXPECT_FLOAT_EQ(image->fillAmount(), 1);
    bar->Deactive();
    EXPECT_FALSE(bar->gameObject().activeSelf());
}

TEST_F(BarsTest, AFighterBarScalesItsFillAndFacesTheCameraRig) {
    GameObject* rig = Tovu::BuildCameraRig();
    rig->transform().setRotation(Quaternion::Euler(50, 20, 0));
    GameObject* fighter = GameObject::Create("Fighter");
    // The bar hangs under a fighter turned differently from the rig, so a bar that merely kept its
    // parent's rotation would fail the check.
    fighter->transform().setRotation(Quaternion::Euler(0, 135, 0));
    GameObject* barObject = GameObject::Create("SpriteBar", fighter);
    auto* bar = barObject->AddComponent<Tovu::SpriteBar>();
    GameObject* fill = GameObject::Create("Fill", barObject);
    // The height differs from 1 to show that UpdateBar changes x alone.
    fill->transform().setLocalScale({1, 0.2f, 1});
    bar->fillbar = fill->handle();
    barObject->SetActive(false);
    host::Engine::step();
    // Unlike the side bar, this one has no sliver and no cap: 1.2 stays 1.2, while -0.3 becomes 0.
    for (float share : {0.5f, -0.3f, 1.0f, 1.2f}) {
        bar->UpdateBar(share);
        EXPECT_TRUE(barObject->activeSelf());
        EXPECT_TRUE(testsupport::nearPoint(fill->transform().localScale(), {share > 0 ? share : 0, 0.2f, 1}, 1e-6f));
    }
    host::Engine::step();
    EXPECT_TRUE(testsupport::sameRotation(barObject->transform().rotation(), rig->transform().rotation()));
    bar->Deactive();
    EXPECT_FALSE(barObject->activeSelf());
}

TEST_F(BarsTest, ANumberRisesThreeUnitsInItsSecondFacingTheCameraThenGoesBackToThePool) {
    GameObject* cam = GameObject::Create("Cam");
    cam->transform().setPosition({0, 10, -10});
    GameObject* managerObject = GameObject::Create("DamageDisplayManager");
    auto* manager = managerObject->AddComponent<Tovu::DamageDisplayManager>();
    GameObject* templ = GameObject::Create("Number", managerObject);
    auto* number = templ->AddComponent<Tovu::DamageDisplay>();
    number->text = templ->AddComponent<platform::TextMesh>()->handle<platform::TextMesh>();
    templ->SetActive(false);
    manager->damageDisplay = number->handle<Tovu::DamageDisplay>();
    manager->cameraTarget = cam->handle();
    host::Engine::step();
    // Asserted, since front() below needs a filled pool.
    ASSERT_EQ(manager->container.size(), 15u);
    Tovu::DamageDisplay* shown = manager->Add("12", {1, 0.3f, 0.3f, 1}, {2, 1, 3});
    ASSERT_EQ(shown, manager->container.front().get());
    EXPECT_EQ(shown->text->text, "12");
    EXPECT_EQ(shown->text->color, (platform::Color{1, 0.3f, 0.3f, 1}));
    host::Engine::step();
    // Its back turned to the camera, so the text reads from there.
    const Vector3 toCamera = (cam->transform().position() - shown->transform().position()).normalized();
    // Both vectors have length one, so -1 means they point in opposite directions.
    EXPECT_NEAR(Vector3::Dot(shown->transform().forward(), toCamera), -1, 1e-3f);
    // Together with the frame already stepped, this takes the number to the brink of its second:
    // still active here, idle one step later.
    host::Engine::runFor(58.5 / 60);
    EXPECT_TRUE(shown->isActive);
    host::Engine::step();
    EXPECT_FALSE(shown->isActive);
    EXPECT_FALSE(shown->gameObject().activeSelf());
    // It started at y = 1 and rose 3. One frame at 60 a second is worth 0.05, which the tolerance
    // just covers.
    EXPECT_NEAR(shown->transform().position().y, 4, 0.06f);  // a second of frames, give or take one
    // The same number serves the next hit.
    EXPECT_EQ(manager->Add("3", {}, {}), shown);
}

// Numbers go idle in the order they were shown, not the pool's: a hit takes
// the first idle one in creation order, wherever the last hits were placed,
// and passes over one that was destroyed.
TEST_F(BarsTest, AHitTakesTheFirstIdleNumberOfThePoolWhicheverWentIdleLast) {
    GameObject* managerObject = GameObject::Create("DamageDisplayManager");
    auto* manager = managerObject->AddComponent<Tovu::DamageDisplayManager>();
    GameObject* templ = GameObject::Create("Number", managerObject);
    templ->SetActive(false);
    manager->damageDisplay = templ->AddComponent<Tovu::DamageDisplay>()->handle<Tovu::DamageDisplay>();
    host::Engine::step();
    // Finds a number's index in the pool by identity, or -1 if it is not there.
    const auto slot = [&](const Tovu::DamageDisplay* d) {
        for (std::size_t i = 0; i < manager->container.size(); ++i)
            if (manager->container[i].get() == d) return int(i);
        return -1;
    };
    // 0 and 1 shown first, 2 .. 14 half a second later, then 15 made.
    manager->Add("a", {}, {});
    manager->Add("b", {}, {});
    host::Engine::runFor(0.5);
    for (int i = 2; i < 15; ++i) manager->Add("c", {}, {});
    // All fifteen are still showing, so the pool has to grow.
    EXPECT_EQ(slot(manager->Add("d", {}, {})), 15);
    host::Engine::runFor(0.55);  // 0 and 1 idle again
    EXPECT_EQ(slot(manager->Add("e", {}, {})), 0);
    GameObject::Destroy(&manager->container[1]->gameObject());
    // 0 is busy again with "e" and 2 .. 15 are still showing. The destroyed entry keeps its place,
    // so the new number lands at 16 and the later indices do not shift.
    EXPECT_EQ(slot(manager->Add("f", {}, {})), 16);  // a new one: 1 is going
    host::Engine::step();
    host::Engine::runFor(0.5);  // 2 .. 15 idle
    // 0 and 16 have shown for only about half a second and 1 is gone, which leaves 2 as the first
    // idle one; once taken, it makes 3 the next.
    EXPECT_EQ(slot(manager->Add("g", {}, {})), 2);
    EXPECT_EQ(slot(manager->Add("h", {}, {})), 3);
}

// Under a moved and turned manager, a number's pose each frame is the look at
// the camera followed by half a turn about its own vertical axis.
TEST_F(BarsTest, ANumberUnderATurnedParentTakesTheLookAndTheHalfTurnOfAProbe) {
    GameObject* cam = GameObject::Create("Cam");
    cam->transform().setPosition({4, 12, -9});
    GameObject* holder = GameObject::Create("Holder");
    holder->transform().setPosition({3, 1, -2});
    // Tilted on all three axes, so that mixing up local and world rotation would show.
    holder->transform().setRotation(Quaternion::Euler(10, 35, -5));
    GameObject* managerObject = GameObject::Create("DamageDisplayManager", holder);
    auto* manager = managerObject->AddComponent<Tovu::DamageDisplayManager>();
    GameObject* templ = GameObject::Create("Number", managerObject);
    auto* number = templ->AddComponent<Tovu::DamageDisplay>();
    templ->SetActive(false);
    manager->damageDisplay = number->handle<Tovu::DamageDisplay>();
    manager->cameraTarget = cam->handle();
    // A sibling of the numbers, so it works under the same parent transform.
    GameObject* probe = GameObject::Create("Probe", managerObject);
    host::Engine::step();
    Tovu::DamageDisplay* shown = manager->Add("7", {}, {2, 1, 3});
    ASSERT_NE(shown, nullptr);
    // The number rises between frames, so the direction to the camera changes and the pose has to
    // be worked out anew.
    for (int frame = 0; frame < 3; ++frame) {
        host::Engine::step();
        probe->transform().setPosition(shown->transform().position());
        probe->transform().LookAt(cam->transform().position());
        // Under a tilted parent the probe's own vertical differs from the world's, so the turn
        // must be made in Self space and after the look.
        probe->transform().Rotate(Vector3::up(), 180, platform::Space::Self);
        EXPECT_TRUE(testsupport::sameRotation(shown->transform().rotation(), probe->transform().rotation()))
            << "frame " << frame;
    }
}

}  // namespace
