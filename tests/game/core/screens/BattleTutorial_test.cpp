// The battle hints: the merge hint's projection onto the canvas, its two steps
// and hand loop, and the buy hint's bob.
#include "game/core/screens/BattleTutorial.h"

#include <gtest/gtest.h>

#include "host/Host.h"
#include "platform/Camera.h"
#include "platform/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "support/Fixture.h"

namespace {

using host::Engine;
using platform::GameObject;
using platform::Vector2;
using platform::Vector3;
using platform::ui::RectTransform;

// Puts the hint on a canvas of 1000 by 2000 units under an orthographic camera, so depth does not
// change where a point lands and positions can be worked out by plain scaling.
class BattleTutorialTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject* camObj = GameObject::Create("Camera");
        camera = camObj->AddComponent<platform::Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 5;
        GameObject* canvasObj = GameObject::Create("Canvas");
        canvasRect = canvasObj->AddComponent<RectTransform>();
        canvasRect->sizeDelta = {1000, 2000};
        auto* canvas = canvasObj->AddComponent<platform::ui::Canvas>();
        GameObject* obj = GameObject::Create("BattleTutorial", canvasObj);
        obj->AddComponent<RectTransform>();
        hint = obj->AddComponent<Tovu::BattleTutorial>();
        hint->mainCamera = camera->handle<platform::Camera>();
        hint->canvas = canvas->handle<platform::ui::Canvas>();
        hand = rect("Hand", obj);
        arrowR = rect("ArrowR", obj);
        arrowT = rect("ArrowT", obj);
        hint->hand = hand->handle<RectTransform>();
        hint->arrowR = arrowR->handle<RectTransform>();
        hint->arrowT = arrowT->handle<RectTransform>();
        hint->offsetHand = {10, 20, 0};
        // The hint starts hidden, so seeing it active later proves that Show switched it on.
        obj->SetActive(false);
        Engine::step();
    }
    static RectTransform* rect(const char* name, GameObject* parent) {
        return GameObject::Create(name, parent)->AddComponent<RectTransform>();
    }
    // Where a world point lands on the canvas, from its centre.
    Vector2 expected(const Vector3& world) const {
        // Viewport coordinates run from 0 to 1, so taking off 0.5 measures from the centre and the
        // canvas size scales the rest: an x of 0.75 on a width of 1000 lands at 250.
        const Vector3 v = camera->WorldToViewportPoint(world);
        const platform::Rect r = canvasRect->rect();
        return {(v.x - 0.5f) * r.width, (v.y - 0.5f) * r.height};
    }
    static void expectAt(const RectTransform* r, Vector2 at) {
        EXPECT_NEAR(r->anchoredPosition.x, at.x, 0.01f);
        EXPECT_NEAR(r->anchoredPosition.y, at.y, 0.01f);
    }

    platform::Camera* camera = nullptr;
    RectTransform* canvasRect = nullptr;
    Tovu::BattleTutorial* hint = nullptr;
    RectTransform* hand = nullptr;
    RectTransform* arrowR = nullptr;
    RectTransform* arrowT = nullptr;
    // The first point lies up and to the left, the second down and to the right, so swapped ends
    // or a flipped axis cannot pass.
    const Vector3 a{-2, 1, 10};
    const Vector3 b{3, -2, 10};
};

TEST_F(BattleTutorialTest, APointAheadOfTheCameraLandsOnTheCanvasCentre) {
    const Vector3 p = hint->Project({0, 0, 10});
    EXPECT_NEAR(p.x, 0, 0.01f);
    EXPECT_NEAR(p.y, 0, 0.01f);
    const Vector3 q = hint->Project(b);
    EXPECT_GT(q.x, 0);
    EXPECT_LT(q.y, 0);
    EXPECT_NEAR(q.x, expected(b).x, 0.01f);
    EXPECT_NEAR(q.y, expected(b).y, 0.01f);
}

TEST_F(BattleTutorialTest, StepOnePointsFromTheSecondPieceToTheFirstAndLoops) {
    hint->Show(1, a, b);
    EXPECT_TRUE(hint->gameObject().activeSelf());
    EXPECT_TRUE(arrowR->gameObject().activeSelf());
    EXPECT_FALSE(arrowT->gameObject().activeSelf());
    const Vector2 pa = expected(a), pb = expected(b);
    // The arrow sits halfway between the points, moved back by offsetHand (10, 20). The hand
    // itself starts exactly on the second point.
    expectAt(arrowR, {(pa.x + pb.x) / 2 - 10, (pa.y + pb.y) / 2 - 20});
    expectAt(hand, pb);
    Engine::runFor(1.0);  // to the first point over 1 s
    expectAt(hand, pa);
    Engine::runFor(0.5);  // back to the second over 0.5 s
    expectAt(hand, pb);
    // One loop takes 1.5 seconds, so this second ends at the first point again and shows that the
    // motion repeats.
    Engine::runFor(1.0);
    expectAt(hand, pa);
}

TEST_F(BattleTutorialTest, StepTwoPointsForwardAndAnotherShowLeavesOneLoop) {
    hint->Show(1, a, b);
    // Leaves the first loop in mid-flight. If the second Show did not stop it, both would move the
    // hand and the positions below would be off.
    Engine::runFor(0.3);
    hint->Show(2, a, b);
    EXPECT_TRUE(arrowT->gameObject().activeSelf());
    EXPECT_FALSE(arrowR->gameObject().activeSelf());
    const Vector2 pa = expected(a), pb = expected(b);
    // Step 2 uses the other arrow, placed on the midpoint without the offset. The hand starts at
    // the first point, takes 0.5 seconds to the second and 1 second back.
    expectAt(arrowT, {(pa.x + pb.x) / 2, (pa.y + pb.y) / 2});
    expectAt(hand, pa);
    Engine::runFor(0.5);
    expectAt(hand, pb);  // only the new loop drives the hand
    Engine::runFor(1.0);
    expectAt(hand, pa);
}

TEST_F(BattleTutorialTest, ALaterStepShowsTheHintButLeavesTheHandStill) {
    hint->Show(1, a, b);
    Engine::runFor(0.4);
    // The hand is caught on its way between the points. Show with step 3 stops the running loop
    // and starts none, and 2 seconds, longer than a full loop, would reveal one that survived.
    const Vector2 at = hand->anchoredPosition;
    hint->Show(3, b, a);
    EXPECT_TRUE(hint->gameObject().activeSelf());
    Engine::runFor(2.0);
    expectAt(hand, at);
}

TEST_F(BattleTutorialTest, TheBuyHintBobsTenUnitsDownAndBack) {
    GameObject* obj = GameObject::Create("BuyAllyTutorial");
    auto* buyHint = obj->AddComponent<Tovu::BuyAllyTutorial>();
    GameObject* handObj = GameObject::Create("Hand", obj);
    // The bob is relative to this height: 50 falls to 40 after half a second and is back at 50
    // after a full one.
    handObj->transform().setLocalPosition({0, 50, 0});
    buyHint->hand = handObj->handle();
    obj->SetActive(false);
    buyHint->ShowTutorial();
    EXPECT_TRUE(obj->activeSelf());
    Engine::runFor(0.5);
    EXPECT_NEAR(handObj->transform().localPosition().y, 40, 0.05f);
    Engine::runFor(0.5);
    EXPECT_NEAR(handObj->transform().localPosition().y, 50, 0.05f);
    buyHint->HideObj();
    EXPECT_FALSE(obj->activeSelf());
}

}  // namespace
