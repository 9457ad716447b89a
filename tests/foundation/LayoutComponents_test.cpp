// The small layout and display components: safe-area camera and canvas, the
// navigation bar's height, layout rebuilds on enable, sprite switching and
// blinking, and the frame-time label.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/CameraPropertyOverrider.h"
#include "foundation/CanvasPropertyOverrider.h"
#include "foundation/EnumMask.h"
#include "foundation/FPSController.h"
#include "foundation/ImageChange.h"
#include "foundation/RefreshLayoutGroup.h"
#include "host/GUI.h"
#include "host/Host.h"
#include "host/LogCapture.h"
#include "host/sim/JavaSim.h"
#include "platform/Camera.h"
#include "platform/Java.h"
#include "platform/SpriteRenderer.h"
#include "platform/Time.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/LayoutGroup.h"
#include "support/Fixture.h"
#include "support/UiChecks.h"

namespace {

using davazi::sdk::CameraPropertyOverrider;
using davazi::sdk::CanvasPropertyOverrider;
using davazi::sdk::FPSController;
using davazi::sdk::ImageChange;
using davazi::sdk::RefreshLayoutGroup;
using host::Engine;
using host::sim::Java;
using platform::GameObject;
using platform::Rect;
using testsupport::expectRect;
using platform::java::Args;
using platform::java::Value;
namespace ui = platform::ui;

// The Java class whose calls the navigation bar tests replace or make fail.
constexpr const char* kResources = "android.content.res.Resources";

// Needs the complete type, so it fails to compile if the header stops defining it.
static_assert(sizeof(davazi::sdk::EnumMask) > 0);

// The screen size and the safe rectangle are both in pixels, with the rectangle's y counted from
// the bottom edge.
host::Settings screen(int w, int h, Rect safe) {
    host::Settings s;
    s.screenWidth = w;
    s.screenHeight = h;
    s.safeArea = safe;
    return s;
}

// ---- CameraPropertyOverrider ----

class CameraPropertyOverriderTest : public EngineTest {
protected:
    host::Settings settings() override { return screen(1080, 2400, {0, 0, 1080, 2300}); }
};

TEST_F(CameraPropertyOverriderTest, SafeSizeFollowsTheScreenSafeAreaAndTheBaseRectangle) {
    // safe is in pixels, while cameraRect and want are shares of the screen from 0 upwards.
    struct Case {
        const char* what;
        Rect safe;
        bool useFullSize;
        Rect cameraRect;
        Rect want;
    };
    // In the second case 120 / 2400 = 0.05 and 2160 / 2400 = 0.9. The third starts from the same
    // shares: y is 0.05 + 0.1 / 0.9, about 0.161, the width is 1 / 0.5 = 2 and the height 0.9 /
    // 0.8 = 1.125. A result above 1 is therefore possible when the camera's own rectangle is used.
    const std::vector<Case> cases = {
        {"bottom bar, whole viewport", {0, 0, 1080, 2300}, true, {0.25f, 0, 0.5f, 1}, {0, 0, 1, 2300.0f / 2400}},
        {"notch and bar", {0, 120, 1080, 2160}, true, {0, 0, 1, 1}, {0, 0.05f, 1, 0.9f}},
        // Over the camera's own rectangle: offsets divided by the safe share, sizes
        // by the camera's size.
        {"camera's own rectangle", {0, 120, 1080, 2160}, false, {0.2f, 0.1f, 0.5f, 0.8f},
         {0.2f, 0.05f + 0.1f / 0.9f, 2.0f, 0.9f / 0.8f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The safe area belongs to the engine's settings, so each case needs a reset, which must
        // come before its objects are created.
        Engine::reset(screen(1080, 2400, c.safe));
        auto* obj = GameObject::Create("Cam");
        obj->AddComponent<platform::Camera>()->rect = c.cameraRect;
        auto* o = obj->AddComponent<CameraPropertyOverrider>();
        o->useFullSize = c.useFullSize;
        expectRect(o->SafeSize(), c.want);
    }
}

// The safe-area flag puts the camera on the safe size. Without it, useFullSize alone decides
// between the whole screen and leaving the camera's own rectangle untouched.
TEST_F(CameraPropertyOverriderTest, UpdateSetsTheViewportAsTheFlagsSay) {
    struct Case {
        bool isSafeAreaCamera, useFullSize;
        Rect want;
    };
    const Rect own{0.1f, 0.2f, 0.5f, 0.5f};
    for (const auto& c : std::vector<Case>{{true, true, {0, 0, 1, 2300.0f / 2400}},
                                           {false, true, {0, 0, 1, 1}},
                                           {false, false, own}}) {
        SCOPED_TRACE(testing::Message() << c.isSafeAreaCamera << c.useFullSize);
        auto* obj = GameObject::Create("Cam");
        auto* cam = obj->AddComponent<platform::Camera>();
        cam->rect = own;
        auto* o = obj->AddComponent<CameraPropertyOverrider>();
        o->isSafeAreaCamera = c.isSafeAreaCamera;
        o->useFullSize = c.useFullSize;
        // The rectangle passed in has no influence: none of the expected results contains its
        // fives.
        o->UpdateCameraProperty(Rect{5, 5, 5, 5});
        expectRect(cam->rect, c.want);
    }
}

TEST_F(CameraPropertyOverriderTest, AdjustsTheCameraItIsGivenRatherThanItsOwn) {
    auto* obj = GameObject::Create("Cam");
    auto* own = obj->AddComponent<platform::Camera>();
    auto* other = GameObject::Create("Other")->AddComponent<platform::Camera>();
    auto* o = obj->AddComponent<CameraPropertyOverrider>();
    // An assigned camera takes precedence over the one on the same object, which is used only when
    // none is set.
    o->myCamera = other->handle<platform::Camera>();
    o->UpdateCameraProperty({});
    // No flag was set in this test, so fitting to the safe area is what the component does by
    // default.
    expectRect(other->rect, {0, 0, 1, 2300.0f / 2400});
    expectRect(own->rect, {0, 0, 1, 1});
}

TEST_F(CameraPropertyOverriderTest, WithoutCameraOrWithAnEmptySafeAreaNothingChanges) {
    auto* lone = GameObject::Create("NoCam")->AddComponent<CameraPropertyOverrider>();
    lone->UpdateCameraProperty({});
    EXPECT_TRUE(host::LogCapture::contains("no camera to adjust"));

    // A safe area without height has no usable share to divide by or to show. The camera keeps its
    // old viewport and the reason is logged.
    Engine::reset(screen(1080, 2400, {0, 0, 0, 0}));
    auto* obj = GameObject::Create("Cam");
    auto* cam = obj->AddComponent<platform::Camera>();
    cam->rect = {0.1f, 0.1f, 0.8f, 0.8f};
    obj->AddComponent<CameraPropertyOverrider>()->UpdateCameraProperty({});
    expectRect(cam->rect, {0.1f, 0.1f, 0.8f, 0.8f});
    EXPECT_TRUE(host::LogCapture::contains("viewport kept"));
}

// ---- CanvasPropertyOverrider ----

class CanvasPropertyOverriderTest : public EngineTest {
protected:
    host::Settings settings() override { return screen(1080, 2400, {0, 126, 1080, 2154}); }
};

TEST_F(CanvasPropertyOverriderTest, AtStartTheCanvasEndsAtTheSafeAreaTop) {
    auto* canvas = &ui::createCanvas("Canvas", 0)->gameObject();
    auto* safe = ui::createObject("Safe", canvas);
    safe->GetComponent<ui::RectTransform>()->stretch();
    safe->AddComponent<CanvasPropertyOverrider>();
    auto* plain = ui::createObject("Plain", canvas);
    plain->GetComponent<ui::RectTransform>()->stretch();
    // The flag is changed before the first frame, which is when the component reads it. Only the
    // other object is fitted.
    plain->AddComponent<CanvasPropertyOverrider>()->isSafeCanvas = false;
    Engine::step();

    const auto* rt = safe->GetComponent<ui::RectTransform>();
    EXPECT_FLOAT_EQ(rt->anchorMax.x, 1);
    // The safe area ends at 126 + 2154 = 2280 of 2400 pixels, so the upper anchor drops to 0.95.
    // Only the top is cut: the lower anchor stays at 0, and the 126 pixels at the bottom remain
    // part of the canvas.
    EXPECT_FLOAT_EQ(rt->anchorMax.y, 2280.0f / 2400);
    EXPECT_EQ(rt->anchorMin, (platform::Vector2{0, 0}));
    EXPECT_FLOAT_EQ(ui::canvasRect(*safe).height, 2280);
    EXPECT_EQ(plain->GetComponent<ui::RectTransform>()->anchorMax, (platform::Vector2{1, 1}));
}

TEST_F(CanvasPropertyOverriderTest, WithoutARectangleItOnlyLogs) {
    GameObject::Create("Bare")->AddComponent<CanvasPropertyOverrider>();
    Engine::step();
    EXPECT_TRUE(host::LogCapture::contains("no RectTransform to fit"));
}

TEST_F(CanvasPropertyOverriderTest, NavigationBarHeightIsReadFromTheActivityResources) {
    // Taken before the call and compared after it: the Java objects fetched on the way must all
    // have been released.
    const auto handles = Java::liveHandles();
    Java::clearCalls();
    CanvasPropertyOverrider::GetNavigationBarHeight();
    EXPECT_EQ(CanvasPropertyOverrider::navigationBarHeight, 126);
    // The height is shared by all components, so one created after the call reports it too, in the
    // last field of its offset.
    expectRect(GameObject::Create("C")->AddComponent<CanvasPropertyOverrider>()->offset(), {0, 0, 0, 126});

    std::vector<std::string> methods;
    for (auto& c : Java::calls()) methods.push_back(c.method);
    EXPECT_EQ(methods, (std::vector<std::string>{"getWindow", "getResources", "getIdentifier",
                                                 "getDimensionPixelSize"}));
    EXPECT_EQ(Java::callsTo("getIdentifier").at(0).args,
              (Args{std::string("navigation_bar_height"), std::string("dimen"), std::string("android")}));
    EXPECT_EQ(Java::liveHandles(), handles);

    // The size is asked for by the identifier the resources gave.
    Java::onCall(kResources, "getIdentifier", [](const Args&) -> Value { return std::int32_t{77}; });
    // The replacement gives 200 only for the identifier 77 returned above. Any other argument
    // yields -5 and fails the check below.
    Java::onCall(kResources, "getDimensionPixelSize", [](const Args& a) -> Value {
        return a.at(0) == Value{std::int32_t{77}} ? std::int32_t{200} : std::int32_t{-5};
    });
    CanvasPropertyOverrider::GetNavigationBarHeight();
    EXPECT_EQ(CanvasPropertyOverrider::navigationBarHeight, 200);
    EXPECT_EQ(Java::liveHandles(), handles);
}

// Android's getIdentifier answers 0 when there is no such resource. The size is then not asked for
// at all, and the height keeps its value.
TEST_F(CanvasPropertyOverriderTest, NavigationBarHeightStaysWhenTheResourceIsMissingOrAJavaCallFails) {
    const auto handles = Java::liveHandles();
    Java::onCall(kResources, "getIdentifier", [](const Args&) -> Value { return std::int32_t{0}; });
    CanvasPropertyOverrider::GetNavigationBarHeight();
    EXPECT_EQ(CanvasPropertyOverrider::navigationBarHeight, 0);
    EXPECT_TRUE(Java::callsTo("getDimensionPixelSize").empty());

    host::sim::installAndroid();
    // The identifier lookup must succeed again at this point, or the failing size call would not
    // be reached.
    Java::failCall(kResources, "getDimensionPixelSize", "android.content.res.Resources$NotFoundException");
    // The Java exception goes on to the caller. The height is not changed on that path, and the
    // handles are released while the exception passes through.
    EXPECT_THROW(CanvasPropertyOverrider::GetNavigationBarHeight(), platform::java::JavaException);
    EXPECT_EQ(CanvasPropertyOverrider::navigationBarHeight, 0);
    EXPECT_EQ(Java::liveHandles(), handles);
}

// The height is static and outlives the components. The engine's reset has to clear it, or the 168
// from here would leak into the next test.
TEST_F(CanvasPropertyOverriderTest, NavigationBarHeightIsProcessStateClearedByTheReset) {
    Java::onCall(kResources, "getDimensionPixelSize", [](const Args&) -> Value { return std::int32_t{168}; });
    CanvasPropertyOverrider::GetNavigationBarHeight();
    EXPECT_EQ(CanvasPropertyOverrider::navigationBarHeight, 168);
    Engine::reset(settings());
    EXPECT_EQ(CanvasPropertyOverrider::navigationBarHeight, 0);
}

// If the call cannot be handed over, the caller gets the exception and the target is dropped, not
// kept for a later frame.
TEST_F(CanvasPropertyOverriderTest, AFailedRunOnUiThreadReachesTheCallerAndReleasesTheActivity) {
    const auto handles = Java::liveHandles();
    Java::failCall(platform::java::kActivityClass, "runOnUiThread", "java.lang.IllegalStateException");
    bool ran = false;
    EXPECT_THROW(CanvasPropertyOverrider::RunOnAndroidUiThread([&] { ran = true; }),
                 platform::java::JavaException);
    Engine::runFrames(2);
    EXPECT_FALSE(ran);
    EXPECT_EQ(Java::liveHandles(), handles);
}

// ---- RefreshLayoutGroup ----

// Records the layout steps it is asked for.
class SpyGroup : public ui::LayoutGroup {
public:
    // Filled in call order, so a test can check both the sequence of one rebuild and the number of
    // rebuilds.
    std::vector<std::string> steps;
    void calculateLayoutInputHorizontal() override { steps.push_back("inputH"); }
    void calculateLayoutInputVertical() override { steps.push_back("inputV"); }
    void setLayoutHorizontal() override { steps.push_back("layoutH"); }
    void setLayoutVertical() override { steps.push_back("layoutV"); }
};

class RefreshLayoutGroupTest : public EngineTest {
protected:
    // Both fields are set right after the component is added and before any frame, so they already
    // apply to the first enable. The group is returned as well because the tests read its steps.
    std::pair<SpyGroup*, RefreshLayoutGroup*> make(bool onEnable, float delay) {
        auto* obj = GameObject::Create("List");
        auto* g = obj->AddComponent<SpyGroup>();
        auto* r = obj->AddComponent<RefreshLayoutGroup>();
        r->refreshOnEnable = onEnable;
        r->delay = delay;
        return {g, r};
    }
};

// The vertical layout comes before the horizontal one. One rebuild is four entries, which is why
// the counts below are multiples of four.
const std::vector<std::string> kOneRebuild{"inputH", "inputV", "layoutV", "layoutH"};

TEST_F(RefreshLayoutGroupTest, RebuildsInOrderAtTheFrameAfterEachEnable) {
    auto [g, r] = make(true, 0);
    Engine::step();  // created and enabled: the rebuild waits for the next frame
    EXPECT_TRUE(g->steps.empty());
    Engine::step();
    EXPECT_EQ(g->steps, kOneRebuild);
    Engine::runFrames(5);
    // Five more frames add nothing: one enable leads to one rebuild, not to one per frame.
    EXPECT_EQ(g->steps.size(), 4u);

    // The first enable took two frames because the component was only enabled during the first of
    // them. Later ones take effect inside setEnabled, so a single frame is enough: round 2 goes
    // from 4 to 8 entries and round 3 from 8 to 12.
    for (int round = 2; round <= 3; ++round) {
        r->setEnabled(false);
        r->setEnabled(true);
        EXPECT_EQ(g->steps.size(), 4u * (round - 1));
        Engine::step();
        EXPECT_EQ(g->steps.size(), 4u * round);
    }
    // The test did not set this field. The component found the group on its own object.
    EXPECT_TRUE(r->group);
}

TEST_F(RefreshLayoutGroupTest, WaitsTheDelayAndDoesNothingWithoutRefreshOnEnable) {
    auto [g, r] = make(true, 0.5f);
    auto [quiet, q] = make(false, 0);
    Engine::step();
    // 0.4 is short of the delay of 0.5, and the further 0.2 takes the total to 0.6, past it.
    Engine::runFor(0.4);
    EXPECT_TRUE(g->steps.empty());
    Engine::runFor(0.2);
    EXPECT_EQ(g->steps, kOneRebuild);
    // Switching the component off and on would start a rebuild if refreshOnEnable were set. With
    // it off, nothing may happen even after a full second.
    q->setEnabled(false);
    q->setEnabled(true);
    Engine::runFor(1.0);
    EXPECT_TRUE(quiet->steps.empty());
}

TEST_F(RefreshLayoutGroupTest, PlacesChildrenAddedWhileItWasOff) {
    auto* canvas = &ui::createCanvas("Canvas", 0)->gameObject();
    auto* list = ui::createObject("List", canvas);
    list->GetComponent<ui::RectTransform>()->place({.5f, .5f}, {400, 1000});
    auto* column = list->AddComponent<ui::VerticalLayoutGroup>();
    column->spacing = 10;
    auto* r = list->AddComponent<RefreshLayoutGroup>();
    r->refreshOnEnable = true;
    // Uses up the rebuild of the first enable while the list is still empty, so the positions
    // below can come only from the second one.
    Engine::runFrames(2);

    r->setEnabled(false);
    auto* a = ui::createObject("A", list);
    a->GetComponent<ui::RectTransform>()->sizeDelta = {400, 100};
    auto* b = ui::createObject("B", list);
    b->GetComponent<ui::RectTransform>()->sizeDelta = {400, 100};
    r->setEnabled(true);
    Engine::step();
    const Rect top = ui::canvasRect(*list);
    // Positions grow upwards, so y + height is an upper edge. A's upper edge meets the list's, and
    // B sits one child height, 100, and the spacing of 10 below it.
    EXPECT_FLOAT_EQ(ui::canvasRect(*a).y + 100, top.y + top.height);
    EXPECT_FLOAT_EQ(ui::canvasRect(*b).y + 100 + 10 + 100, top.y + top.height);
}

TEST_F(RefreshLayoutGroupTest, WithoutALayoutGroupTheRebuildOnlyLogs) {
    auto* r = GameObject::Create("Bare")->AddComponent<RefreshLayoutGroup>();
    r->refreshOnEnable = true;
    // The rebuild is due in the second frame, so one frame would end before the message is logged.
    Engine::runFrames(2);
    EXPECT_TRUE(host::LogCapture::contains("no layout group to rebuild"));
}

// ---- ImageChange ----

std::shared_ptr<platform::Sprite> sprite(float w, float h) {
    // Has a rectangle but no texture, which is enough here: the tests compare which sprite is
    // shown and what size it has.
    auto s = std::make_shared<platform::Sprite>();
    s->rect = {0, 0, w, h};
    return s;
}

class ImageChangeTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The last sprite is not square, so a native size with width and height swapped would be
        // noticed.
        sprites = {sprite(10, 10), sprite(20, 20), sprite(30, 40)};
    }
    // Builds an ImageChange for the scene, with a SpriteRenderer beside it. Its callback notes
    // each reported index in told, which all components of a test share, so entries from several
    // objects end up in one list.
    ImageChange* onRenderer(GameObject* parent = nullptr, const std::string& name = "Item") {
        auto* obj = GameObject::Create(name, parent);
        obj->AddComponent<platform::SpriteRenderer>();
        auto* c = obj->AddComponent<ImageChange>();
        c->listSprite = sprites;
        c->changeCallBack = [this](std::int32_t i) { told.push_back(i); };
        return c;
    }
    // The same for the UI: an Image takes the place of the SpriteRenderer, so it is ChangeImageUI
    // that finds something to change.
    ImageChange* onImage(GameObject* parent, const std::string& name) {
        auto* obj = ui::createObject(name, parent);
        obj->AddComponent<ui::Image>();
        auto* c = obj->AddComponent<ImageChange>();
        c->listSprite = sprites;
        c->changeCallBack = [this](std::int32_t i) { told.push_back(i); };
        return c;
    }
    static platform::SpriteRenderer* renderer(ImageChange* c) {
        return c->gameObject().GetComponent<platform::SpriteRenderer>();
    }
    static ui::Image* image(ImageChange* c) { return c->gameObject().GetComponent<ui::Image>(); }
    std::vector<std::shared_ptr<platform::Sprite>> sprites;
    std::vector<std::int32_t> told;
};

TEST_F(ImageChangeTest, ChangeImageShowsTheSpriteAndAnIndexBeyondTheListShowsTheLast) {
    auto* c = onRenderer();
    Engine::step();
    // Each pair is the index asked for and the one shown. With three sprites, both 3 and 99 end at
    // 2.
    for (auto [index, shown] : std::vector<std::pair<int, int>>{{1, 1}, {0, 0}, {2, 2}, {3, 2}, {99, 2}}) {
        c->ChangeImage(index);
        EXPECT_EQ(renderer(c)->sprite, sprites[shown]) << index;
    }
    // The callback gets the index that is shown, not the one asked for: 3 and 99 are both reported
    // as 2.
    EXPECT_EQ(told, (std::vector<std::int32_t>{1, 0, 2, 2, 2}));
}

TEST_F(ImageChangeTest, ChangeImageIgnoresANegativeIndexAnEmptyListAndAMissingRenderer) {
    auto* c = onRenderer();
    Engine::step();
    c->ChangeImage(1);
    c->ChangeImage(-1);
    EXPECT_EQ(renderer(c)->sprite, sprites[1]);
    c->listSprite.clear();
    c->ChangeImage(0);
    EXPECT_EQ(renderer(c)->sprite, sprites[1]);
    // One message for the negative index and one for the empty list. In both cases the old sprite
    // stays.
    EXPECT_EQ(host::LogCapture::count("no sprite at index"), 2u);

    auto* bare = GameObject::Create("Bare")->AddComponent<ImageChange>();
    bare->listSprite = sprites;
    bare->ChangeImage(0);
    // Only the first, successful change was reported. A call that is ignored does not reach the
    // callback.
    EXPECT_EQ(told, (std::vector<std::int32_t>{1}));
}

TEST_F(ImageChangeTest, ChangeImageUiShowsSwitchesOffOnAnAbsentEntryAndTakesTheNativeSize) {
    auto* canvas = &ui::createCanvas("Canvas", 0)->gameObject();
    auto* c = onImage(canvas, "Icon");
    // The list now has a fourth entry, at index 3, that exists but holds no sprite. This differs
    // from index 4, which lies beyond the list.
    c->listSprite.push_back(nullptr);
    Engine::step();

    c->ChangeImageUI(2, true);
    EXPECT_EQ(image(c)->sprite, sprites[2]);
    EXPECT_EQ(c->gameObject().GetComponent<ui::RectTransform>()->sizeDelta, (platform::Vector2{30, 40}));

    // An absent sprite switches the image off and leaves the old sprite in place. It is not
    // reported, which is why 3 is missing from told at the end.
    c->ChangeImageUI(3);
    EXPECT_FALSE(image(c)->enabled());
    EXPECT_EQ(image(c)->sprite, sprites[2]);

    // Showing a real sprite switches the image on again, so a caller need not do that after an
    // absent entry.
    c->ChangeImageUI(1);
    EXPECT_TRUE(image(c)->enabled());
    EXPECT_EQ(image(c)->sprite, sprites[1]);
    // Without the native size the rectangle keeps its size.
    EXPECT_EQ(c->gameObject().GetComponent<ui::RectTransform>()->sizeDelta, (platform::Vector2{30, 40}));

    // Unlike ChangeImage, which falls back to the last sprite, the UI form ignores an index beyond
    // the list.
    c->ChangeImageUI(4);
    c->ChangeImageUI(-1);
    EXPECT_EQ(image(c)->sprite, sprites[1]);
    EXPECT_TRUE(image(c)->enabled());
    EXPECT_EQ(told, (std::vector<std::int32_t>{2, 1}));
}

TEST_F(ImageChangeTest, ChangeImageUiFindsAnImageAddedLaterAndDoesNothingWithoutOne) {
    auto* c = onRenderer();
    Engine::step();
    // The object has only a SpriteRenderer so far. The call changes nothing and does not report an
    // index.
    c->ChangeImageUI(0);
    EXPECT_TRUE(told.empty());
    auto* img = c->gameObject().AddComponent<ui::Image>();
    // The image is looked up again at the call, so a failed search earlier does not stick.
    c->ChangeImageUI(0);
    EXPECT_EQ(img->sprite, sprites[0]);
    EXPECT_EQ(told, (std::vector<std::int32_t>{0}));
}

// The call goes one level down and no further. A child without an ImageChange is passed over, and
// the grandchild keeps its empty sprite although it has the component.
TEST_F(ImageChangeTest, ChangeAllReachesThisAndTheDirectChildrenOnly) {
    auto* root = onRenderer(nullptr, "Root");
    auto* child = onRenderer(&root->gameObject(), "Child");
    GameObject::Create("Plain", &root->gameObject());
    auto* grandchild = onRenderer(&child->gameObject(), "Grandchild");
    Engine::step();
    root->ChangeAll(2);
    EXPECT_EQ(renderer(root)->sprite, sprites[2]);
    EXPECT_EQ(renderer(child)->sprite, sprites[2]);
    EXPECT_EQ(renderer(grandchild)->sprite, nullptr);

    auto* canvas = &ui::createCanvas("Canvas", 0)->gameObject();
    auto* panel = onImage(canvas, "Panel");
    auto* icon = onImage(&panel->gameObject(), "Icon");
    told.clear();
    // The second argument selects the UI form, which these two objects need because they have no
    // SpriteRenderer.
    panel->ChangeAll(1, true);
    EXPECT_EQ(image(panel)->sprite, sprites[1]);
    EXPECT_EQ(image(icon)->sprite, sprites[1]);
    // One report from the panel and one from the icon, each through its own callback.
    EXPECT_EQ(told, (std::vector<std::int32_t>{1, 1}));
}

TEST_F(ImageChangeTest, ColoursTintThisAndTheDirectChildrenSkippingOnesWithoutARenderer) {
    auto* root = onRenderer(nullptr, "Root");
    auto* child = onRenderer(&root->gameObject(), "Child");
    GameObject::Create("Plain", &root->gameObject());
    auto* grandchild = onRenderer(&child->gameObject(), "Grandchild");
    Engine::step();
    const platform::Color red{1, 0, 0, 0.5f};
    root->SetColorAll(red);
    EXPECT_EQ(renderer(root)->color, red);
    EXPECT_EQ(renderer(child)->color, red);
    // The grandchild is out of reach here as well and stays opaque white.
    EXPECT_EQ(renderer(grandchild)->color, (platform::Color{1, 1, 1, 1}));
    // Opaque white leaves a sprite's own colours unchanged, so this removes the tint, including
    // the half transparency set above.
    root->SetDefautColor();
    EXPECT_EQ(renderer(root)->color, (platform::Color{1, 1, 1, 1}));
    EXPECT_EQ(renderer(child)->color, (platform::Color{1, 1, 1, 1}));
}

TEST_F(ImageChangeTest, FadeBlinksEveryThreeTenthsUntilStopped) {
    auto* c = onRenderer();
    Engine::step();
    c->Fade();
    // The first switch happens inside Fade, before any frame runs.
    EXPECT_EQ(renderer(c)->sprite, sprites[1]);
    Engine::runFor(1.0);
    // 1 at 0, 0 at 0.3, 1 at 0.6, 0 at 0.9.
    EXPECT_EQ(told, (std::vector<std::int32_t>{1, 0, 1, 0}));
    EXPECT_EQ(renderer(c)->sprite, sprites[0]);
}

TEST_F(ImageChangeTest, StopFadeAfterTheFirstSwitchLeavesTheFirstSprite) {
    auto* c = onRenderer();
    Engine::step();
    c->Fade();
    // Lies between the switch at 0.3 and the one due at 0.6, so exactly two switches have been
    // made when the blinking is stopped.
    Engine::runFor(0.45);
    c->StopFade();
    Engine::runFor(2.0);
    EXPECT_EQ(renderer(c)->sprite, sprites[0]);
    EXPECT_EQ(told, (std::vector<std::int32_t>{1, 0}));
    // The repeating call is registered by its method name, so the string must match it.
    EXPECT_FALSE(c->IsInvoking("FadeIn"));
}

// The callback writes to told, which belongs to the fixture and outlives the object. After Destroy
// only told is read, since c is no longer usable.
TEST_F(ImageChangeTest, ABlinkingObjectDestroyedStopsCleanly) {
    auto* c = onRenderer();
    Engine::step();
    c->Fade();
    GameObject::Destroy(&c->gameObject());
    Engine::runFor(1.0);
    EXPECT_EQ(told, (std::vector<std::int32_t>{1}));
}

// ---- FPSController ----

class FPSControllerTest : public EngineTest {};

TEST_F(FPSControllerTest, SmoothsTheFrameTimeTowardsTheFrameDuration) {
    auto* fps = GameObject::Create("FPS")->AddComponent<FPSController>();
    Engine::step(0.02f);
    // Each frame moves the value a tenth of the way to the frame's duration: 0.1 * 0.02 = 0.002,
    // then 0.002 + 0.1 * (0.02 - 0.002) = 0.0038.
    EXPECT_FLOAT_EQ(fps->deltaTime, 0.002f);
    Engine::step(0.02f);
    EXPECT_FLOAT_EQ(fps->deltaTime, 0.0038f);
    // Frame time, not game time: a paused game still measures it.
    platform::Time::setTimeScale(0);
    // After 200 frames the remaining distance has shrunk by 0.9 to the power of 200, far below the
    // tolerance.
    Engine::runFrames(200, 1.0f / 60);
    EXPECT_NEAR(fps->deltaTime, 1.0f / 60, 1e-6);
    EXPECT_EQ(fps->label(), "16.7 ms (60 fps)");
}

TEST_F(FPSControllerTest, DrawsAYellowBoldLabelPlacedByTheScreenSize) {
    auto* fps = GameObject::Create("FPS")->AddComponent<FPSController>();
    fps->xShow = 0.1f;
    fps->yShow = 0.25f;
    // Enough frames for the smoothed value to settle at 0.025, which reads as 25.0 ms and 1 /
    // 0.025 = 40 fps.
    Engine::runFrames(300, 0.025f);
    ASSERT_EQ(host::Gui::lastFrame().size(), 1u);
    const auto& label = host::Gui::lastFrame()[0];
    EXPECT_EQ(label.text, "25.0 ms (40 fps)");
    // xShow and yShow are shares of the screen: 0.1 * 1080 = 108 and 0.25 * 1920 = 480. The label
    // is as wide as the screen.
    expectRect(label.position, {108, 480, 1080, 100});
    EXPECT_EQ(label.style.fontSize, 87);
    EXPECT_EQ(label.style.fontStyle, ui::FontStyle::Bold);
    EXPECT_EQ(label.style.alignment, ui::TextAnchor::UpperLeft);
    EXPECT_EQ(label.style.textColor, (platform::Color{1, 239.0f / 255, 0, 1}));
}

// A frame of zero length leaves the smoothed time at 0, and dividing by it would print infinity.
// The label is still drawn, with a rate of 0.
TEST_F(FPSControllerTest, BeforeAnyFrameTimeTheRateReadsZeroNotInfinity) {
    GameObject::Create("FPS")->AddComponent<FPSController>();
    Engine::step(0);
    ASSERT_EQ(host::Gui::lastFrame().size(), 1u);
    EXPECT_EQ(host::Gui::lastFrame()[0].text, "0.0 ms (0 fps)");
}

}  // namespace
