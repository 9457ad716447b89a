/*
 * Checks the widget layer from layout to presses: it builds small canvases, then compares canvas
 * rectangles, click results, listener calls and pointer events with worked values. The builder
 * helpers make the objects, and presses go in either through ui::click, which names the outcome,
 * or through host::Input, which acts as the pointer. Expected coordinates start at the bottom left
 * of a 1080 by 1920 screen, so a centred widget sits at (540, 960). Table tests reset the engine
 * before each case and must then rebuild their scene. Polled input differs from pointer events in
 * that it changes only after host::Engine::step.
 */
#include "platform/UI.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/Host.h"
#include "host/Input.h"
#include "host/LogCapture.h"
#include "platform/Resources.h"
#include "support/Fixture.h"
#include "support/UiChecks.h"

namespace {

using platform::Camera;
using platform::GameObject;
using platform::Rect;
using testsupport::expectRect;
using platform::Vector2;
using platform::Vector3;
namespace ui = platform::ui;
using ui::ClickResult;

// Needs an object that has a RectTransform, such as one made by ui::createObject. Plain
// GameObject::Create gives none, as the NoRect case below shows.
ui::RectTransform* rt(GameObject* o) { return o->GetComponent<ui::RectTransform>(); }

// An image of `size` whose pivot sits at `anchor` of its parent, moved by `pos`.
GameObject* image(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 size, Vector2 pos = {}) {
    auto* o = ui::createObject(name, parent);
    rt(o)->place(anchor, size, pos);
    o->AddComponent<ui::Image>();
    return o;
}

// Stretches with its parent instead of having a size of its own, so under a root canvas it covers
// the whole canvas and takes presses wherever nothing lies above it.
GameObject* fullImage(GameObject* parent, const std::string& name) {
    auto* o = ui::createObject(name, parent);
    rt(o)->stretch();
    o->AddComponent<ui::Image>();
    return o;
}

// A button with an image and a label child over its centre.
ui::Button* button(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 size, Vector2 pos = {}) {
    auto* o = image(parent, name, anchor, size, pos);
    auto* label = ui::createObject("Label", o);
    // The label covers the whole button and is a raycast target itself, so a press on the button
    // hits the label first and reaches the button as its parent.
    rt(label)->stretch();
    label->AddComponent<ui::Text>()->text = name;
    return o->AddComponent<ui::Button>();
}

// Tests on this fixture count on a 1080 by 1920 screen unless a derived fixture overrides
// settings().
class UiTest : public EngineTest {};

// --- Rectangles ---

TEST_F(UiTest, RectanglesFollowAnchorsPivotSizeAndPosition) {
    auto* canvas = ui::createCanvas("Canvas", 0);
    // sizeDelta is added to the size of the anchor box, and pos moves the pivot away from its
    // anchor point. With equal anchors the box is empty, so sizeDelta is the full size.
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, sizeDelta, pos;
        Rect want;
    };
    // In the centred case the pivot lies at 540 + 10 = 550 and 960 + 20 = 980, and half of 200 by
    // 100 comes off to give the corner (450, 930). The inset case has width 1080 - 100 = 980,
    // which leaves 50 on either side.
    const std::vector<Case> cases{
        {"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {200, 100}, {10, 20}, {450, 930, 200, 100}},
        {"stretched", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {0, 0, 1080, 1920}},
        {"stretched with inset", {0, 0}, {1, 1}, {.5f, .5f}, {-100, -200}, {0, 0}, {50, 100, 980, 1720}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {300, 150}, {-20, -30}, {760, 1740, 300, 150}},
        {"anchor box", {0, 0}, {.5f, .25f}, {0, 0}, {0, 0}, {0, 0}, {0, 0, 540, 480}},
        {"stretched off-centre pivot", {0, 0}, {1, 0}, {0, 0}, {0, 100}, {0, 40}, {0, 40, 1080, 100}},
    };
    for (const auto& c : cases) {
        auto* o = ui::createObject(c.name, &canvas->gameObject());
        auto* r = rt(o);
        r->anchorMin = c.anchorMin;
        r->anchorMax = c.anchorMax;
        r->pivot = c.pivot;
        r->sizeDelta = c.sizeDelta;
        r->anchoredPosition = c.pos;
        expectRect(r->canvasRect(), c.want, c.name);
        const Vector2 size = r->size();
        // rect() is measured from the pivot, not from the canvas corner: a centred 200 by 100
        // rectangle starts at (-100, -50). Its size matches the canvas one only because nothing
        // here is scaled.
        expectRect(r->rect(), {-c.pivot.x * size.x, -c.pivot.y * size.y, c.want.width, c.want.height}, c.name);
    }
}

TEST_F(UiTest, ScaleShrinksARectangleAboutItsPivotAndCarriesIntoChildren) {
    auto* canvas = &ui::createCanvas("Canvas", 0)->gameObject();
    auto* panel = image(canvas, "Panel", {.5f, .5f}, {400, 400});
    // Halving 400 about the centred pivot leaves 200, from 540 - 100 = 440 to 640 across and from
    // 860 to 1060 up.
    panel->transform().setLocalScale({0.5f, 0.5f, 1});
    // The pivot is the child's own top-right corner, pinned to the panel's scaled one at (640,
    // 1060). The inherited scale halves 100 to 50, so the rectangle starts at (590, 1010).
    auto* corner = image(panel, "Corner", {1, 1}, {100, 100});
    auto* plain = GameObject::Create("NoRect", panel);  // no RectTransform: fills its parent

    expectRect(ui::canvasRect(*panel), {440, 860, 200, 200}, "panel");
    expectRect(ui::canvasRect(*corner), {590, 1010, 50, 50}, "corner");
    expectRect(ui::canvasRect(*plain), {440, 860, 200, 200}, "no rect");
    EXPECT_FLOAT_EQ(rt(corner)->size().x, 100);  // own units, before scale
}

TEST_F(UiTest, ACameraCanvasCoversItsCamerasViewport) {
    auto* camObj = GameObject::Create("Cam");
    auto* cam = camObj->AddComponent<Camera>();
    // The viewport is given in fractions of the screen: 0.1 * 1920 = 192 for the bottom edge and
    // 0.8 * 1920 = 1536 for the height.
    cam->rect = {0, 0.1f, 1, 0.8f};
    auto* canvas = ui::createCanvas("Canvas", 0);
    canvas->renderMode = ui::RenderMode::ScreenSpaceCamera;
    // The canvas holds a handle rather than a pointer, and resetting that handle below takes the
    // camera away without destroying it.
    canvas->worldCamera = cam->handle<Camera>();
    auto* full = fullImage(&canvas->gameObject(), "Full");
    expectRect(ui::canvasRect(*full), {0, 192, 1080, 1536}, "camera canvas");
    canvas->worldCamera.reset();  // no camera: drawn as an overlay over the screen
    expectRect(ui::canvasRect(*full), {0, 0, 1080, 1920}, "no camera");
}

// Swaps in a smaller screen, so that a canvas size fixed at 1080 by 1920 would show up as a
// failure.
class SmallScreenTest : public UiTest {
protected:
    host::Settings settings() override {
        host::Settings s;
        s.screenWidth = 720;
        s.screenHeight = 1280;
        return s;
    }
};

TEST_F(SmallScreenTest, RootCanvasTakesTheScreenSizeFromTheHost) {
    auto* canvas = &ui::createCanvas("Canvas", 0)->gameObject();
    auto* top = image(canvas, "TopBar", {.5f, 1}, {0, 100});
    // Setting the anchors after place() keeps the pivot at (0.5, 1) and the size delta at (0,
    // 100). The bar then spans the full 720 and hangs from the top edge, with its bottom at 1280 -
    // 100 = 1180.
    rt(top)->anchorMin = {0, 1};
    rt(top)->anchorMax = {1, 1};
    expectRect(ui::canvasRect(*canvas), {0, 0, 720, 1280}, "canvas");
    expectRect(ui::canvasRect(*top), {0, 1180, 720, 100}, "top bar");
}

// --- Images ---

TEST_F(UiTest, FillAmountStaysWithinZeroAndOne) {
    auto* img = GameObject::Create("Img")->AddComponent<ui::Image>();
    EXPECT_FLOAT_EQ(img->fillAmount(), 1);
    // NaN needs its own case because it compares false with both bounds, so an ordinary clamp
    // would hand it back unchanged; here it must become 0.
    const std::vector<std::pair<float, float>> cases{{0.25f, 0.25f}, {-0.5f, 0}, {1.5f, 1}, {0, 0}, {1, 1},
                                                     {std::numeric_limits<float>::quiet_NaN(), 0},
                                                     {std::numeric_limits<float>::infinity(), 1}};
    for (auto [in, want] : cases) {
        img->setFillAmount(in);
        EXPECT_FLOAT_EQ(img->fillAmount(), want) << in;
    }
}

TEST_F(UiTest, NativeSizeIsTheSpritesPixelSize) {
    auto* o = image(&ui::createCanvas("Canvas", 0)->gameObject(), "Img", {.5f, .5f}, {10, 10});
    auto* img = o->GetComponent<ui::Image>();
    img->SetNativeSize();  // no sprite: unchanged
    EXPECT_FLOAT_EQ(rt(o)->sizeDelta.x, 10);
    auto tex = std::make_shared<platform::Texture2D>(256, 128);
    // The sprite cuts a 64 by 32 piece out of a 256 by 128 texture, which tells the sprite's size
    // apart from the texture's.
    img->sprite = std::make_shared<platform::Sprite>(platform::Image::CreateSprite(tex, {0, 0, 64, 32}, {32, 16}));
    img->SetNativeSize();
    // The new size grows about the centred pivot, so half of it comes off the screen centre: (508,
    // 944).
    expectRect(rt(o)->canvasRect(), {540 - 32, 960 - 16, 64, 32}, "native size");
}

// --- Buttons ---

TEST_F(UiTest, ButtonRunsItsListenersInOrderAndCanDropThem) {
    auto* b = button(&ui::createCanvas("Canvas", 0)->gameObject(), "Play", {.5f, .5f}, {200, 100});
    std::vector<std::string> got;
    b->onClick.AddListener([&] { got.push_back("first"); });
    // AddListener returns a token that names this one listener for RemoveListener.
    const auto second = b->onClick.AddListener([&] { got.push_back("second"); });
    EXPECT_EQ(ui::click(b), ClickResult::Clicked);
    EXPECT_EQ(got, (std::vector<std::string>{"first", "second"}));

    b->onClick.RemoveListener(second);
    EXPECT_EQ(host::Input::click(&b->gameObject()), ClickResult::Clicked);
    // Two entries came from the first click and one from the second, since only the first listener
    // was left.
    EXPECT_EQ(got.size(), 3u);
    b->onClick.RemoveAllListeners();
    // A button without listeners still reports Clicked: the result tells whether the press
    // arrived, not whether anything ran.
    EXPECT_EQ(ui::click(b), ClickResult::Clicked);
    EXPECT_EQ(got.size(), 3u);
}

TEST_F(UiTest, ButtonClicksOnlyWhenActiveInteractableAndNotBlocked) {
    struct Case {
        const char* name;
        // Runs once the button and its listener exist and just before the press, so each case
        // changes a working button in one respect.
        std::function<void(ui::Button&, GameObject& canvas)> setup;
        ClickResult want;
    };
    const std::vector<Case> cases{
        {"plain", [](ui::Button&, GameObject&) {}, ClickResult::Clicked},
        {"not interactable", [](ui::Button& b, GameObject&) { b.interactable = false; }, ClickResult::NotInteractable},
        {"object inactive", [](ui::Button& b, GameObject&) { b.gameObject().SetActive(false); }, ClickResult::Inactive},
        {"parent inactive", [](ui::Button&, GameObject& c) { c.SetActive(false); }, ClickResult::Inactive},
        {"button disabled", [](ui::Button& b, GameObject&) { b.setEnabled(false); }, ClickResult::Inactive},
        {"destroyed", [](ui::Button& b, GameObject&) { GameObject::Destroy(&b.gameObject()); }, ClickResult::Missing},
        {"group not interactable",
         [](ui::Button&, GameObject& c) { c.AddComponent<ui::CanvasGroup>()->interactable = false; },
         ClickResult::NotInteractable},
        {"group lets the pointer through",
         [](ui::Button&, GameObject& c) { c.AddComponent<ui::CanvasGroup>()->blocksRaycasts = false; },
         ClickResult::Unreachable},
        {"disabled group has no effect",
         [](ui::Button&, GameObject& c) {
             // Setting interactable to false first makes the case meaningful: were the disabled
             // group still read, the result would be NotInteractable.
             auto* g = c.AddComponent<ui::CanvasGroup>();
             g->interactable = false;
             g->setEnabled(false);
         },
         ClickResult::Clicked},
        {"inner group ignores the outer one",
         [](ui::Button& b, GameObject& c) {
             c.AddComponent<ui::CanvasGroup>()->interactable = false;
             // The outer group alone would block the press; this flag on the button's own group
             // stops the search before it gets there.
             b.gameObject().AddComponent<ui::CanvasGroup>()->ignoreParentGroups = true;
         },
         ClickResult::Clicked},
        {"canvas disabled", [](ui::Button&, GameObject& c) { c.GetComponent<ui::Canvas>()->setEnabled(false); },
         ClickResult::Unreachable},
        {"no raycast target",
         [](ui::Button& b, GameObject&) {
             b.gameObject().GetComponent<ui::Image>()->raycastTarget = false;
             // The label has to be switched off too. It covers the button and would otherwise
             // catch the pointer and pass the press to its parent.
             ui::find<ui::Text>(&b.gameObject(), "Label")->raycastTarget = false;
         },
         ClickResult::Unreachable},
        {"not under a canvas", [](ui::Button& b, GameObject&) { b.gameObject().setParent(nullptr); },
         ClickResult::Unreachable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cases disable, destroy or reparent objects, so each one starts from an empty engine and
        // builds its own canvas and button.
        host::Engine::reset();
        auto* canvas = &ui::createCanvas("Canvas", 0)->gameObject();
        auto* b = button(canvas, "Play", {.5f, .5f}, {200, 100});
        int clicks = 0;
        b->onClick.AddListener([&] { ++clicks; });
        c.setup(*b, *canvas);
        EXPECT_EQ(ui::click(b), c.want);
        EXPECT_EQ(clicks, c.want == ClickResult::Clicked ? 1 : 0);
        // The pointer itself obeys the same rules.
        host::Input::click(Vector2{540, 960});
        // A working button has counted two presses by now, one from ui::click and one from the
        // pointer at its centre. Any other case must still be at zero.
        EXPECT_EQ(clicks, c.want == ClickResult::Clicked ? 2 : 0);
    }
}

TEST_F(UiTest, AThrowingListenerIsLoggedAndTheButtonKeepsWorking) {
    auto* b = button(&ui::createCanvas("Canvas", 0)->gameObject(), "Play", {.5f, .5f}, {200, 100});
    int calls = 0;
    b->onClick.AddListener([&] {
        // The count goes up before the throw, so the failed call is included and the second press
        // brings it to 2.
        if (++calls == 1) throw std::runtime_error("listener broke");
    });
    EXPECT_NO_THROW(host::Input::click(&b->gameObject()));
    EXPECT_TRUE(host::LogCapture::contains("listener broke"));
    EXPECT_EQ(ui::click(b), ClickResult::Clicked);
    EXPECT_EQ(calls, 2);
}

// --- Stacking ---

class StackingTest : public UiTest {
protected:
    // Builds a full-screen popup over a screen with a Play button. The table test calls this again
    // for each case, so it must set every pointer anew; it leaves plays alone.
    void SetUp() override {
        UiTest::SetUp();
        // The popup canvas comes first in the scene: its sorting order, not its
        // place, puts it above the screen.
        popupCanvas = ui::createCanvas("PopupCanvas", 10);
        popup = ui::createObject("Popup", &popupCanvas->gameObject());
        rt(popup)->stretch();
        dimmer = fullImage(popup, "Dimmer");
        // Moved 400 down, Close is centred at (540, 560) and lies clear of Play at (540, 960). A
        // press at the screen centre therefore meets the dimmer and not this button.
        close = button(popup, "Close", {.5f, .5f}, {200, 100}, {0, -400});
        close->onClick.AddListener([this] { popup->SetActive(false); });

        screenCanvas = ui::createCanvas("ScreenCanvas", 0);
        play = button(&screenCanvas->gameObject(), "Play", {.5f, .5f}, {200, 100});
        play->onClick.AddListener([this] { ++plays; });
    }

public:  // the case tables below set the scene up through these
    ui::Canvas* popupCanvas = nullptr;
    ui::Canvas* screenCanvas = nullptr;
    GameObject* popup = nullptr;
    GameObject* dimmer = nullptr;
    ui::Button* close = nullptr;
    ui::Button* play = nullptr;
    int plays = 0;
};

TEST_F(StackingTest, APopupAboveTheScreenTakesItsPresses) {
    // The popup object has no graphic of its own, so the dimmer is the top-most hit at this point.
    EXPECT_EQ(ui::raycast({540, 960}).gameObject, dimmer);
    EXPECT_EQ(ui::click(play), ClickResult::Unreachable);
    host::Input::click(Vector2{540, 960});
    EXPECT_EQ(plays, 0);
    EXPECT_TRUE(host::LogCapture::contains("click on 'Play' unreachable"));

    EXPECT_EQ(ui::click(close), ClickResult::Clicked);  // hides the popup
    EXPECT_FALSE(popup->activeInHierarchy());
    EXPECT_EQ(ui::click(play), ClickResult::Clicked);
    EXPECT_EQ(plays, 1);
}

TEST_F(StackingTest, OrderComesFromSortingOrderThenSceneOrder) {
    struct Case {
        const char* name;
        std::function<void(StackingTest&)> setup;
        // True when the press gets through to Play on the screen canvas, false when the popup
        // takes it.
        bool screenWins;
    };
    // The popup starts with order 10 and the screen with 0. At equal order the screen wins because
    // its canvas was created second.
    const std::vector<Case> cases{
        {"popup above", [](StackingTest&) {}, false},
        {"screen raised above", [](StackingTest& t) { t.screenCanvas->sortingOrder = 11; }, true},
        {"same order: the later canvas", [](StackingTest& t) { t.screenCanvas->sortingOrder = 10; }, true},
        {"dimmer not a target",
         [](StackingTest& t) { t.dimmer->GetComponent<ui::Image>()->raycastTarget = false; }, true},
        {"dimmer image disabled", [](StackingTest& t) { t.dimmer->GetComponent<ui::Image>()->setEnabled(false); },
         true},
        {"popup lets the pointer through",
         [](StackingTest& t) { t.popup->AddComponent<ui::CanvasGroup>()->blocksRaycasts = false; }, true},
        {"non-interactable popup still blocks",
         [](StackingTest& t) { t.popup->AddComponent<ui::CanvasGroup>()->interactable = false; }, false},
        {"nested canvas overriding the order",
         [](StackingTest& t) {
             auto* inner = ui::createCanvas("Inner", 20, &t.screenCanvas->gameObject());
             // Play now belongs to the inner canvas and sorts by its 20, above the popup's 10,
             // although the outer screen canvas still has order 0.
             t.play->gameObject().setParent(&inner->gameObject());
         },
         true},
        {"nested canvas without override keeps its root's order",
         [](StackingTest& t) {
             auto* inner = ui::createCanvas("Inner", 20, &t.screenCanvas->gameObject());
             // Without the override the 20 counts for nothing: Play sorts with the root canvas at
             // 0 and stays under the popup.
             inner->overrideSorting = false;
             t.play->gameObject().setParent(&inner->gameObject());
         },
         false},
        {"overlay draws above any camera canvas",
         [](StackingTest& t) {
             auto* cam = GameObject::Create("PopupCamera")->AddComponent<Camera>();
             // The popup keeps its higher order of 10, so this shows that the render mode is
             // compared before the sorting order.
             t.popupCanvas->renderMode = ui::RenderMode::ScreenSpaceCamera;
             t.popupCanvas->worldCamera = cam->handle<Camera>();
         },
         true},
        {"world-space canvas takes no screen press",
         [](StackingTest& t) { t.popupCanvas->renderMode = ui::RenderMode::WorldSpace; }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The reset drops the scene that the members point into, so SetUp must follow before a
        // case touches them. The counter is cleared by hand because one fixture object serves the
        // whole loop.
        host::Engine::reset();
        plays = 0;
        SetUp();
        c.setup(*this);
        EXPECT_EQ(ui::click(play) == ClickResult::Clicked, c.screenWins);
        EXPECT_EQ(plays, c.screenWins ? 1 : 0);
    }
}

TEST_F(StackingTest, WithinACanvasTheLaterSiblingIsOnTop) {
    // With the popup hidden, only the order inside the screen canvas decides the hits.
    popup->SetActive(false);
    auto* screen = &screenCanvas->gameObject();
    auto* cover = image(screen, "Cover", {.5f, .5f}, {300, 300});
    // The cover spans 390 to 690 across and Play 440 to 640, so x = 670 is over the cover alone.
    EXPECT_EQ(ui::raycast({540 + 130, 960}).gameObject, cover);
    EXPECT_EQ(ui::click(play), ClickResult::Unreachable);

    ui::setSiblingIndex(*cover, 0);  // now drawn before the button
    EXPECT_EQ(ui::siblingIndex(*cover), 0);
    EXPECT_EQ(ui::siblingIndex(play->gameObject()), 1);
    EXPECT_EQ(ui::click(play), ClickResult::Clicked);
    // Outside the button the cover still takes the pointer; the list is top-most first.
    const auto hits = ui::raycastAll({540, 960});
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].gameObject->name(), "Label");
    EXPECT_EQ(hits[1].gameObject, &play->gameObject());
    EXPECT_EQ(hits[2].gameObject, cover);
    EXPECT_EQ(ui::raycast({540 + 130, 960}).gameObject, cover);
    // A miss is reported as a hit with a null object.
    EXPECT_EQ(ui::raycast({5, 5}).gameObject, nullptr);
}

TEST_F(UiTest, SiblingIndexMovesWithinTheParentAndClamps) {
    auto* p = GameObject::Create("P");
    auto* a = GameObject::Create("A", p);
    auto* b = GameObject::Create("B", p);
    auto* c = GameObject::Create("C", p);
    // Joins the children's names in their current order, so one string shows the whole order after
    // each move.
    auto names = [&] {
        std::string s;
        for (auto* ch : p->children()) s += ch->name();
        return s;
    };
    ui::setSiblingIndex(*c, 0);
    EXPECT_EQ(names(), "CAB");
    // An index past the end means the last place, and a negative one, as below, means the first.
    ui::setSiblingIndex(*c, 99);
    EXPECT_EQ(names(), "ABC");
    ui::setSiblingIndex(*b, -1);
    EXPECT_EQ(names(), "BAC");
    EXPECT_EQ(ui::siblingIndex(*a), 1);
    auto* q = GameObject::Create("Q");
    EXPECT_EQ(ui::siblingIndex(*p), 0);
    EXPECT_EQ(ui::siblingIndex(*q), 1);
    // Only children can be reordered. For a root the call leaves the order as it was and logs a
    // message.
    ui::setSiblingIndex(*q, 0);  // roots stay in place
    EXPECT_EQ(ui::siblingIndex(*q), 1);
    EXPECT_TRUE(host::LogCapture::contains("root object"));
}

// --- Pointer events and input ---

TEST_F(UiTest, PointerEventsGoToTheHandlerUnderThePointer) {
    auto* canvas = &ui::createCanvas("Canvas", 0)->gameObject();
    std::vector<std::string> got;
    // The handlers outlive this call, so each copies the name and refers only to got, which lives
    // for the whole test.
    auto trigger = [&](GameObject* o) {
        auto* t = o->AddComponent<ui::EventTrigger>();
        const std::string n = o->name();
        t->add(ui::EventTriggerType::PointerEnter, [&got, n](auto&) { got.push_back(n + ".enter"); });
        t->add(ui::EventTriggerType::PointerExit, [&got, n](auto&) { got.push_back(n + ".exit"); });
        t->add(ui::EventTriggerType::PointerDown, [&got, n](auto&) { got.push_back(n + ".down"); });
        t->add(ui::EventTriggerType::PointerUp, [&got, n](auto&) { got.push_back(n + ".up"); });
        t->add(ui::EventTriggerType::PointerClick, [&got, n](auto& e) {
            got.push_back(n + ".click@" + std::to_string(int(e.position.x)));
        });
    };
    auto* a = image(canvas, "A", {.5f, .5f}, {100, 100}, {-200, 0});
    auto* b = image(canvas, "B", {.5f, .5f}, {100, 100}, {200, 0});
    trigger(a);
    trigger(b);
    // It sits at A's centre, right where the pointer lands at (340, 960), so each event aimed at A
    // has to climb from this child to its parent.
    auto* child = image(a, "AChild", {.5f, .5f}, {20, 20});  // no handler: its parent takes the events
    (void)child;

    host::Input::moveTo({340, 960});
    host::Input::press({340, 960});
    host::Input::moveTo({740, 960});
    host::Input::release({740, 960});  // released elsewhere: no click
    // The release goes to A, which took the press, though the pointer is over B by then. A click
    // needs both on the same handler, so none follows.
    EXPECT_EQ(got, (std::vector<std::string>{"A.enter", "A.down", "A.exit", "B.enter", "A.up"}));
    EXPECT_EQ(ui::EventSystem::pressedObject(), nullptr);
    EXPECT_EQ(ui::EventSystem::hoveredObject(), b);

    got.clear();
    host::Input::click({340, 960});
    // The pointer was still over B from the steps before, so the jump to A first produces B's
    // exit.
    EXPECT_EQ(got, (std::vector<std::string>{"B.exit", "A.enter", "A.down", "A.up", "A.click@340"}));
    EXPECT_TRUE(ui::EventSystem::IsPointerOverGameObject());
    host::Input::moveTo({10, 10});
    EXPECT_FALSE(ui::EventSystem::IsPointerOverGameObject());

    // A handler destroyed while pressed gets nothing more, and nothing breaks.
    got.clear();
    host::Input::press({740, 960});
    GameObject::Destroy(b);
    host::Input::release({740, 960});
    EXPECT_EQ(got, (std::vector<std::string>{"B.enter", "B.down"}));
}

TEST_F(UiTest, InputReportsPressesInTheNextFrame) {
    using platform::Input;
    // Packs the polled state into four characters: D for down this frame, H for held, U for up
    // this frame, then the touch count. "DH-1" is the first frame of a press.
    auto state = [] {
        return std::string(Input::GetMouseButtonDown(0) ? "D" : "-") + (Input::GetMouseButton(0) ? "H" : "-") +
               (Input::GetMouseButtonUp(0) ? "U" : "-") + std::to_string(Input::touchCount());
    };
    host::Engine::step();
    host::Input::press({100, 200});
    EXPECT_EQ(state(), "---0");  // the running frames have not seen it yet
    host::Engine::step();
    EXPECT_EQ(state(), "DH-1");
    EXPECT_EQ(Input::GetTouch(0).phase, platform::TouchPhase::Began);
    EXPECT_EQ(Input::mousePosition(), (Vector3{100, 200, 0}));
    EXPECT_FALSE(Input::GetMouseButtonDown(1));
    host::Input::moveTo({110, 230});
    host::Engine::step();
    EXPECT_EQ(state(), "-H-1");
    EXPECT_EQ(Input::GetTouch(0).phase, platform::TouchPhase::Moved);
    // The movement since the last frame: 110 - 100 across and 230 - 200 up.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{10, 30}));
    host::Engine::step();
    EXPECT_EQ(Input::GetTouch(0).phase, platform::TouchPhase::Stationary);
    host::Input::release();
    EXPECT_EQ(state(), "-H-1");  // still held until a frame sees the release
    host::Engine::step();
    // The touch still counts in the frame that reports its end, and is gone one frame later.
    EXPECT_EQ(state(), "--U1");
    EXPECT_EQ(Input::GetTouch(0).phase, platform::TouchPhase::Ended);
    host::Engine::step();
    EXPECT_EQ(state(), "---0");

    host::Input::click({5, 5});  // a tap within one gap: down and up in one frame
    host::Engine::step();
    // Both edges show in the same frame but the button is never seen as held, so code that polls
    // only GetMouseButton would miss such a tap.
    EXPECT_EQ(state(), "D-U1");
}

// --- Prefabs ---

GameObject* buildTestPopup(GameObject* parent) {
    // Has the signature RegisterPrefab takes: it builds a new tree under the given parent and
    // returns its root.
    auto* root = ui::createObject("PopupTest", parent);
    rt(root)->stretch();
    root->AddComponent<ui::CanvasGroup>();
    fullImage(root, "Bg");
    auto* panel = image(root, "Panel", {.5f, .5f}, {800, 600});
    panel->AddComponent<ui::Text>();  // a second graphic is ignored; the image is the target
    auto* title = ui::createObject("Title", panel);
    rt(title)->place({.5f, 1}, {700, 80});
    auto* text = title->AddComponent<ui::Text>();
    text->text = "Rate us";
    text->font = "Roboto";
    text->fontSize = 48;
    text->alignment = ui::TextAnchor::MiddleCenter;
    auto* buttons = ui::createObject("Buttons", panel);
    rt(buttons)->stretch();
    auto* row = buttons->AddComponent<ui::HorizontalLayoutGroup>();
    row->spacing = 40;
    row->childAlignment = ui::TextAnchor::LowerCenter;
    row->padding.bottom = 20;
    button(buttons, "Ok", {.5f, .5f}, {200, 100});
    button(buttons, "Close", {.5f, .5f}, {200, 100});
    // Called once both buttons are in the row, so that the layout takes both into account.
    row->refresh();
    return root;
}

TEST_F(UiTest, APrefabBuildsAWidgetTreeFoundByName) {
    platform::Resources::RegisterPrefab("Popup/PopupTest", buildTestPopup);
    auto* canvas = &ui::createCanvas("PopupCanvas", 5)->gameObject();
    auto* first = platform::Resources::Instantiate("Popup/PopupTest", canvas);
    // Each call runs the builder again, which gives two separate trees with the same names on one
    // canvas.
    auto* second = platform::Resources::Instantiate("Popup/PopupTest", canvas);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->parent(), canvas);

    auto* title = ui::find<ui::Text>(first, "Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text, "Rate us");
    EXPECT_EQ(title->fontSize, 48);
    // A path may begin at the first level, as here, or at a deeper object such as "Ok", which is
    // found below the root by name.
    EXPECT_EQ(ui::find<ui::Text>(first, "Panel/Buttons/Ok/Label")->text, "Ok");
    EXPECT_EQ(ui::find<ui::Button>(first, "Ok/Label"), nullptr);  // the label has no button
    EXPECT_EQ(ui::findObject(first, "Panel/Missing"), nullptr);
    EXPECT_EQ(ui::findObject(first, ""), nullptr);
    // With no root given, the path starts at the scene's root objects. Both copies match it, and
    // the earlier one is returned.
    EXPECT_EQ(ui::findObject(nullptr, "PopupCanvas/PopupTest/Close"), ui::findObject(first, "Close"));

    // The row laid the two buttons out side by side along the panel's bottom.
    const Rect ok = ui::canvasRect(*ui::findObject(first, "Ok"));
    const Rect close = ui::canvasRect(*ui::findObject(first, "Close"));
    // The panel's bottom left is (140, 660). The row is 200 + 40 + 200 = 440 wide, so it starts at
    // 540 - 220 = 320, raised 20 by the padding to y = 680. Close follows 240 further right, at
    // 560.
    expectRect(ok, {540 - 220, 960 - 300 + 20, 200, 100}, "ok");
    expectRect(close, {540 + 20, 960 - 300 + 20, 200, 100}, "close");

    // Both copies overlap; the later one is on top and takes the presses.
    int firstOk = 0, secondOk = 0;
    ui::find<ui::Button>(first, "Ok")->onClick.AddListener([&] { ++firstOk; });
    ui::find<ui::Button>(second, "Ok")->onClick.AddListener([&] { ++secondOk; });
    ui::find<ui::Button>(second, "Close")->onClick.AddListener([&] { second->SetActive(false); });
    EXPECT_EQ(ui::click(ui::find<ui::Button>(first, "Ok")), ClickResult::Unreachable);
    // This hides the second copy, which uncovers the first one's Ok and makes the second one's Ok
    // inactive for the presses that follow.
    EXPECT_EQ(ui::click(ui::find<ui::Button>(second, "Close")), ClickResult::Clicked);
    EXPECT_EQ(ui::click(ui::find<ui::Button>(first, "Ok")), ClickResult::Clicked);
    EXPECT_EQ(ui::click(ui::find<ui::Button>(second, "Ok")), ClickResult::Inactive);
    EXPECT_EQ(firstOk, 1);
    EXPECT_EQ(secondOk, 0);

    // The group over the whole popup switches its buttons off.
    first->GetComponent<ui::CanvasGroup>()->interactable = false;
    EXPECT_EQ(ui::click(ui::find<ui::Button>(first, "Ok")), ClickResult::NotInteractable);
    EXPECT_EQ(firstOk, 1);
}

// --- Cameras ---

TEST_F(UiTest, CamerasFindTheMainOneAndMapScreenPoints) {
    EXPECT_EQ(Camera::main(), nullptr);
    // Created first but left without the tag, so that picking simply the first camera would fail
    // the check below.
    auto* other = GameObject::Create("Other")->AddComponent<Camera>();
    auto* mainObj = GameObject::Create("Main");
    mainObj->tag = "MainCamera";
    auto* cam = mainObj->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), cam);
    EXPECT_EQ(Camera::allCameras().size(), 2u);
    // A tagged camera counts as the main one only while it is enabled and its object is active, so
    // each is switched off in turn.
    cam->setEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    cam->setEnabled(true);
    mainObj->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    mainObj->SetActive(true);

    cam->orthographic = true;
    // This is half the height of the view in world units: the top edge lies 5 above the camera.
    cam->orthographicSize = 5;
    mainObj->transform().setLocalPosition({1, 2, -10});
    const Vector3 centre = cam->ScreenToWorldPoint({540, 960, 0});
    EXPECT_FLOAT_EQ(centre.x, 1);
    EXPECT_FLOAT_EQ(centre.y, 2);
    const Vector3 corner = cam->ScreenToWorldPoint({1080, 1920, 0});
    // Half the width is 5 * 1080 / 1920 = 2.8125, so the corner is at x = 3.8125, and at y = 2 + 5
    // = 7.
    EXPECT_FLOAT_EQ(corner.x, 1 + 5 * 1080.0f / 1920.0f);
    EXPECT_FLOAT_EQ(corner.y, 7);
    const Vector3 back = cam->WorldToScreenPoint(corner);
    EXPECT_NEAR(back.x, 1080, 1e-3);
    EXPECT_NEAR(back.y, 1920, 1e-3);

    other->rect = {0, 0.5f, 1, 0.5f};
    expectRect(other->pixelRect(), {0, 960, 1080, 960}, "viewport");
    // The aspect follows the viewport, not the screen: 1080 / 960 = 1.125 for the upper half.
    EXPECT_FLOAT_EQ(other->aspect(), 1080.0f / 960.0f);
}

}  // namespace
