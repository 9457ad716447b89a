// Small view components of the ads hub: the loading overlay, the native ad view
// and the editor stand-in panels.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ads/orchestration/AdsEditorCtr.h"
#include "ads/orchestration/AdsHelper.h"
#include "ads/orchestration/AdsNativeObject.h"
#include "ads/orchestration/LoadingAdsCtr.h"
#include "host/Host.h"
#include "host/LogCapture.h"
#include "platform/BoxCollider.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/UI.h"
#include "support/AdsHubScene.h"
#include "support/Fixture.h"

using davazi::sdk::AdsEditorCtr;
using davazi::sdk::AdsHelper;
using davazi::sdk::AdsNativeObject;
using davazi::sdk::LoadingAdsCtr;
using davazi::sdk::onSHowPgr;
using host::Engine;
using host::LogCapture;
using app::standins::ScriptedNetwork;
using platform::GameObject;
using platform::Vector2;
namespace ui = platform::ui;
using Kind = ScriptedNetwork::Kind;
using Answers = std::vector<int>;

namespace {

// The answers one showPgr caller receives.
struct AnswerLog {
    // Held through a shared_ptr so that copies of the log and the callbacks made from it all write
    // to the same vector.
    std::shared_ptr<Answers> got = std::make_shared<Answers>();
    // The callback captures the pointer and not this, so it stays valid when the overlay still
    // holds it after the log has gone out of scope.
    onSHowPgr cb() const {
        auto g = got;
        return [g](int state) { g->push_back(state); };
    }
    const Answers& operator*() const { return *got; }
};

// The overlay ("Loading") under its parent ("LoadingRoot"), both hidden, in a
// scene whose hub shows interstitials from network 6 only. Network 6 loads
// nothing by itself: a test makes an interstitial ready with ready().
class LoadingOverlayTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene.build({.networks = {6}});
        // Set before start(), so a load begun from then on already meets the failing script.
        // Otherwise an interstitial could be ready before the test asks for one.
        scene.net(6).defaultScript.load.ok = false;
        buildOverlay();
        scene.start();
        scene.hub->currConfig.fullStepShowCircle = {6};
        scene.hub->currConfig.fullStepShowRe = {};
    }
    void buildOverlay() {
        root = ui::createObject("LoadingRoot", nullptr);
        GameObject* o = ui::createObject("Loading", root);
        overlay = o->AddComponent<LoadingAdsCtr>();
        // Both objects get their own inactive flag. Hiding only the parent would leave the
        // overlay's activeSelf true, and hidden() would fail before a test had done anything.
        o->SetActive(false);
        root->SetActive(false);
    }
    // The default is the network's name for what the tests pass to showPgr as "endgame": the
    // overlay's placement has no "full_" prefix, the loaded one does.
    void ready(const std::string& pl = "full_endgame") { scene.net(6).setLoaded(Kind::Full, pl); }
    // Not the opposite of hidden(). An overlay that turned itself off but left its parent on is
    // neither shown nor hidden, so a half-finished hide fails both checks.
    bool shown() const { return overlay->gameObject().activeInHierarchy() && root->activeSelf(); }
    bool hidden() const { return !overlay->gameObject().activeSelf() && !root->activeSelf(); }

    testsupport::AdsHubScene scene;
    GameObject* root = nullptr;
    LoadingAdsCtr* overlay = nullptr;
};

}  // namespace

TEST_F(LoadingOverlayTest, ShowPgrKeepsPlacementAndCallbackAndShowsObjectAndParent) {
    AnswerLog a;
    overlay->showPgr("endgame", a.cb());
    EXPECT_TRUE(shown());
    EXPECT_EQ(overlay->placement, "endgame");
    EXPECT_TRUE(static_cast<bool>(overlay->_cb));
    EXPECT_TRUE((*a).empty());  // nothing is answered inside the call
}

TEST_F(LoadingOverlayTest, AReadyInterstitialIsAnsweredOneOnTheNextFrameAndNeverAgain) {
    ready();
    AnswerLog a;
    overlay->showPgr("endgame", a.cb());
    // One frame is enough because readiness is looked at while the overlay is up, not just when
    // the wait ends.
    Engine::step();
    EXPECT_EQ(*a, Answers{1});
    EXPECT_TRUE(hidden());
    // The stored callback has to go together with the overlay. If it stayed, a later frame or the
    // end of the wait could answer the same caller again.
    EXPECT_FALSE(static_cast<bool>(overlay->_cb));
    Engine::runFor(5);  // the 3 s wait ended with the hide: no 0 follows
    EXPECT_EQ(*a, Answers{1});
}

TEST_F(LoadingOverlayTest, AnInterstitialThatBecomesReadyDuringTheWaitIsAnsweredOne) {
    AnswerLog a;
    overlay->showPgr("endgame", a.cb());
    // Halfway through the 3 s wait, so the answer below can come neither from the first frame nor
    // from the time-out.
    Engine::runFor(1.5);
    ready("full_other");  // another placement does not count
    Engine::step();
    EXPECT_TRUE((*a).empty());
    ready();
    Engine::step();
    EXPECT_EQ(*a, Answers{1});
    EXPECT_TRUE(hidden());
    // Carries the clock to about 4.5 s after showPgr, past the point where the original wait would
    // have answered 0.
    Engine::runFor(3);
    EXPECT_EQ(*a, Answers{1});
}

TEST_F(LoadingOverlayTest, WithNoInterstitialTheAnswerIsZeroAfterThreeSecondsOfGameTime) {
    AnswerLog a;
    overlay->showPgr("endgame", a.cb());
    // 2.9 s and then 0.2 s bracket the limit: still waiting at 2.9 s, answered by 3.1 s. The 0.1 s
    // on either side keeps the test from depending on the exact frame in which the wait ends.
    Engine::runFor(2.9);
    EXPECT_TRUE((*a).empty());
    EXPECT_TRUE(shown());
    Engine::runFor(0.2);
    EXPECT_EQ(*a, Answers{0});
    EXPECT_TRUE(hidden());
    Engine::runFor(5);
    EXPECT_EQ(*a, Answers{0});
}

TEST_F(LoadingOverlayTest, TheWaitStandsStillWhileTheGameIsPaused) {
    AnswerLog a;
    overlay->showPgr("endgame", a.cb());
    Engine::runFor(1);
    platform::Time::setTimeScale(0);
    // Far longer than the wait itself, so a timer on unscaled time would have answered here. Only
    // scaled time counts: 1 s before the pause and 2.1 s after it make 3.1 s.
    Engine::runFor(10);
    EXPECT_TRUE((*a).empty());
    EXPECT_TRUE(shown());
    platform::Time::setTimeScale(1);
    Engine::runFor(2.1);
    EXPECT_EQ(*a, Answers{0});
}

TEST_F(LoadingOverlayTest, ShowingAgainAfterTheOverlayHidStartsANewWait) {
    AnswerLog first, second;
    overlay->showPgr("endgame", first.cb());
    Engine::runFor(3.1);
    ASSERT_EQ(*first, Answers{0});
    overlay->showPgr("endgame", second.cb());
    EXPECT_TRUE(shown());
    // About 6 s after the first call but 2.9 s after the second. A deadline left over from the
    // first request would have answered this caller long before.
    Engine::runFor(2.9);
    EXPECT_TRUE((*second).empty());
    Engine::runFor(0.2);
    EXPECT_EQ(*second, Answers{0});
    EXPECT_EQ(*first, Answers{0});
}

TEST_F(LoadingOverlayTest, ShowPgrWhileShownReplacesTheCallbackKeepsTheWaitAndReleasesTheEarlierCaller) {
    AnswerLog first, second;
    overlay->showPgr("endgame", first.cb());
    Engine::runFor(2);
    // Called while the first request has 1 s left. The second caller inherits that remainder and
    // not a fresh 3 s, so a steady stream of calls can't keep the overlay up for ever.
    overlay->showPgr("endgame", second.cb());
    EXPECT_EQ(*first, Answers{0});  // given up at once, not left waiting
    EXPECT_TRUE((*second).empty());
    // 2 s + 1.1 s = 3.1 s from the first call. Had the second call restarted the wait, it would
    // have ended at 5 s and this caller would still be unanswered.
    Engine::runFor(1.1);  // the wait started by the first call ends
    EXPECT_EQ(*second, Answers{0});
    EXPECT_EQ(*first, Answers{0});
    EXPECT_TRUE(hidden());
}

TEST_F(LoadingOverlayTest, TheReplacingCallerGetsOneWhenTheInterstitialIsReady) {
    AnswerLog first, second;
    overlay->showPgr("endgame", first.cb());
    // No frame passes between the two calls, so the first caller's 0 comes from the replacement
    // itself. Only "full_levelup" is made ready afterwards, and the 1 shows that the placement was
    // replaced along with the callback.
    overlay->showPgr("levelup", second.cb());
    ready("full_levelup");  // the new placement is the one asked about
    Engine::step();
    EXPECT_EQ(*first, Answers{0});
    EXPECT_EQ(*second, Answers{1});
}

TEST_F(LoadingOverlayTest, ACallbackThatThrowsIsAnsweredOnceAndLogged) {
    struct Case {
        const char* name;
        bool interstitialReady;
        int answer;
    };
    for (const Case& c : {Case{"ready", true, 1}, Case{"gave up", false, 0}}) {
        SCOPED_TRACE(c.name);
        LogCapture::clear();
        // Both cases share one scene. Without this the interstitial made ready in the first case
        // would still be there, and "gave up" would be answered 1.
        scene.net(6).clearCurrFull("full_endgame");
        if (c.interstitialReady) ready();
        auto calls = std::make_shared<Answers>();
        // Records the answer before throwing, so a call counts even though it fails. The overlay
        // has to hide and drop the callback in spite of the exception, or the next frame would
        // call it again.
        overlay->showPgr("endgame", [calls](int s) {
            calls->push_back(s);
            throw std::runtime_error("caller broke");
        });
        // Long enough for both cases: the ready answer comes on the next frame, the other one
        // after 3 s. The second run of the same length would reveal a retry.
        Engine::runFor(3.5);
        EXPECT_EQ(*calls, Answers{c.answer});
        EXPECT_TRUE(hidden());
        EXPECT_TRUE(LogCapture::contains("caller broke"));
        Engine::runFor(3.5);
        EXPECT_EQ(*calls, Answers{c.answer});
    }
}

TEST_F(LoadingOverlayTest, ACallbackThatCallsShowPgrAgainStartsAFreshRequest) {
    struct Case {
        const char* name;
        bool interstitialReady;
        int answer;
        double secondAnsweredWithin;  // seconds after the first answer
    };
    // The second request meets the same conditions as the first. A ready interstitial is still
    // ready, so 0.05 s is enough for its next-frame answer, while the time-out case needs a
    // complete new wait, 3.1 s with the margin.
    for (const Case& c : {Case{"from the ready answer", true, 1, 0.05}, Case{"from the time-out", false, 0, 3.1}}) {
        SCOPED_TRACE(c.name);
        scene.net(6).clearCurrFull("full_endgame");
        if (c.interstitialReady) ready();
        AnswerLog first, second;
        onSHowPgr again = second.cb();
        auto firstCb = first.cb();
        // The nested showPgr runs while the overlay is still answering the first caller. The old
        // request must be cleared before the callback is invoked: clearing or hiding afterwards
        // would wipe out the new one.
        overlay->showPgr("endgame", [this, firstCb, again](int s) {
            firstCb(s);
            overlay->showPgr("endgame", again);
        });
        // Stops as soon as the first answer arrives, so the checks below see the overlay between
        // the two answers. The 4 s cap leaves room for the 3 s time-out, and the assertion ends
        // the test if no answer comes.
        ASSERT_TRUE(Engine::runUntil([&] { return !(*first).empty(); }, 4));
        EXPECT_TRUE(shown());  // the second request holds the overlay up
        EXPECT_TRUE((*second).empty());
        Engine::runFor(c.secondAnsweredWithin);
        EXPECT_EQ(*first, Answers{c.answer});
        EXPECT_EQ(*second, Answers{c.answer});
        EXPECT_TRUE(hidden());
        // Longer than one more full wait, so a timer left running by either request would show up
        // as an extra answer.
        Engine::runFor(4);
        EXPECT_EQ(*first, Answers{c.answer});
        EXPECT_EQ(*second, Answers{c.answer});
    }
}

TEST_F(LoadingOverlayTest, AnEmptyCallbackOnlyShowsTheOverlayForThreeSeconds) {
    // Ready from the start, so if readiness were acted on without a callback, the overlay would be
    // gone after one frame and not after 3 s.
    ready();
    overlay->showPgr("endgame", nullptr);
    Engine::runFor(2.9);
    EXPECT_TRUE(shown());  // nobody to tell: the ready interstitial does not hide it
    Engine::runFor(0.2);
    EXPECT_TRUE(hidden());
}

// With no ads hub in the scene nothing is ever ready: the caller gets 0.
class LoadingOverlayNoHubTest : public EngineTest {};

TEST_F(LoadingOverlayNoHubTest, TheAnswerIsZeroAfterThreeSeconds) {
    GameObject* root = ui::createObject("LoadingRoot", nullptr);
    auto* overlay = ui::createObject("Loading", root)->AddComponent<LoadingAdsCtr>();
    // Here just the parent is hidden and the overlay's own flag stays on, so showPgr has to
    // activate the parent for the wait to run at all.
    root->SetActive(false);
    Engine::step();
    // A precondition: a hub left behind by another test would turn this into the ordinary time-out
    // case.
    ASSERT_EQ(AdsHelper::Instance, nullptr);
    AnswerLog a;
    overlay->showPgr("endgame", a.cb());
    Engine::runFor(2.9);
    EXPECT_TRUE((*a).empty());
    Engine::runFor(0.2);
    EXPECT_EQ(*a, Answers{0});
    EXPECT_FALSE(root->activeSelf());
}

// ---- Native ad view ----

class NativeViewTest : public EngineTest {
protected:
    // A 400 x 300 parent under a canvas, and the view's object inside it.
    GameObject* view(ui::RectTransform** rect, bool withCollider = true) {
        auto* canvas = ui::createCanvas("Canvas", 0);
        GameObject* parent = ui::createObject("NativeHolder", &canvas->gameObject());
        // The parent has a fixed size so that the stretched cases have known numbers to work from.
        parent->GetComponent<ui::RectTransform>()->place({0.5f, 0.5f}, {400, 300});
        GameObject* o = ui::createObject("NativeAd", parent);
        if (withCollider) o->AddComponent<platform::BoxCollider>();
        o->AddComponent<AdsNativeObject>();
        *rect = o->GetComponent<ui::RectTransform>();
        return o;
    }
};

TEST_F(NativeViewTest, TheColliderTakesTheSizeOfTheAdsRectangle) {
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, sizeDelta;
        float width, height;
    };
    // Each expected side is the parent's side times the anchor span, plus sizeDelta. For the left
    // half, 400 * 0.5 + 10 = 210 wide and 300 * 1 + 0 = 300 high. For the strip the vertical span
    // is 0, so the height is sizeDelta alone, 60.
    const Case cases[] = {
        {"fixed size", {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, 200, 100},
        {"stretched with a 10 px margin", {0, 0}, {1, 1}, {-20, -20}, 380, 280},
        {"left half, 10 px wider", {0, 0}, {0.5f, 1}, {10, 0}, 210, 300},
        {"bottom strip of 60 px", {0, 0}, {1, 0}, {0, 60}, 400, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::reset();
        ui::RectTransform* rect = nullptr;
        GameObject* o = view(&rect);
        // The rectangle is changed after the component was added but before the first frame. The
        // collider must therefore be fitted during the step; a size taken when the component is
        // added would miss these values.
        rect->anchorMin = c.anchorMin;
        rect->anchorMax = c.anchorMax;
        rect->sizeDelta = c.sizeDelta;
        Engine::step();
        const auto* box = o->GetComponent<platform::BoxCollider>();
        EXPECT_FLOAT_EQ(box->size.x, c.width);
        EXPECT_FLOAT_EQ(box->size.y, c.height);
        EXPECT_FLOAT_EQ(box->size.z, 1);
        EXPECT_FLOAT_EQ(box->size.x, rect->size().x);  // the same box the pointer sees
        EXPECT_FLOAT_EQ(box->size.y, rect->size().y);
    }
}

TEST_F(NativeViewTest, AViewWithoutAColliderIsLoggedAndLeftAlone) {
    LogCapture::clear();
    ui::RectTransform* rect = nullptr;
    GameObject* o = view(&rect, false);
    Engine::step();
    EXPECT_TRUE(LogCapture::contains("no box collider"));
    // The component is still attached and its flag still reads true after the step, so the missing
    // collider costs a log entry and nothing else.
    EXPECT_TRUE(o->GetComponent<AdsNativeObject>()->isReplaceTxtCallAc);
}

// ---- Editor stand-in panels ----

class EditorPanelsTest : public EngineTest {
protected:
    // The controller's object with its (inactive) child "EventSystem", and the
    // panels object with the interstitial and rewarded panels, all hidden.
    void build() {
        GameObject* o = GameObject::Create("AdsEditor");
        ownEventSystem = GameObject::Create("EventSystem", o);
        ownEventSystem->AddComponent<ui::EventSystem>();
        // Kept inactive so that it doesn't count as the scene's event system before the controller
        // has decided whether it is needed.
        ownEventSystem->SetActive(false);
        panels = ui::createObject("Panels", nullptr);
        // Creation order matters: the panels are found by child index, so "Full" has to be child 0
        // and "Gift" child 1.
        fullPanel = ui::createObject("Full", panels);
        giftPanel = ui::createObject("Gift", panels);
        fullPanel->SetActive(false);
        giftPanel->SetActive(false);
        panels->SetActive(false);
        ctr = o->AddComponent<AdsEditorCtr>();
        // Assigned before the first step, and through a handle and not a raw pointer.
        ctr->adsEditor = panels->handle();
    }
    GameObject* ownEventSystem = nullptr;
    GameObject* panels = nullptr;
    GameObject* fullPanel = nullptr;
    GameObject* giftPanel = nullptr;
    AdsEditorCtr* ctr = nullptr;
};

TEST_F(EditorPanelsTest, ItsOwnEventSystemIsActivatedOnlyWhenTheSceneHasNone) {
    struct Case {
        const char* name;
        bool other;          // another event system in the scene
        bool otherActive;
        bool otherEnabled;
        bool ownActivated;
    };
    // With other false the two flags after it are not used. An event system counts as present only
    // if its object is active and the component is enabled; failing either one makes the
    // controller activate its own.
    const Case cases[] = {
        {"none in the scene", false, false, false, true},
        {"an active one elsewhere", true, true, true, false},
        {"only an inactive one", true, false, true, true},
        {"only a disabled one", true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::reset();
        if (c.other) {
            GameObject* es = GameObject::Create("SceneEventSystem");
            // The scene's event system is fully set up before build(), so the controller finds it
            // in its final state on the first step.
            es->AddComponent<ui::EventSystem>()->setEnabled(c.otherEnabled);
            es->SetActive(c.otherActive);
        }
        build();
        Engine::step();
        EXPECT_EQ(ownEventSystem->activeSelf(), c.ownActivated);
        // Holds in each case, whichever event system won: the editor panels need one to receive
        // input.
        EXPECT_NE(ui::EventSystem::current(), nullptr);
    }
}

TEST_F(EditorPanelsTest, ShowOperationsSwitchBetweenTheTwoPanels) {
    build();
    Engine::step();
    ctr->loadFullEditor();
    ctr->loadGiftEditor();
    EXPECT_FALSE(panels->activeSelf());  // loads show nothing

    ctr->showFullEditor();
    EXPECT_TRUE(panels->activeSelf());
    EXPECT_TRUE(fullPanel->activeSelf());
    EXPECT_FALSE(giftPanel->activeSelf());

    // Nothing is hidden between the calls, so each show has to turn the other panel off itself.
    // The third call repeats this in the other direction.
    ctr->showGiftEditor();
    EXPECT_TRUE(panels->activeSelf());
    EXPECT_FALSE(fullPanel->activeSelf());
    EXPECT_TRUE(giftPanel->activeSelf());

    ctr->showFullEditor();
    EXPECT_TRUE(fullPanel->activeSelf());
    EXPECT_FALSE(giftPanel->activeSelf());
}

TEST_F(EditorPanelsTest, MissingPanelsAreLoggedNotFatal) {
    build();
    Engine::step();
    LogCapture::clear();
    GameObject::Destroy(giftPanel);
    // Lets the destruction take effect, so that the panels object really has one child when the
    // gift panel is asked for.
    Engine::step();
    ctr->showGiftEditor();  // only child 0 left: it is hidden, the missing one logged
    EXPECT_TRUE(panels->activeSelf());
    EXPECT_FALSE(fullPanel->activeSelf());
    EXPECT_TRUE(LogCapture::contains("has no child 1"));

    // With no panels object at all, the call has to stop after logging and not go on to look for
    // children.
    ctr->adsEditor = nullptr;
    ctr->showFullEditor();
    EXPECT_TRUE(LogCapture::contains("no adsEditor"));
}
