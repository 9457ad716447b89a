// Screens on the UI model: a screen manager built from its prefab, screens under
// its "Screens" object, shows and hides with clips played on game time.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "foundation/BasePopup.h"
#include "foundation/BaseScreen.h"
#include "foundation/PopupManager.h"
#include "foundation/PopupPrefabs.h"
#include "foundation/ScreenManager.h"
#include "foundation/ScreenPrefabs.h"
#include "foundation/SingletonScreen.h"
#include "foundation/TmpScreen.h"
#include "host/Host.h"
#include "host/LogCapture.h"
#include "platform/Resources.h"
#include "platform/Time.h"
#include "platform/UI.h"
#include "support/CountingScreen.h"
#include "support/Fixture.h"

using GamePlugins::BaseScreen;
using GamePlugins::ScreenManager;
using GamePlugins::SingletonScreen;
using GamePlugins::TmpScreen;
using host::Engine;
using host::LogCapture;
using platform::GameObject;
using platform::Time;
namespace ui = platform::ui;

namespace {


class ScreenA : public Counted<BaseScreen> {};
class ScreenB : public Counted<BaseScreen> {};
class ScreenC : public Counted<BaseScreen> {};
class SingleS : public Counted<SingletonScreen<SingleS>> {};

// Subclasses that replace a step without running the base one.
class SkipsAwake : public Counted<BaseScreen> {
public:
    void Awake() override {}
};
class SkipsEnable : public Counted<BaseScreen> {
protected:
    void OnEnable() override {}
};
class SkipsBoth : public Counted<BaseScreen> {
public:
    void Awake() override {}

protected:
    void OnEnable() override {}
};

constexpr const char* kFlowError = "Screen flow incorrect please check override Awake, OnEnable";

struct Clips {
    float show = 0;  // seconds; 0: no clip
    float hide = 0;
};

class ScreensTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GamePlugins::registerScreenPrefabs();
    }

    // A fresh process with the manager placed, for each case of a table.
    void restart() {
        Engine::reset();
        GamePlugins::registerScreenPrefabs();
        placeManager();
    }

    // The usual pair: A shown without clips, B hidden with a 0.5 s show and a
    // 0.4 s hide clip, both created and started.
    struct AB {
        ScreenA* a;
        ScreenB* b;
    };
    AB startAB() {
        AB ab{addScreen<ScreenA>("A", true), addScreen<ScreenB>("B", false, {0.5f, 0.4f})};
        Engine::step();
        return ab;
    }

    // The manager placed in the scene, as a level would hold it.
    void placeManager() {
        GameObject* o = platform::Resources::Instantiate("Screen/ScreenManager");
        ASSERT_NE(o, nullptr);
        manager = o->GetComponent<ScreenManager>();
        screens = manager->parent.get();
        ASSERT_NE(screens, nullptr);
        ASSERT_EQ(screens->name(), "Screens");
    }

    // A screen object under "Screens" (or `parent`), with an animation player and
    // clips when `clips` asks for them.
    template <typename T>
    static T* makeScreen(GameObject* parent, const std::string& name, bool active, Clips clips = {},
                         bool cache = false) {
        GameObject* o = ui::createObject(name, parent);
        o->SetActive(false);
        if (clips.show > 0 || clips.hide > 0) {
            auto* player = o->AddComponent<platform::Animation>();
            player->playAutomatically = false;
        }
        T* s = o->AddComponent<T>();
        if (clips.show > 0) s->showAnimationClip = platform::AnimationClip::make(name + "_show", clips.show);
        if (clips.hide > 0) s->hideAnimationClip = platform::AnimationClip::make(name + "_hide", clips.hide);
        s->isCache = cache;
        o->SetActive(active);
        return s;
    }
    template <typename T>
    T* addScreen(const std::string& name, bool active, Clips clips = {}, bool cache = false) {
        return makeScreen<T>(screens, name, active, clips, cache);
    }

    const GamePlugins::UiStack<BaseScreen>& stack() const { return manager->screenStacks; }
    std::vector<BaseScreen*> stackEntries() const {
        std::vector<BaseScreen*> out;
        for (auto& h : manager->screenStacks) out.push_back(h.get());
        return out;
    }
    BaseScreen* current() const { return manager->currentScreen.get(); }
    static bool active(const BaseScreen* s) { return s->gameObject().activeSelf(); }

    ScreenManager* manager = nullptr;
    GameObject* screens = nullptr;
};

// A scene whose screens' parent holds three active screens keeps the first one
// visible, records all three, and that one shows itself at its start step.
TEST_F(ScreensTest, SceneStartKeepsFirstActiveScreenAndShowsIt) {
    placeManager();
    auto* hidden = addScreen<ScreenC>("Hidden", false);
    auto* a = addScreen<ScreenA>("A", true);
    auto* b = addScreen<ScreenB>("B", true);
    auto* c = addScreen<ScreenC>("C", true);
    manager->canvas->sortingOrder = 7;
    Engine::step();

    EXPECT_EQ(ScreenManager::CheckInstance(), manager);
    EXPECT_EQ(manager->defaultSortingOrder, 7);
    ASSERT_EQ(manager->ExistScreen.size(), 4u);
    EXPECT_EQ(manager->ExistScreen[0].get(), hidden);
    EXPECT_EQ(manager->ExistScreen[1].get(), a);
    EXPECT_EQ(manager->ExistScreen[3].get(), c);
    EXPECT_FALSE(active(hidden));
    EXPECT_TRUE(active(a));
    EXPECT_FALSE(active(b));
    EXPECT_FALSE(active(c));

    EXPECT_EQ(current(), a);
    EXPECT_EQ(stackEntries(), (std::vector<BaseScreen*>{a}));
    EXPECT_TRUE(a->isCallShow);
    EXPECT_EQ(a->enabled, 1);
    EXPECT_EQ(LogCapture::count("mysdk: Screen show "), 1u);
    EXPECT_TRUE(LogCapture::contains("mysdk: Screen show A"));
    EXPECT_TRUE(LogCapture::contains("mysdk: Screen A isAni=False"));
    EXPECT_TRUE(LogCapture::contains("mysdk: Screen A OnShowFinish"));
    EXPECT_TRUE(LogCapture::contains("mysdk: Screen onEnableControl of A"));
    EXPECT_TRUE(manager->CheckStack(typeid(ScreenA)));
    EXPECT_FALSE(manager->CheckStack(typeid(BaseScreen)));
    EXPECT_FALSE(manager->CheckStack(typeid(Counted<BaseScreen>)));
}

// A screen shown by code before its start step does not show itself again.
TEST_F(ScreensTest, ScreenShownBeforeItsStartDoesNotShowItselfAgain) {
    placeManager();
    auto* a = addScreen<ScreenA>("A", true);
    Engine::step();
    auto* b = addScreen<ScreenB>("B", false);
    b->Show();  // created at once on activation; started next frame
    Engine::step();
    Engine::step();
    EXPECT_EQ(LogCapture::count("mysdk: Screen show B"), 1u);
    EXPECT_EQ(current(), b);
    EXPECT_EQ(stackEntries(), (std::vector<BaseScreen*>{a, b}));
}

// Showing B over A hides A at once when A was shown without animation, and B's
// show clip ends its show on game time: clip length plus 0.1 s.
TEST_F(ScreensTest, ShowOverCurrentHidesItAndFinishesOnScaledTime) {
    for (float scale : {1.0f, 0.5f}) {
        SCOPED_TRACE(scale);
        restart();
        auto* a = addScreen<ScreenA>("A", true, {0.5f, 0.4f});
        auto* b = addScreen<ScreenB>("B", false, {0.5f, 0.4f});
        Engine::step();
        Time::setTimeScale(scale);
        int shown = 0;
        b->Show(true, [&] { ++shown; });

        EXPECT_EQ(a->disabled, 1);
        EXPECT_FALSE(active(a));  // no hide clip: A was not shown animated
        EXPECT_TRUE(LogCapture::contains("mysdk: Screen A AnimateHide, isAni=False, isFinish=False"));
        EXPECT_TRUE(LogCapture::contains("mysdk: Screen gotoBackground A"));
        EXPECT_EQ(current(), b);
        EXPECT_EQ(stackEntries(), (std::vector<BaseScreen*>{a, b}));
        EXPECT_TRUE(b->screenanimation->IsPlaying("B_show"));

        Engine::runFor(0.55 / scale);
        EXPECT_EQ(b->enabled, 0);
        EXPECT_EQ(shown, 0);
        Engine::runFor(0.1 / scale);
        EXPECT_EQ(b->enabled, 1);
        EXPECT_EQ(shown, 1);
    }
}

// A screen that was shown animated plays its hide clip and goes to the background
// when it ends; at time scale 0 the hide completes at once. The next plain show
// is animated because the last hide played its clip.
TEST_F(ScreensTest, AnimatedHideGoesToBackgroundAfterItsClip) {
    struct Case {
        float timeScale;
        bool offAtOnce;
    };
    for (Case k : {Case{1.0f, false}, Case{0.0f, true}}) {
        SCOPED_TRACE(k.timeScale);
        restart();
        auto [a, b] = startAB();
        b->Show(true);
        Engine::runFor(0.7);
        manager->SetSortingOrder(30);

        Time::setTimeScale(k.timeScale);
        a->Show();
        EXPECT_TRUE(b->isAniHide);
        EXPECT_EQ(active(b), !k.offAtOnce);
        if (!k.offAtOnce) {
            EXPECT_TRUE(b->screenanimation->IsPlaying("B_hide"));
            Engine::runFor(0.35);
            EXPECT_TRUE(active(b));
            EXPECT_EQ(manager->canvas->sortingOrder, 30);
        }
        Time::setTimeScale(1);
        Engine::runFor(0.1);
        EXPECT_FALSE(active(b));
        EXPECT_EQ(manager->canvas->sortingOrder, 0);
        EXPECT_EQ(stackEntries(), (std::vector<BaseScreen*>{b, a}));

        b->Show(false);
        EXPECT_TRUE(b->isAniShow);
        EXPECT_TRUE(LogCapture::contains("mysdk: Screen B isAni=True"));
        Engine::runFor(0.55);
        EXPECT_EQ(b->enabled, 1);
        Engine::runFor(0.1);
        EXPECT_EQ(b->enabled, 2);
    }
}

// Finishing the current screen brings back the one beneath with a plain show;
// the finished one is cached (switched off, once) or destroyed.
TEST_F(ScreensTest, FinishCurrentBringsBackTheScreenBeneath) {
    for (bool cache : {false, true}) {
        SCOPED_TRACE(cache);
        restart();
        auto* a = addScreen<ScreenA>("A", true);
        auto* b = addScreen<ScreenB>("B", false, {}, cache);
        Engine::step();
        b->Show();
        int finished = 0;
        b->Finish(false, [&] { ++finished; });

        EXPECT_TRUE(LogCapture::contains("mysdk: Screen B AnimateHide, isAni=False, isFinish=True"));
        EXPECT_EQ(b->disabled, 1);
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(current(), a);
        EXPECT_TRUE(active(a));
        EXPECT_EQ(a->enabled, 2);
        EXPECT_EQ(stackEntries(), (std::vector<BaseScreen*>{a}));
        Engine::step();
        if (cache) {
            ASSERT_EQ(manager->cacheScreen.size(), 1u);
            EXPECT_EQ(manager->cacheScreen[0].get(), b);
            EXPECT_FALSE(active(b));
            b->Destroy();  // a second removal while cached
            EXPECT_EQ(manager->cacheScreen.size(), 1u);
            EXPECT_TRUE(LogCapture::contains("mysdk: Screen Destroy B, cache follow err"));
            // Shown again it leaves the cache.
            b->Show();
            EXPECT_TRUE(manager->cacheScreen.empty());
            EXPECT_EQ(current(), b);
        } else {
            EXPECT_EQ(screens->findChild("B"), nullptr);
            EXPECT_TRUE(manager->cacheScreen.empty());
        }
    }
}

// Finishing with the hide clip removes the screen when the clip has ended.
TEST_F(ScreensTest, AnimatedFinishRemovesAfterTheHideClip) {
    placeManager();
    auto* a = addScreen<ScreenA>("A", true);
    auto* b = addScreen<ScreenB>("B", false, {0.5f, 0.4f}, true);
    Engine::step();
    b->Show(true);
    Engine::runFor(0.7);
    b->Finish(true);
    Engine::runFor(0.3);
    EXPECT_EQ(current(), b);
    EXPECT_TRUE(active(b));
    Engine::runFor(0.15);
    EXPECT_EQ(current(), a);
    EXPECT_FALSE(active(b));
    EXPECT_EQ(manager->cacheScreen.size(), 1u);
}

// The start step fails with the flow error when a subclass skipped the base
// creation or enable step; the screen then does not show itself.
TEST_F(ScreensTest, SkippedBaseStepsFailTheStartStep) {
    struct Case {
        const char* label;
        std::function<BaseScreen*(GameObject*)> make;
    };
    const std::vector<Case> cases = {
        {"awake", [](GameObject* p) { return makeScreen<SkipsAwake>(p, "S", true); }},
        {"enable", [](GameObject* p) { return makeScreen<SkipsEnable>(p, "S", true); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        restart();
        BaseScreen* s = k.make(screens);
        Engine::step();
        EXPECT_EQ(LogCapture::count(kFlowError), 1u);
        EXPECT_FALSE(LogCapture::contains("mysdk: Screen show S"));
        EXPECT_FALSE(s->isCallShow);
        EXPECT_EQ(current(), nullptr);
    }
}

// A correct screen never raises the flow error; one shown by code that skipped
// both steps raises it at its start step and again 0.5 s after its show ended.
TEST_F(ScreensTest, FlowIsCheckedAgainAfterEachShow) {
    placeManager();
    addScreen<ScreenA>("A", true);
    Engine::step();
    Engine::runFor(1.0);
    EXPECT_FALSE(LogCapture::contains(kFlowError));

    auto* s = addScreen<SkipsBoth>("S", false);
    s->Show();
    Engine::step();
    EXPECT_EQ(LogCapture::count(kFlowError), 1u);
    Engine::runFor(0.6);
    EXPECT_EQ(LogCapture::count(kFlowError), 2u);
}

// The manager is loaded from its resource on first use when none exists.
TEST_F(ScreensTest, InstanceLoadsTheManagerOnce) {
    EXPECT_EQ(ScreenManager::CheckInstance(), nullptr);
    ScreenManager* m = ScreenManager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->gameObject().name(), "[Screen/ScreenManager]");
    EXPECT_EQ(ScreenManager::Instance(), m);
    EXPECT_EQ(ScreenManager::CheckInstance(), m);
    std::size_t managers = 0;
    for (GameObject* o : platform::Scene::objects()) managers += o->GetComponent<ScreenManager>() != nullptr;
    EXPECT_EQ(managers, 1u);
}

// Typed access: CheckInstance claims the scene screen (or the cached one) of
// that class; Instance makes one from the template when there is none.
TEST_F(ScreensTest, SingletonScreenClaimsSceneOrCachedScreen) {
    placeManager();
    auto* a = addScreen<ScreenA>("A", true);
    auto* s = addScreen<SingleS>("S", false);
    Engine::step();
    ASSERT_EQ(manager->ExistScreen.size(), 2u);
    EXPECT_EQ(SingleS::CheckInstance(), s);
    ASSERT_EQ(manager->ExistScreen.size(), 1u);
    EXPECT_EQ(manager->ExistScreen[0].get(), a);
    EXPECT_EQ(SingleS::Instance(), s);

    // A fresh process sees no instance from before; a cached screen is claimed.
    const auto registerSingle = [] {
        platform::Resources::RegisterPrefab("Test/SingleS", [](GameObject* parent) {
            return &makeScreen<SingleS>(parent, "SingleS", false, {}, true)->gameObject();
        });
    };
    restart();
    registerSingle();
    addScreen<ScreenA>("A", true);
    manager->prefabs.push_back(GamePlugins::UiTemplate<BaseScreen>::of<SingleS>("Test/SingleS"));
    Engine::step();
    EXPECT_EQ(SingleS::CheckInstance(), nullptr);
    EXPECT_TRUE(manager->Contains<SingleS>());
    EXPECT_FALSE(manager->Contains<ScreenB>());
    SingleS* made = ScreenManager::CreateNewInstance<SingleS>();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject().parent(), screens);
    made->Show();
    made->Finish(false);
    ASSERT_EQ(manager->cacheScreen.size(), 1u);
    EXPECT_EQ(SingleS::CheckInstance(), made);
    EXPECT_TRUE(manager->cacheScreen.empty());

    // With nothing to claim, Instance makes one from the template.
    restart();
    registerSingle();
    manager->prefabs.push_back(GamePlugins::UiTemplate<BaseScreen>::of<SingleS>("Test/SingleS"));
    Engine::step();
    SingleS* fresh = SingleS::Instance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->gameObject().parent(), screens);
    EXPECT_EQ(SingleS::Instance(), fresh);
}

TEST_F(ScreensTest, TmpScreenIsAPlainScreen) {
    placeManager();
    auto* t = addScreen<TmpScreen>("Tmp", true);
    Engine::step();
    EXPECT_EQ(current(), t);
    EXPECT_EQ(TmpScreen::CheckInstance(), t);
    EXPECT_FALSE(LogCapture::contains(kFlowError));
}

// Sort orders recorded by the screens collide as soon as sibling indices move;
// the stack still finds its entries by identity.
TEST_F(ScreensTest, StackFindsEntriesByIdentityWhenSortOrdersCollide) {
    placeManager();
    auto* a = addScreen<ScreenA>("A", true);
    auto* b = addScreen<ScreenB>("B", false);
    auto* c = addScreen<ScreenC>("C", false);
    Engine::step();
    b->Show();
    ASSERT_EQ(a->SortOrder(), b->SortOrder());  // both recorded at index 1

    a->Show();
    EXPECT_EQ(stackEntries(), (std::vector<BaseScreen*>{b, a}));
    EXPECT_EQ(current(), a);
    EXPECT_TRUE(manager->CheckStack(typeid(ScreenA)));

    // Three entries, two of them with one order: moving one keeps all three.
    c->Show();
    b->mSortOrder = c->mSortOrder;
    b->Show();
    EXPECT_EQ(stackEntries(), (std::vector<BaseScreen*>{a, c, b}));
    EXPECT_TRUE(LogCapture::contains("mysdk: Screen MoveElementToTopStack B, order="));
    EXPECT_EQ(current(), b);
    EXPECT_TRUE(active(b));
    EXPECT_FALSE(active(a));
    EXPECT_FALSE(active(c));
}

// Showing the current screen again leaves it shown, on top and current.
TEST_F(ScreensTest, ShowingTheCurrentScreenAgainKeepsItShown) {
    for (bool animated : {false, true}) {
        SCOPED_TRACE(animated);
        restart();
        auto [a, b] = startAB();
        b->Show(animated);
        Engine::runFor(0.7);
        b->Show(animated);
        Engine::runFor(1.0);

        EXPECT_TRUE(active(b));
        EXPECT_TRUE(b->isCallShow);
        EXPECT_EQ(current(), b);
        EXPECT_EQ(stackEntries(), (std::vector<BaseScreen*>{a, b}));
        EXPECT_EQ(b->disabled, 0);
        EXPECT_EQ(b->enabled, 2);

        a->Show();
        Engine::runFor(1.0);
        EXPECT_FALSE(active(b));
        EXPECT_EQ(current(), a);
    }
}

// A hide or finish still pending when the screen is shown again is dropped.
TEST_F(ScreensTest, ShowCancelsPendingHideSteps) {
    for (bool finish : {false, true}) {
        SCOPED_TRACE(finish);
        restart();
        auto [a, b] = startAB();
        b->Show(true);
        Engine::runFor(0.7);
        if (finish)
            b->Finish(true);
        else
            a->Show();
        Engine::runFor(0.1);
        b->Show(false);
        Engine::runFor(1.0);

        ASSERT_NE(screens->findChild("B"), nullptr);
        EXPECT_TRUE(active(b));
        EXPECT_EQ(current(), b);
        EXPECT_EQ(GamePlugins::uistack::top(stack()), b);
        EXPECT_FALSE(LogCapture::contains("mysdk: Screen gotoBackground B"));
        EXPECT_FALSE(LogCapture::contains("mysdk: Screen Destroy B"));
    }
}

// A show overtaken by another screen's show ends without taking the input.
TEST_F(ScreensTest, OvertakenShowDoesNotTakeTheInput) {
    placeManager();
    auto [a, b] = startAB();
    int shown = 0;
    b->Show(true, [&] { ++shown; });
    Engine::runFor(0.1);
    a->Show();
    Engine::runFor(1.0);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(b->enabled, 0);
    EXPECT_EQ(a->enabled, 2);
    EXPECT_EQ(current(), a);
}

// While a popup is visible the screens below stay without input; the popups
// hand it back when their last one has gone.
TEST_F(ScreensTest, VisiblePopupKeepsInputFromScreens) {
    GamePlugins::registerPopupPrefabs();
    placeManager();
    auto* a = addScreen<ScreenA>("A", true);
    auto* b = addScreen<ScreenB>("B", false);
    GameObject* popupRoot = platform::Resources::Instantiate("Popup/PopupManager");
    ASSERT_NE(popupRoot, nullptr);
    auto* popups = popupRoot->GetComponent<GamePlugins::PopupManager>();
    Engine::step();
    b->Show();
    ASSERT_EQ(b->enabled, 1);

    GameObject* po = ui::createObject("Dialog", popups->parent.get());
    po->SetActive(false);
    auto* popup = po->AddComponent<GamePlugins::BasePopup>();
    popup->Show();
    ASSERT_TRUE(popups->hasVisiblePopup());
    EXPECT_EQ(b->disabled, 1);

    b->Finish(false);  // A comes back beneath the popup
    EXPECT_EQ(current(), a);
    EXPECT_TRUE(active(a));
    EXPECT_EQ(a->enabled, 1);
    manager->hidePopup();  // the popup hook also leaves the input with the popup
    EXPECT_EQ(a->enabled, 1);

    popup->Hide();
    Engine::step();
    EXPECT_FALSE(popups->hasVisiblePopup());
    EXPECT_EQ(a->enabled, 2);

    manager->showPopup();
    EXPECT_EQ(a->disabled, 2);
    manager->hidePopup();
    EXPECT_EQ(a->enabled, 3);
}

}  // namespace
