// Popups on the UI model: the manager loaded from its resource, popups under its
// parent with their own show and hide clips on the engine clock, the dimmer
// beneath the top popup, the cache, typed access through templates, and the
// input of the screen below.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/BasePopup.h"
#include "foundation/BaseScreen.h"
#include "foundation/PopupManager.h"
#include "foundation/PopupPrefabs.h"
#include "foundation/ScreenManager.h"
#include "foundation/ScreenPrefabs.h"
#include "foundation/SingletonPopup.h"
#include "host/Host.h"
#include "host/LogCapture.h"
#include "platform/Resources.h"
#include "platform/Time.h"
#include "platform/UI.h"
#include "support/CountingScreen.h"
#include "support/Fixture.h"

using GamePlugins::BasePopup;
using GamePlugins::BaseScreen;
using GamePlugins::PopupManager;
using GamePlugins::ScreenManager;
using GamePlugins::SingletonPopup;
using GamePlugins::UiTemplate;
using host::Engine;
using host::LogCapture;
using platform::AnimationClip;
using platform::GameObject;
using platform::Handle;
namespace ui = platform::ui;

namespace {

// Hide callbacks, stack checks and clip names in these tests work on plain instances of this
// class, so CheckStack(typeid(TestPopup)) matches them while typeid(BasePopup) does not.
class TestPopup : public BasePopup {
public:
    using BasePopup::Destroy;  // reached by tests that end a hide twice
};

// Each class passes itself to SingletonPopup, so each has an instance lookup of its own: finding
// an AdPopup says nothing about a RatePopup. UnlistedPopup gets neither a prefab nor a template
// and serves as the lookup that must fail.
class AdPopup : public SingletonPopup<AdPopup> {};
class RatePopup : public SingletonPopup<RatePopup> {};
class UnlistedPopup : public SingletonPopup<UnlistedPopup> {};

using CountingScreen = Counted<BaseScreen>;

struct PopupSetup {
    // Also the prefix of the clip names: "A" gives "A_show" and "A_hide", which the tests pass to
    // IsPlaying.
    std::string name;
    float showClip = 0;  // seconds; both clips exist when either length is set
    float hideClip = 0;
    bool cache = false;
    bool player = true;
};

// Builds a popup, switched off, under `parent`: a full-size image, an animation
// player, the clips, and a close button "btnClose" bound to OnCloseClick.
template <typename P>
P* buildPopup(const PopupSetup& s, GameObject* parent) {
    GameObject* o = ui::createObject(s.name, parent);
    // The object is off before the popup component is added, so a test sees it active only after
    // Show has switched it on.
    o->SetActive(false);
    o->GetComponent<ui::RectTransform>()->stretch();
    o->AddComponent<ui::Image>();
    // Without playAutomatically set to false a clip could start on activation; here it plays only
    // when the popup asks for it.
    if (s.player) o->AddComponent<platform::Animation>()->playAutomatically = false;
    auto* p = o->AddComponent<P>();
    if (s.showClip > 0 || s.hideClip > 0) {
        p->showAnimationClip = AnimationClip::make(s.name + "_show", s.showClip);
        p->hideAnimationClip = AnimationClip::make(s.name + "_hide", s.hideClip);
    }
    p->isCache = s.cache;
    GameObject* b = ui::createObject("btnClose", o);
    b->GetComponent<ui::RectTransform>()->place({0.9f, 0.9f}, {120, 120});
    b->AddComponent<ui::Image>();
    auto* btn = b->AddComponent<ui::Button>();
    // The listener holds a handle, not the raw pointer, and does nothing once the popup is gone.
    // The template keyword is required because P is a dependent type.
    Handle<BasePopup> h = p->template handle<BasePopup>();
    btn->onClick.AddListener([h] {
        if (auto* q = h.get()) q->OnCloseClick();
    });
    return p;
}

class PopupsTest : public EngineTest {
protected:
    // The prefabs are registered before anything calls PopupManager::Instance(), which loads the
    // manager from its resource. No manager is created here, so a test can still observe the state
    // before the first load.
    void SetUp() override {
        EngineTest::SetUp();
        GamePlugins::registerPopupPrefabs();
        GamePlugins::registerScreenPrefabs();
        platform::Resources::RegisterPrefab("Popup/AdPopup", [](GameObject* parent) -> GameObject* {
            return &buildPopup<AdPopup>({"AdPopup", 0.3f, 0.2f}, parent)->gameObject();
        });
        platform::Resources::RegisterPrefab("Popup/RatePopup", [](GameObject* parent) -> GameObject* {
            return &buildPopup<RatePopup>({"RatePopup"}, parent)->gameObject();
        });
        Engine::step();
    }

    // The first call loads the manager, so dimmer(), popup() and stack() bring it into being as
    // well.
    static PopupManager* manager() { return PopupManager::Instance(); }
    static GameObject* dimmer() { return manager()->transparent.get(); }
    static TestPopup* popup(const PopupSetup& s) { return buildPopup<TestPopup>(s, manager()->parent.get()); }

    // The popups of the stack, bottom first.
    static std::vector<BasePopup*> stack() {
        // Empty handles are skipped, so the result lists live popups only. A comparison with an
        // exact vector checks order and membership, but would not notice a dead entry left in
        // popupStacks.
        std::vector<BasePopup*> out;
        for (auto& h : manager()->popupStacks)
            if (h) out.push_back(h.get());
        return out;
    }
    // Holds only if the dimmer is on and directly beneath p, for example dimmer at sibling index 2
    // and popup at 3. A gap of two would leave another object between them undimmed.
    static bool dimmerJustBelow(BasePopup* p) {
        GameObject* d = dimmer();
        return d->activeSelf() && ui::siblingIndex(*d) == ui::siblingIndex(p->gameObject()) - 1;
    }
    // A current screen, shown, with its counts cleared.
    static CountingScreen* screen() {
        ScreenManager* sm = ScreenManager::Instance();
        GameObject* o = ui::createObject("Home", sm->parent.get());
        auto* s = o->AddComponent<CountingScreen>();
        Engine::step();  // its start step shows it
        EXPECT_EQ(sm->currentScreen.get(), s);
        // The screen's own show has already enabled its input once. Starting again from zero makes
        // every later count the work of the popups alone.
        s->enabled = s->disabled = 0;
        return s;
    }
};

// --- The manager ---

TEST_F(PopupsTest, ManagerIsLoadedOnceFromItsResourceWithItsCameraOff) {
    // The camera must exist before the first Instance() call: the manager's own camera is expected
    // to have the same orthographic size, 7.5, right after loading.
    GameObject* mainCam = GameObject::Create("Main Camera");
    mainCam->tag = "MainCamera";
    mainCam->AddComponent<platform::Camera>()->orthographicSize = 7.5f;
    Engine::step();

    // Asked before Instance(), since CheckInstance() only looks and must not load the manager,
    // while Instance() would.
    EXPECT_EQ(PopupManager::CheckInstance(), nullptr);
    EXPECT_FALSE(platform::ui::findObject(nullptr, "[Popup/PopupManager]"));
    PopupManager* m = PopupManager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(PopupManager::Instance(), m);
    EXPECT_EQ(PopupManager::CheckInstance(), m);
    EXPECT_EQ(m->gameObject().name(), "[Popup/PopupManager]");
    // Counts by name over the whole scene. Instance() returning one pointer twice would not reveal
    // a second copy lying unused.
    std::size_t copies = 0;
    for (GameObject* o : platform::Scene::objects()) copies += o->name() == "[Popup/PopupManager]";
    EXPECT_EQ(copies, 1u);

    EXPECT_FALSE(m->camera->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(m->camera->orthographicSize, 7.5f);
    EXPECT_EQ(m->defaultSortingOrder, m->canvas->sortingOrder);
    EXPECT_FALSE(m->transparent->activeSelf());
    EXPECT_EQ(m->transparent->parent(), m->parent.get());

    // A new process starts without it.
    Engine::reset();
    EXPECT_EQ(PopupManager::CheckInstance(), nullptr);
}

TEST_F(PopupsTest, RenderCameraFollowsShowAndHide) {
    TestPopup* a = popup({"A"});
    TestPopup* b = popup({"B"});
    PopupManager* m = manager();

    // The third argument is the overlay flag, the fourth asks for the render camera. Neither popup
    // has clips, so each Show and Hide takes full effect inside the call and no frame has to run.
    a->Show(nullptr, nullptr, false, true);
    EXPECT_TRUE(m->camera->gameObject().activeSelf());
    EXPECT_EQ(m->canvas->worldCamera.get(), m->camera.get());
    EXPECT_EQ(m->canvas->renderMode, ui::RenderMode::ScreenSpaceCamera);

    // Replacing A hides it, which must not take the camera from B.
    b->Show(nullptr, nullptr, false, true);
    EXPECT_TRUE(m->camera->gameObject().activeSelf());
    EXPECT_EQ(m->canvas->worldCamera.get(), m->camera.get());

    // With B gone no popup needs the camera, so the canvas must drop its reference and return to
    // overlay mode too, not merely have the camera switched off.
    b->Hide();
    EXPECT_FALSE(m->camera->gameObject().activeSelf());
    EXPECT_EQ(m->canvas->worldCamera.get(), nullptr);
    EXPECT_EQ(m->canvas->renderMode, ui::RenderMode::ScreenSpaceOverlay);
}

// --- Showing and hiding ---

TEST_F(PopupsTest, ShowWithoutOverlayHidesVisiblePopupsThenShowsAfterTheirHideClips) {
    // The hide lengths differ, 0.5 s for A and 0.3 s for B, so that waiting for their sum can be
    // told from waiting for the longer one.
    TestPopup* a = popup({"A", 0.2f, 0.5f});
    TestPopup* b = popup({"B", 0.2f, 0.3f});
    TestPopup* c = popup({"C", 0.2f, 0.4f});
    Handle<BasePopup> ha = a->handle<BasePopup>(), hb = b->handle<BasePopup>();
    a->Show();
    b->Show(nullptr, nullptr, true);
    // Runs past both 0.2 s show clips, so A and B are fully shown before C replaces them.
    Engine::runFor(0.5);
    ASSERT_EQ(stack(), (std::vector<BasePopup*>{a, b}));

    LogCapture::clear();
    c->Show();
    // The stack and IsShowed() change inside Show, long before C becomes visible. Code that needs
    // to know whether C is on screen has to look at its object instead.
    EXPECT_EQ(stack(), (std::vector<BasePopup*>{c}));
    EXPECT_FALSE(a->IsShowed());
    EXPECT_FALSE(b->IsShowed());
    EXPECT_TRUE(c->IsShowed());
    EXPECT_TRUE(a->gameObject().GetComponent<platform::Animation>()->IsPlaying("A_hide"));
    EXPECT_TRUE(b->gameObject().GetComponent<platform::Animation>()->IsPlaying("B_hide"));
    EXPECT_EQ(LogCapture::matching("mysdk: popup ForceHideAllCurrent C").size(), 1u);
    auto hides = LogCapture::matching("mysdk: popup hide ");
    // The popups are hidden from the top of the stack down, hence B before A.
    EXPECT_EQ(hides, (std::vector<std::string>{"mysdk: popup hide B", "mysdk: popup hide A"}));

    // C waits for both hide clips: 0.5 + 0.3 s.
    Engine::runFor(0.75);
    EXPECT_FALSE(c->gameObject().activeSelf());
    EXPECT_FALSE(ha);  // A and B were removed after their own clips
    EXPECT_FALSE(hb);
    Engine::runFor(0.1);
    EXPECT_TRUE(c->gameObject().activeSelf());
    EXPECT_TRUE(LogCapture::contains("mysdk: popup AnimateShow C"));
    EXPECT_TRUE(dimmerJustBelow(c));
}

TEST_F(PopupsTest, HideCallbackGivenToShowRunsForTheOwnCloseOnlyNotForAReplacement) {
    TestPopup* a = popup({"A", 0.2f, 0.5f});
    TestPopup* b = popup({"B", 0.2f, 0.3f});
    // Handles are needed because A and B are destroyed during the test; they turn false then,
    // where a raw pointer would dangle.
    const platform::Handle<BasePopup> liveA = a->handle<BasePopup>();
    const platform::Handle<BasePopup> liveB = b->handle<BasePopup>();
    int hiddenA = 0, hiddenB = 0;
    a->Show(nullptr, [&] { ++hiddenA; });
    Engine::runFor(0.5);

    // B replaces A: A plays its hide clip and leaves, but was not closed.
    b->Show(nullptr, [&] { ++hiddenB; });
    // 1.5 s is well past A's 0.5 s hide clip, so a count of zero means the callback was dropped
    // and not that it is still to come.
    Engine::runFor(1.5);
    EXPECT_FALSE(liveA) << "A stayed after its hide clip";
    EXPECT_EQ(hiddenA, 0);

    // B's own close runs B's callback, once.
    ASSERT_TRUE(liveB) << "B is gone";
    b->OnCloseClick();
    Engine::runFor(1.0);
    EXPECT_EQ(hiddenB, 1);

    // A popup already closing on its own when another replaces it keeps its callback.
    a = popup({"A2", 0.2f, 0.5f});
    b = popup({"B2", 0.2f, 0.3f});
    hiddenA = 0;
    a->Show(nullptr, [&] { ++hiddenA; });
    Engine::runFor(0.5);
    // The close comes before b->Show(), and A is in the middle of its 0.5 s hide clip when B
    // replaces it. In the reverse order this would be the first case again, with no callback.
    a->OnCloseClick();
    b->Show();
    Engine::runFor(1.5);
    EXPECT_EQ(hiddenA, 1);
}

TEST_F(PopupsTest, OverlayPushesOnTopAndSequenceHideWalksDown) {
    TestPopup* a = popup({"A"});
    TestPopup* b = popup({"B"});
    a->Show();
    EXPECT_TRUE(dimmerJustBelow(a));
    b->Show(nullptr, nullptr, true);
    EXPECT_EQ(stack(), (std::vector<BasePopup*>{a, b}));
    EXPECT_TRUE(a->IsShowed());
    EXPECT_TRUE(a->gameObject().activeSelf());
    EXPECT_GT(ui::siblingIndex(b->gameObject()), ui::siblingIndex(a->gameObject()));
    EXPECT_TRUE(dimmerJustBelow(b));
    // CheckStack compares the exact class, so asking for the base class fails although both
    // entries derive from it.
    EXPECT_TRUE(manager()->CheckStack(typeid(TestPopup)));
    EXPECT_FALSE(manager()->CheckStack(typeid(BasePopup)));  // the exact class

    int hidden = 0;
    // The result tells whether a popup is left after the hide. From {a, b} the first call returns
    // true with {a} remaining, the second returns false with nothing remaining. The loop in
    // ShowWhileHidingKeepsThePopup relies on this.
    EXPECT_TRUE(manager()->SequenceHidePopup([&] { ++hidden; }));
    EXPECT_EQ(stack(), (std::vector<BasePopup*>{a}));
    EXPECT_FALSE(manager()->SequenceHidePopup());
    EXPECT_TRUE(stack().empty());
    EXPECT_EQ(hidden, 1);

    // Nothing left: the dimmer is switched off.
    dimmer()->SetActive(true);
    EXPECT_FALSE(manager()->SequenceHidePopup());
    EXPECT_FALSE(dimmer()->activeSelf());
    EXPECT_FALSE(manager()->CheckStack(typeid(TestPopup)));
}

TEST_F(PopupsTest, ReshowReplaysKeepsFirstCallbacksAndMovesToTop) {
    TestPopup* a = popup({"A", 0.5f, 0.2f});
    TestPopup* b = popup({"B"});
    TestPopup* c = popup({"C"});
    int shownFirst = 0, shownSecond = 0, hiddenFirst = 0, hiddenSecond = 0;
    a->Show([&] { ++shownFirst; }, [&] { ++hiddenFirst; });
    b->Show(nullptr, nullptr, true);
    c->Show(nullptr, nullptr, true);
    Engine::runFor(1.0);
    ASSERT_EQ(shownFirst, 1);
    // Read while A is still beneath B. Once A moves up, B is the lowest entry and numbering starts
    // from this value: B keeps it, C gets one more and A two more.
    const int bottom = b->SortOrder();

    LogCapture::clear();
    // Passes new callbacks to a popup that is still shown. They are ignored, and the counters
    // below show that the pair from the first Show stays in force.
    a->Show([&] { ++shownSecond; }, [&] { ++hiddenSecond; }, true);
    EXPECT_TRUE(LogCapture::contains("mysdk: popup Reshow A"));
    EXPECT_EQ(LogCapture::count("mysdk: popup MoveElementToTopStack A, order="), 1u);
    EXPECT_EQ(stack(), (std::vector<BasePopup*>{b, c, a}));
    // The others keep their order, renumbered from the bottom one's.
    EXPECT_EQ(b->SortOrder(), bottom);
    EXPECT_EQ(c->SortOrder(), bottom + 1);
    EXPECT_EQ(a->SortOrder(), bottom + 2);
    EXPECT_LT(ui::siblingIndex(b->gameObject()), ui::siblingIndex(c->gameObject()));
    EXPECT_LT(ui::siblingIndex(c->gameObject()), ui::siblingIndex(a->gameObject()));
    EXPECT_TRUE(dimmerJustBelow(a));
    EXPECT_TRUE(a->gameObject().GetComponent<platform::Animation>()->IsPlaying("A_show"));

    // Long enough for the replayed 0.5 s show clip to end and report.
    Engine::runFor(0.6);
    EXPECT_EQ(shownFirst, 2);  // the replayed show ends with the first callback
    EXPECT_EQ(shownSecond, 0);

    // The close button hides A; the hide callback given with its first show runs.
    ASSERT_EQ(ui::click(ui::find<ui::Button>(&a->gameObject(), "btnClose")), ui::ClickResult::Clicked);
    Engine::runFor(0.3);
    EXPECT_EQ(hiddenFirst, 1);
    EXPECT_EQ(hiddenSecond, 0);
    EXPECT_EQ(stack(), (std::vector<BasePopup*>{b, c}));
}

TEST_F(PopupsTest, StackFindsEntriesByIdentityWhenSortOrdersCollide) {
    TestPopup* a = popup({"A"});
    TestPopup* b = popup({"B"});
    TestPopup* c = popup({"C"});
    a->Show();
    b->Show(nullptr, nullptr, true);
    c->Show(nullptr, nullptr, true);
    // Sibling moves leave two entries on one recorded order.
    a->ChangeSortOrder(c->SortOrder());
    ASSERT_EQ(a->SortOrder(), c->SortOrder());

    // A is not on top although its order equals the top entry's: it moves there.
    a->Show(nullptr, nullptr, true);
    EXPECT_EQ(stack(), (std::vector<BasePopup*>{b, c, a}));
    EXPECT_TRUE(manager()->CheckStack(typeid(TestPopup)));

    // Removing one of two entries of equal order removes that one only.
    b->ChangeSortOrder(c->SortOrder());
    c->Hide();
    EXPECT_EQ(stack(), (std::vector<BasePopup*>{b, a}));
    EXPECT_TRUE(b->IsShowed());
    EXPECT_TRUE(b->gameObject().activeSelf());
    a->Hide();
    EXPECT_EQ(stack(), (std::vector<BasePopup*>{b}));
}

TEST_F(PopupsTest, HideAtTimeScaleZeroRemovesAtOnce) {
    TestPopup* a = popup({"A", 0.2f, 0.5f});
    Handle<BasePopup> h = a->handle<BasePopup>();
    int hidden = 0;
    a->Show(nullptr, [&] { ++hidden; });
    Engine::runFor(0.5);
    // At scale 0 game time stands still and A's 0.5 s hide clip would never end. Hide therefore
    // has to finish inside the call: callback run, popup removed, dimmer off.
    platform::Time::setTimeScale(0);
    a->Hide();
    EXPECT_FALSE(h);
    EXPECT_EQ(hidden, 1);
    EXPECT_TRUE(stack().empty());
    EXPECT_FALSE(dimmer()->activeSelf());
    // The checks above are EXPECTs, which carry on after a failure, so this line is still reached
    // and the clock runs again.
    platform::Time::setTimeScale(1);
}

TEST_F(PopupsTest, PopupWithoutClipsShowsAndHidesAtOnce) {
    struct Case {
        const char* label;
        bool player;
    };
    // Both ways of having no animation are tried: no Animation component at all, and a component
    // without any clips to play.
    for (const Case& k : {Case{"no player", false}, Case{"player without clips", true}}) {
        SCOPED_TRACE(k.label);
        TestPopup* a = popup({"A", 0, 0, false, k.player});
        Handle<BasePopup> h = a->handle<BasePopup>();
        int shown = 0, hidden = 0;
        a->Show([&] { ++shown; }, [&] { ++hidden; });
        EXPECT_EQ(shown, 1);  // inside Show, no frame run
        EXPECT_TRUE(a->gameObject().activeSelf());
        EXPECT_TRUE(dimmerJustBelow(a));
        a->Hide();
        EXPECT_EQ(hidden, 1);
        EXPECT_FALSE(h);
        EXPECT_TRUE(stack().empty());
        EXPECT_FALSE(dimmer()->activeSelf());
        Engine::step();
    }
}

TEST_F(PopupsTest, ShowCallbackThatHidesThePopupLeavesTheDimmerOff) {
    // The popup is cached so that the pointer stays valid after the hide; an uncached one would be
    // destroyed and the checks below would read a dead object.
    TestPopup* a = popup({"A", 0, 0, true});
    // Without clips the callback runs inside Show, so Hide is nested in it. Anything Show did to
    // the dimmer after the callback would leave it on over an empty stack.
    a->Show([a] { a->Hide(); });
    EXPECT_FALSE(a->IsShowed());
    EXPECT_FALSE(a->gameObject().activeSelf());
    EXPECT_FALSE(dimmer()->activeSelf());
    EXPECT_TRUE(stack().empty());
}

TEST_F(PopupsTest, CachedPopupIsKeptSwitchedOffAndReused) {
    TestPopup* a = popup({"A", 0.2f, 0.3f, true});
    // Counts the matches instead of stopping at the first, so an entry added twice would give 2.
    auto cached = [&] {
        int n = 0;
        for (auto& h : manager()->cachePopup) n += h.get() == a;
        return n;
    };
    a->Show();
    Engine::runFor(0.4);
    ASSERT_EQ(ui::click(ui::find<ui::Button>(&a->gameObject(), "btnClose")), ui::ClickResult::Clicked);
    Engine::runFor(0.4);
    EXPECT_FALSE(a->isDestroyed());
    EXPECT_FALSE(a->gameObject().activeSelf());
    EXPECT_EQ(cached(), 1);

    a->Show();
    // Show takes the popup out of the cache at once, so it is never both on the stack and in the
    // cache.
    EXPECT_EQ(cached(), 0);
    EXPECT_EQ(stack(), (std::vector<BasePopup*>{a}));
    Engine::runFor(0.4);
    EXPECT_TRUE(a->gameObject().activeSelf());

    a->Hide();
    Engine::runFor(0.4);
    EXPECT_EQ(cached(), 1);
    LogCapture::clear();
    // The popup is already in the cache here. The second call must only log, leaving the count at
    // 1; a duplicate would outlast the next Show if that removed a single entry.
    a->Destroy();  // the end of a hide reached once more
    EXPECT_EQ(cached(), 1);
    EXPECT_TRUE(LogCapture::contains("mysdk: popup Destroy A, cache follow err"));
}

// A Show while the popup is still hiding is not undone by the end of that hide.
TEST_F(PopupsTest, ShowWhileHidingKeepsThePopup) {
    struct Case {
        const char* label;
        bool overlay;
    };
    for (const Case& k : {Case{"overlay", true}, Case{"no overlay", false}}) {
        SCOPED_TRACE(k.label);
        TestPopup* a = popup({"A", 0.2f, 0.5f});
        TestPopup* b = popup({"B", 0.2f, 0.3f});
        Handle<BasePopup> ha = a->handle<BasePopup>(), hb = b->handle<BasePopup>();
        a->Show();
        b->Show(nullptr, nullptr, true);
        Engine::runFor(0.4);
        a->Hide();
        // 0.2 s into A's 0.5 s hide clip, A is still alive and about 0.3 s of the hide are left.
        // The Show below falls into that gap.
        Engine::runFor(0.2);
        ASSERT_TRUE(ha);

        LogCapture::clear();
        a->Show(nullptr, nullptr, k.overlay);
        // Runs well beyond the rest of A's old hide, so a removal still pending from it would have
        // struck by now. Without overlay it also covers B's 0.3 s hide clip, which A waits for.
        Engine::runFor(1.5);
        ASSERT_TRUE(ha);
        EXPECT_FALSE(LogCapture::contains("mysdk: popup Destroy A"));
        EXPECT_TRUE(a->IsShowed());
        EXPECT_TRUE(a->gameObject().activeSelf());
        EXPECT_EQ(manager()->popupStacks.back().get(), a);
        EXPECT_TRUE(dimmerJustBelow(a));
        if (k.overlay) {
            EXPECT_EQ(stack(), (std::vector<BasePopup*>{b, a}));
        } else {
            EXPECT_EQ(stack(), (std::vector<BasePopup*>{a}));
            EXPECT_FALSE(hb);
        }

        // Clean up for the next case.
        while (manager()->SequenceHidePopup()) Engine::runFor(1.0);
        Engine::runFor(1.0);
        ASSERT_TRUE(stack().empty());
    }
}

// --- The screen below ---

TEST_F(PopupsTest, ScreenLosesInputOnFirstPopupAndRegainsItWhenTheLastHasGone) {
    CountingScreen* s = screen();
    TestPopup* a = popup({"A", 0.2f, 0.3f});
    TestPopup* b = popup({"B"});
    a->Show();
    EXPECT_EQ(s->disabled, 1);
    // A second popup over the first must not take the input again: the count stays at 1, which
    // keeps one loss matched by one return.
    b->Show(nullptr, nullptr, true);
    Engine::runFor(0.5);
    EXPECT_EQ(s->disabled, 1);
    b->Hide();
    EXPECT_EQ(s->enabled, 0);
    a->Hide();
    // Checks both sides of A's 0.3 s hide clip: at 0.2 s the screen is still without input, at 0.4
    // s it has it back.
    Engine::runFor(0.2);
    EXPECT_EQ(s->enabled, 0);  // A is still playing its hide clip
    Engine::runFor(0.2);
    EXPECT_EQ(s->enabled, 1);
    EXPECT_EQ(s->disabled, 1);
}

// Replacing the visible popups with a new one keeps the screen without input,
// whether the old popups leave at once or after their hide clips.
TEST_F(PopupsTest, ScreenStaysWithoutInputWhilePopupsAreReplaced) {
    struct Case {
        const char* label;
        float oldHide;
    };
    for (const Case& k : {Case{"old popup without clips", 0}, Case{"old popup with a hide clip", 0.3f}}) {
        SCOPED_TRACE(k.label);
        // Each case starts from a fresh engine, so the counters, stack and screen of the first
        // cannot colour the second. The prefabs are registered again before the managers are used.
        Engine::reset();
        GamePlugins::registerPopupPrefabs();
        GamePlugins::registerScreenPrefabs();
        Engine::step();
        CountingScreen* s = screen();
        // The one length serves as show and hide clip; 0 means no clips at all, so the old popup
        // leaves inside b->Show().
        TestPopup* a = popup({"A", k.oldHide, k.oldHide});
        TestPopup* b = popup({"B"});
        a->Show();
        Engine::runFor(0.5);
        b->Show();
        Engine::runFor(1.0);
        EXPECT_EQ(stack(), (std::vector<BasePopup*>{b}));
        EXPECT_EQ(s->disabled, 1);
        EXPECT_EQ(s->enabled, 0);
        b->Hide();
        EXPECT_EQ(s->enabled, 1);
        EXPECT_EQ(s->disabled, 1);
    }
}

// A popup taken off by another's Show is still on screen while its hide clip
// plays: closing the new one meanwhile does not hand the input back yet.
TEST_F(PopupsTest, ScreenRegainsInputOnlyAfterReplacedPopupsHideClip) {
    CountingScreen* s = screen();
    TestPopup* a = popup({"A", 0.2f, 0.5f});
    TestPopup* b = popup({"B"});
    a->Show();
    Engine::runFor(0.4);
    b->Show();
    // Only 0.1 s of A's 0.5 s hide clip has passed, so B is closed while it is still waiting to
    // appear.
    Engine::runFor(0.1);
    b->Hide();
    EXPECT_TRUE(stack().empty());
    EXPECT_EQ(s->enabled, 0);
    // An empty stack does not mean an empty screen: hasVisiblePopup() also counts a popup that has
    // left the stack but is still playing its hide clip.
    EXPECT_TRUE(manager()->hasVisiblePopup());
    Engine::runFor(0.5);
    EXPECT_EQ(s->enabled, 1);
    EXPECT_EQ(s->disabled, 1);
    EXPECT_FALSE(manager()->hasVisiblePopup());
}

TEST_F(PopupsTest, HideCallbackThatShowsAnotherPopupKeepsTheScreenWithoutInput) {
    CountingScreen* s = screen();
    TestPopup* a = popup({"A"});
    TestPopup* b = popup({"B"});
    // Neither popup has clips, so this callback runs inside a->Hide() and B is on the stack before
    // that call returns. Giving the input back before running the callback would enable the screen
    // for a moment and count 1.
    a->Show(nullptr, [b] { b->Show(); });
    a->Hide();
    EXPECT_EQ(stack(), (std::vector<BasePopup*>{b}));
    EXPECT_EQ(s->enabled, 0);
    EXPECT_EQ(s->disabled, 1);
    b->Hide();
    EXPECT_EQ(s->enabled, 1);
}

TEST_F(PopupsTest, WithoutCurrentScreenNothingIsToldAndNothingFails) {
    // The case without a manager has to come first, since Instance() in the second one loads it
    // for the rest of the test.
    for (bool withScreenManager : {false, true}) {
        SCOPED_TRACE(withScreenManager ? "screen manager without current screen" : "no screen manager");
        if (withScreenManager) {
            ASSERT_NE(ScreenManager::Instance(), nullptr);
        }
        TestPopup* a = popup({"A"});
        Handle<BasePopup> h = a->handle<BasePopup>();
        a->Show();
        EXPECT_TRUE(a->gameObject().activeSelf());
        a->Hide();
        EXPECT_FALSE(h);
        Engine::step();
    }
    EXPECT_FALSE(LogCapture::contains("mysdk: Screen onDisableControl"));
    EXPECT_FALSE(LogCapture::contains("mysdk: Screen onEnableControl"));
}

// --- Typed access ---

TEST_F(PopupsTest, SingletonPopupIsFoundOrMadeFromItsTemplate) {
    PopupManager* m = manager();
    // RatePopup is listed first, so finding AdPopup takes a search past the first template.
    // Contains also accepts a base class, as the BasePopup check shows, unlike CheckStack with its
    // exact match.
    m->prefabs.push_back(UiTemplate<BasePopup>::of<RatePopup>("Popup/RatePopup"));
    m->prefabs.push_back(UiTemplate<BasePopup>::of<AdPopup>("Popup/AdPopup"));
    EXPECT_TRUE(m->Contains<AdPopup>());
    EXPECT_TRUE(m->Contains<BasePopup>());
    EXPECT_FALSE(m->Contains<UnlistedPopup>());

    EXPECT_EQ(AdPopup::CheckInstance(), nullptr);  // never makes one
    AdPopup* ad = AdPopup::Instance();
    ASSERT_NE(ad, nullptr);
    // Tells later whether the first popup is gone. Comparing pointers would not do, because the
    // new popup may be given the same address.
    Handle<AdPopup> first = ad->handle<AdPopup>();
    EXPECT_EQ(ad->gameObject().parent(), m->parent.get());
    EXPECT_EQ(AdPopup::Instance(), ad);
    EXPECT_EQ(AdPopup::CheckInstance(), ad);
    EXPECT_EQ(RatePopup::CheckInstance(), nullptr);

    ad->Show();
    EXPECT_TRUE(m->CheckStack(typeid(AdPopup)));
    EXPECT_FALSE(m->CheckStack(typeid(RatePopup)));
    Engine::runFor(0.5);
    ASSERT_EQ(ui::click(ui::find<ui::Button>(&ad->gameObject(), "btnClose")), ui::ClickResult::Clicked);
    Engine::runFor(0.3);
    Engine::step();
    // Removed (not cached): the next Instance makes a new one.
    EXPECT_EQ(AdPopup::CheckInstance(), nullptr);
    EXPECT_FALSE(first);
    AdPopup* again = AdPopup::Instance();
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->isDestroyed());
    EXPECT_EQ(AdPopup::CheckInstance(), again);

    // A typed popup already under the parent is found rather than made.
    RatePopup* placed = buildPopup<RatePopup>({"PlacedRate"}, m->parent.get());
    EXPECT_EQ(RatePopup::Instance(), placed);
    // No template lists this class, so the result is null and nothing is made.
    EXPECT_EQ(PopupManager::CreateNewInstance<UnlistedPopup>(), nullptr);

    // A new process holds none of them.
    Engine::reset();
    GamePlugins::registerPopupPrefabs();
    EXPECT_EQ(PopupManager::CheckInstance(), nullptr);
    Engine::step();
    // Any instance remembered per class must be forgotten with the old process, or these calls
    // would return popups that no longer exist.
    EXPECT_EQ(AdPopup::CheckInstance(), nullptr);
    EXPECT_EQ(RatePopup::CheckInstance(), nullptr);
}

}  // namespace
