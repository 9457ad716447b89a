/*
 * Checks the life of game objects and components over the frame: when hooks run and in what order,
 * what activity and destruction change, and how messages reach a component. Probes write their
 * hook calls to a journal, and a probe's on map lets a test act from inside a hook. Before the
 * first frame no hook runs; from then on a component added to an active object gets Awake and
 * OnEnable at once, but Start and its first Update in the next frame. Destroying marks at once and
 * removes after the late updates.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "host/Host.h"
#include "host/LogCapture.h"
#include "platform/Scene.h"
#include "support/Fixture.h"

namespace {

using platform::GameObject;
using platform::Scene;
using testsupport::Journal;
using testsupport::Probe;
using Lines = std::vector<std::string>;

// Runs no frame in its setup, so each test decides what exists before the first one.
class SceneTest : public EngineTest {
protected:
    Journal j;
    Probe* probe(GameObject* o, const std::string& tag) { return o->AddComponent<Probe>(j, tag); }
};

TEST_F(SceneTest, FirstFrameCreatesEverythingInSceneOrderThenStartsThenUpdates) {
    auto* a = GameObject::Create("A");
    auto* a1 = GameObject::Create("A1", a);
    auto* b = GameObject::Create("B");
    probe(a, "a");
    probe(b, "b");  // b's object comes after a's subtree, whatever the order added
    probe(a1, "a1");
    probe(a, "a'");
    EXPECT_TRUE(j.lines.empty());

    host::Engine::step();
    // Each component gets Awake and OnEnable as a pair, while Start, Update and LateUpdate are
    // separate passes over the whole scene. The walk goes parent before child; a', though added
    // last, comes before a1 because it sits on A itself.
    EXPECT_EQ(j.lines, (Lines{"a.Awake", "a.OnEnable", "a'.Awake", "a'.OnEnable", "a1.Awake", "a1.OnEnable",
                              "b.Awake", "b.OnEnable", "a.Start", "a'.Start", "a1.Start", "b.Start", "a.Update",
                              "a'.Update", "a1.Update", "b.Update", "a.LateUpdate", "a'.LateUpdate",
                              "a1.LateUpdate", "b.LateUpdate"}));
}

TEST_F(SceneTest, ComponentAddedDuringAFrameIsCreatedAtOnceAndUpdatedFromTheNextFrame) {
    auto* a = GameObject::Create("A");
    auto* b = GameObject::Create("B");
    probe(b, "b");
    auto* p = probe(a, "a");
    host::Engine::step();
    p->on["Update"] = [&](Probe& self) {
        self.on.erase("Update");
        probe(b, "late");  // on an object still to update this frame
    };
    j.clear();
    host::Engine::step();
    // late sits on B, whose turn is still to come, yet it gets no Update or LateUpdate: being
    // created in mid-frame does not put it into the running passes.
    EXPECT_EQ(j.lines, (Lines{"a.Update", "late.Awake", "late.OnEnable", "b.Update", "a.LateUpdate",
                              "b.LateUpdate"}));
    j.clear();
    host::Engine::step();
    EXPECT_EQ(j.with("late."), (Lines{"late.Start", "late.Update", "late.LateUpdate"}));
    EXPECT_LT(j.indexOf("late.Start"), j.indexOf("a.Update"));

    // Between frames: created at once too.
    j.clear();
    probe(a, "between");
    EXPECT_EQ(j.lines, (Lines{"between.Awake", "between.OnEnable"}));
}

TEST_F(SceneTest, ComponentsOfAnInactiveObjectAreCreatedWhenItFirstBecomesActive) {
    auto* parent = GameObject::Create("P");
    auto* child = GameObject::Create("C", parent);
    parent->SetActive(false);
    probe(parent, "p");
    probe(child, "c");
    host::Engine::runFrames(2);
    EXPECT_TRUE(j.lines.empty());
    // The child's own flag stays on, but an object is active only if its ancestors are too, so its
    // component is held back as well.
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());

    parent->SetActive(true);
    // Written inside SetActive, without a frame, parent before child. Start still waits for the
    // next frame.
    EXPECT_EQ(j.lines, (Lines{"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable"}));
    j.clear();
    host::Engine::step();
    EXPECT_EQ(j.lines, (Lines{"p.Start", "c.Start", "p.Update", "c.Update", "p.LateUpdate", "c.LateUpdate"}));

    // Later activations only disable and enable.
    j.clear();
    parent->SetActive(false);
    host::Engine::step();
    parent->SetActive(true);
    EXPECT_EQ(j.lines, (Lines{"p.OnDisable", "c.OnDisable", "p.OnEnable", "c.OnEnable"}));
}

TEST_F(SceneTest, DisabledComponentGetsNoUpdatesAndStartsWhenFirstEnabled) {
    auto* o = GameObject::Create("O");
    auto* p = probe(o, "p");
    host::Engine::step();
    p->setEnabled(false);
    // q gets Awake and OnEnable when added between frames, then is disabled before a frame could
    // start it, so its Start is still owed. p had its Start in the first frame and does not get
    // another.
    auto* q = probe(o, "q");
    q->setEnabled(false);
    j.clear();
    host::Engine::runFrames(2);
    EXPECT_TRUE(j.lines.empty());
    EXPECT_FALSE(p->isActiveAndEnabled());

    q->setEnabled(true);
    p->setEnabled(true);
    host::Engine::step();
    EXPECT_EQ(j.lines, (Lines{"q.OnEnable", "p.OnEnable", "q.Start", "p.Update", "q.Update", "p.LateUpdate",
                              "q.LateUpdate"}));
}

// Every way a handle can come to name nothing: its target freed (even with a
// new object at the same address since), reset, moved from, or converted to a
// base's handle after the target went.
TEST_F(SceneTest, AHandleReadsEmptyOnceItsTargetIsGoneHoweverItGotThere) {
    auto* a = GameObject::Create("A");
    Probe* p = probe(a, "a");
    host::Engine::step();
    platform::Handle<Probe> hp = p->handle<Probe>();
    platform::Handle<platform::Component> asBase = hp;
    EXPECT_EQ(asBase.get(), static_cast<platform::Component*>(p));
    EXPECT_TRUE(asBase == platform::Handle<platform::Component>(p->handle<Probe>()));

    platform::Handle<Probe> moved = hp;
    platform::Handle<Probe> into = std::move(moved);
    EXPECT_EQ(into.get(), p);
    EXPECT_FALSE(moved);  // NOLINT(bugprone-use-after-move): a moved-from handle names nothing
    platform::Handle<Probe> cleared = hp;
    cleared.reset();
    EXPECT_FALSE(cleared);
    EXPECT_EQ(hp.get(), p);
    Probe* c = probe(GameObject::Create("C"), "c");
    platform::Handle<Probe> again = hp;
    again = c->handle<Probe>();  // assigned anew between reads: the new target
    EXPECT_EQ(again.get(), c);

    GameObject::Destroy(a);
    host::Engine::step();
    // New objects may take the freed addresses; the old handles stay empty.
    std::vector<Probe*> fresh;
    // Eight new objects raise the chance that a freed address is used again. A handle that only
    // compared addresses would then take a new probe for its old target.
    for (int i = 0; i < 8; ++i) fresh.push_back(probe(GameObject::Create("B" + std::to_string(i)), "b"));
    host::Engine::step();
    EXPECT_FALSE(hp);
    EXPECT_EQ(hp.get(), nullptr);
    EXPECT_FALSE(asBase);
    EXPECT_FALSE(into);
    // Converted after the target went, which must not bring the old address back under the base
    // type.
    EXPECT_FALSE(platform::Handle<platform::Component>(hp));
    EXPECT_EQ(hp.lock(), nullptr);
    EXPECT_EQ(fresh[0]->handle<Probe>().get(), fresh[0]);
}

TEST_F(SceneTest, DestroyMarksAtOnceAndRemovesAtTheEndOfTheFrame) {
    auto* a = GameObject::Create("A");
    auto* b = GameObject::Create("B");
    auto* bChild = GameObject::Create("BChild", b);
    probe(a, "a");
    probe(b, "b");
    probe(bChild, "bc");
    host::Engine::step();
    auto hb = b->handle();
    auto hChild = bChild->handle();
    platform::Handle<Probe> hProbe = b->GetComponent<Probe>()->handle<Probe>();

    a->GetComponent<Probe>()->on["Update"] = [&](Probe&) {
        GameObject::Destroy(b);
        EXPECT_FALSE(hb);
        EXPECT_FALSE(hChild);
        EXPECT_FALSE(hProbe);
        EXPECT_EQ(GameObject::Find("B"), nullptr);
        EXPECT_EQ(GameObject::Find("BChild"), nullptr);
        EXPECT_EQ(Scene::objects(), (std::vector<GameObject*>{a}));
        EXPECT_TRUE(b->isDestroyed());  // still readable until the end of the frame
        EXPECT_EQ(b->name(), "B");
    };
    j.clear();
    host::Engine::step();
    // b and bc have no update lines, since b was marked before its turn came. Their OnDisable and
    // OnDestroy follow the last LateUpdate, object by object with the parent first.
    EXPECT_EQ(j.lines, (Lines{"a.Update", "a.LateUpdate", "b.OnDisable", "b.OnDestroy", "bc.OnDisable",
                              "bc.OnDestroy"}));
    EXPECT_EQ(Scene::FindObjectOfType<Probe>(), a->GetComponent<Probe>());
    EXPECT_EQ(Scene::FindObjectsOfType<Probe>().size(), 1u);

    // Destroying again, or through a stale handle, is harmless.
    GameObject::Destroy(hb.get());
    j.clear();
    host::Engine::step();
    EXPECT_EQ(j.lines, (Lines{"a.Update", "a.LateUpdate"}));
}

TEST_F(SceneTest, DestroyingOneComponentLeavesTheOthersOfItsObject) {
    auto* o = GameObject::Create("O");
    auto* p = probe(o, "p");
    probe(o, "q");
    host::Engine::step();
    GameObject::Destroy(p);
    EXPECT_TRUE(p->isDestroyed());
    // Lookups pass over p as soon as it is marked, though its last hooks come only at the end of
    // the next frame.
    EXPECT_EQ(o->GetComponent<Probe>()->tag(), "q");
    j.clear();
    host::Engine::step();
    EXPECT_EQ(j.lines, (Lines{"q.Update", "q.LateUpdate", "p.OnDisable", "p.OnDestroy"}));
    EXPECT_EQ(o->components().size(), 1u);
}

TEST_F(SceneTest, ComponentMayDestroyItsOwnObjectOrAddObjectsInsideAHook) {
    auto* o = GameObject::Create("O");
    auto* p = probe(o, "p");
    p->on["Update"] = [&](Probe& self) {
        // p ends its object while its own Update is running, so the object has to last until the
        // hook returns. The p.LateUpdate that would follow is left out.
        GameObject::Destroy(&self.gameObject());
        auto* extra = GameObject::Create("Extra");
        probe(extra, "x");
    };
    // Runs during the end-of-frame removal and marks one more object. The removal has to take in
    // such new marks too, so Extra goes in the same frame and the scene ends up empty.
    p->on["OnDestroy"] = [&](Probe&) { GameObject::Destroy(GameObject::Find("Extra")); };
    host::Engine::step();
    EXPECT_EQ(j.lines, (Lines{"p.Awake", "p.OnEnable", "p.Start", "p.Update", "x.Awake", "x.OnEnable",
                              "p.OnDisable", "p.OnDestroy", "x.OnDisable", "x.OnDestroy"}));
    EXPECT_TRUE(Scene::objects().empty());
}

TEST_F(SceneTest, DestroyBeforeTheFirstFrameCallsNoHook) {
    auto* o = GameObject::Create("O");
    probe(o, "p");
    GameObject::Destroy(o);
    host::Engine::step();
    // No OnDisable or OnDestroy either: a component that never had its Awake has nothing to undo.
    EXPECT_TRUE(j.lines.empty());
    EXPECT_TRUE(Scene::objects().empty());
}

// A throwing hook is logged; the frame and every other component go on.
TEST_F(SceneTest, ThrowingHookIsLoggedAndTheFrameGoesOn) {
    for (const char* hook : {"Awake", "OnEnable", "Start", "Update", "LateUpdate"}) {
        SCOPED_TRACE(hook);
        // Each round needs a new scene, since Awake and Start come once per component and would
        // not run again for the next hook.
        host::Engine::reset();
        j.clear();
        auto* bad = probe(GameObject::Create("Bad"), "bad");
        probe(GameObject::Create("Good"), "good");
        bad->on[hook] = [](Probe&) { throw std::runtime_error("boom in hook"); };
        host::Engine::runFrames(2);
        EXPECT_EQ(j.with("good."), (Lines{"good.Awake", "good.OnEnable", "good.Start", "good.Update",
                                          "good.LateUpdate", "good.Update", "good.LateUpdate"}));
        EXPECT_EQ(j.with("bad.Update").size(), 2u);  // the thrower is not dropped either
        // At least once and not exactly once, as a throwing Awake fails once but a throwing Update
        // fails in both frames.
        EXPECT_GE(host::LogCapture::count("boom in hook"), 1u);
    }
}

TEST_F(SceneTest, SendMessageReachesTheFirstComponentThatAnswersIt) {
    auto* o = GameObject::Create("O");
    auto* plain = probe(o, "plain");
    auto* first = probe(o, "first");
    auto* second = probe(o, "second");
    (void)plain;
    first->registerMessage("Hello", [&](const std::string& arg) { j.add("first:" + arg); });
    second->registerMessage("Hello", [&](const std::string& arg) { j.add("second:" + arg); });
    j.clear();
    // No frame has run, so handlers answer even before Awake. plain comes first but has no handler
    // for Hello and is passed over; second is not asked, since first answered.
    EXPECT_TRUE(o->SendMessage("Hello", "x"));
    EXPECT_EQ(j.lines, (Lines{"first:x"}));

    GameObject::Destroy(first);
    // The mark alone is enough: first is skipped although no frame has removed it yet.
    EXPECT_TRUE(o->SendMessage("Hello", "y"));
    EXPECT_EQ(j.lines.back(), "second:y");

    EXPECT_FALSE(o->SendMessage("Nobody"));
    EXPECT_TRUE(host::LogCapture::contains("Nobody"));

    second->registerMessage("Throws", [](const std::string&) { throw std::runtime_error("bad message"); });
    // True means that a handler was found, not that it succeeded; the exception is logged and does
    // not reach the sender.
    EXPECT_TRUE(o->SendMessage("Throws"));
    EXPECT_TRUE(host::LogCapture::contains("bad message"));
}

TEST_F(SceneTest, QueuedMessagesArriveAtTheStartOfTheNextFrameInOrder) {
    auto* hidden = GameObject::Create("Target");
    // Two objects share the name, and delivery skips the inactive one although it was made first.
    hidden->SetActive(false);
    auto* shown = GameObject::Create("Target");
    for (auto* o : {hidden, shown}) {
        auto* p = probe(o, o == hidden ? "hidden" : "shown");
        // p is captured by value because the loop variable is gone when the handler runs.
        p->registerMessage("Say", [&, p](const std::string& arg) { j.add(p->tag() + ":" + arg); });
    }
    host::Engine::step();
    platform::SendMessageToObject("Target", "Say", "1");
    platform::SendMessageToObject("Nowhere", "Say", "lost");
    platform::SendMessageToObject("Target", "Unknown", "");
    platform::SendMessageToObject("Target", "Say", "2");
    j.clear();
    EXPECT_TRUE(j.lines.empty());
    host::Engine::step();
    // The two undeliverable messages between 1 and 2 are logged and do not hold up the rest.
    // Delivery comes before Update.
    EXPECT_EQ(j.lines, (Lines{"shown:1", "shown:2", "shown.Update", "shown.LateUpdate"}));
    EXPECT_TRUE(host::LogCapture::contains("Nowhere"));
    EXPECT_TRUE(host::LogCapture::contains("Unknown"));

    // Sent during delivery: the next frame.
    shown->GetComponent<Probe>()->registerMessage("Echo", [&](const std::string& arg) {
        j.add("echo:" + arg);
        // Delivered in the same pass, this would go on forever. Put off by one frame each time,
        // two frames give e and then e+.
        platform::SendMessageToObject("Target", "Echo", arg + "+");
    });
    platform::SendMessageToObject("Target", "Echo", "e");
    j.clear();
    host::Engine::runFrames(2);
    EXPECT_EQ(j.with("echo:"), (Lines{"echo:e", "echo:e+"}));
}

TEST_F(SceneTest, ReparentingFollowsTheNewParentsActivity) {
    auto* off = GameObject::Create("Off");
    off->SetActive(false);
    auto* o = GameObject::Create("O");
    auto* c = GameObject::Create("C", o);
    probe(o, "o");
    host::Engine::step();
    j.clear();
    o->setParent(off);
    // OnDisable comes inside setParent: o's own flag is still on, but its new parent is inactive.
    EXPECT_EQ(j.lines, (Lines{"o.OnDisable"}));
    EXPECT_EQ(Scene::objects(), (std::vector<GameObject*>{off, o, c}));
    o->setParent(nullptr);
    EXPECT_EQ(j.lines.back(), "o.OnEnable");

    c->setParent(c);  // own descendant: refused
    // c is a child of o, so this would close a loop without a root, and a walk up the parents
    // would never end. The refused calls leave both parents as they were.
    o->setParent(c);
    EXPECT_EQ(c->parent(), o);
    EXPECT_EQ(o->parent(), nullptr);
    EXPECT_EQ(o->findChild("C"), c);
}

}  // namespace
