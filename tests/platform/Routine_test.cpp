/*
 * Checks how coroutines and named delayed calls are tied to frames and to the component that owns
 * them. A routine runs at once to its first wait and resumes between the updates and the late
 * updates, or after the late updates when it waits for the end of the frame. Tests write frame
 * numbers into a journal and compare the lines; the fixture has run frame 1, so a start is logged
 * as @1 and the next step as @2. Routines end when their object is deactivated, while delayed
 * calls outlive that and are dropped when it is destroyed.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "host/Host.h"
#include "host/LogCapture.h"
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "support/Fixture.h"

namespace {

using platform::GameObject;
using platform::Routine;
using platform::RoutineHandle;
using testsupport::Journal;
using testsupport::Probe;
using Lines = std::vector<std::string>;

class RoutineTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        obj = GameObject::Create("Owner");
        owner = obj->AddComponent<Probe>(j, "owner");
        host::Engine::step();
        j.clear();
    }
    Journal j;
    GameObject* obj = nullptr;
    Probe* owner = nullptr;
};

// Never returns, so it runs until something outside ends it; its one line per frame shows in which
// frames it was alive.
Routine Ticker(Journal& j, std::string name) {
    for (;;) {
        j.add(name + "@" + std::to_string(platform::Time::frameCount()));
        co_await platform::NextFrame{};
    }
}

// One wait, then a record of the frame it resumed in.
template <typename Wait>
Routine WaitOnce(Journal& j, Wait w) {
    j.add("begin@" + std::to_string(platform::Time::frameCount()));
    // w is a by-value parameter, so it lives in the coroutine and not in the caller, whose
    // temporary is gone by the time the wait ends.
    co_await std::move(w);
    j.add("resumed@" + std::to_string(platform::Time::frameCount()));
}

TEST_F(RoutineTest, StartedRoutineRunsAtOnceToItsFirstWait) {
    auto h = owner->StartCoroutine(Ticker(j, "t"));
    EXPECT_EQ(j.lines, (Lines{"t@1"}));
    EXPECT_TRUE(h.valid());
    EXPECT_FALSE(h.finished());
    host::Engine::runFrames(2);
    EXPECT_EQ(j.with("@"), (Lines{"t@1", "t@2", "t@3"}));
}

// At 0.1 s a frame, 0.5 s is due after 5 frames, in frame 6. At half speed each frame adds only
// 0.05 s, so it takes 10 frames and resumes in frame 11. At time scale 0 scaled time stands still,
// while the realtime wait still ends in frame 6.
TEST_F(RoutineTest, WaitsResumeWhenDue) {
    // Each routine starts between frame 1 and 2; frames of 0.1 s from there on.
    const std::vector<std::tuple<const char*, std::function<Routine(Journal&)>, float, std::string>> cases = {
        {"seconds on scaled time", [](Journal& j) { return WaitOnce(j, platform::WaitForSeconds{0.5f}); }, 1.0f,
         "resumed@6"},
        {"seconds at half speed", [](Journal& j) { return WaitOnce(j, platform::WaitForSeconds{0.5f}); }, 0.5f,
         "resumed@11"},
        {"seconds at time scale 0", [](Journal& j) { return WaitOnce(j, platform::WaitForSeconds{0.5f}); }, 0.0f,
         ""},
        {"zero seconds: next frame", [](Journal& j) { return WaitOnce(j, platform::WaitForSeconds{0}); }, 1.0f,
         "resumed@2"},
        {"realtime ignores the time scale",
         [](Journal& j) { return WaitOnce(j, platform::WaitForSecondsRealtime{0.5f}); }, 0.0f, "resumed@6"},
        {"next frame", [](Journal& j) { return WaitOnce(j, platform::NextFrame{}); }, 0.0f, "resumed@2"},
        {"end of frame", [](Journal& j) { return WaitOnce(j, platform::WaitForEndOfFrame{}); }, 1.0f, "resumed@2"},
    };
    for (const auto& [name, make, scale, expected] : cases) {
        SCOPED_TRACE(name);
        j.clear();
        platform::Time::setTimeScale(scale);
        owner->StartCoroutine(make(j));
        host::Engine::runFrames(20, 0.1f);
        Lines want{"begin@1"};
        if (*expected.c_str()) want.push_back(expected);
        EXPECT_EQ(j.with("@"), want);
        // The reset starts the frame count over, so that the next case begins at @1 again. It also
        // takes the owner away, which is why obj and owner are made anew.
        host::Engine::reset();
        obj = GameObject::Create("Owner");
        owner = obj->AddComponent<Probe>(j, "owner");
        host::Engine::step();
    }
}

TEST_F(RoutineTest, WaitUntilChecksItsConditionEachFrame) {
    bool ready = false;
    int checks = 0;
    owner->StartCoroutine(WaitOnce(j, platform::WaitUntil{[&] {
        ++checks;
        return ready;
    }}));
    host::Engine::runFrames(3);
    // Checked in frames 2, 3 and 4, but not when the routine starts, which would make it 4 checks.
    EXPECT_EQ(checks, 3);
    ready = true;
    host::Engine::step();
    EXPECT_EQ(j.with("@"), (Lines{"begin@1", "resumed@5"}));
}

TEST_F(RoutineTest, RoutineResumesAfterUpdatesAndEndOfFrameAfterLateUpdates) {
    auto r = [](Journal& j) -> Routine {
        co_await platform::NextFrame{};
        j.add("routine");
        co_await platform::WaitForEndOfFrame{};
        j.add("end of frame");
    };
    owner->StartCoroutine(r(j));
    host::Engine::step();
    EXPECT_EQ(j.lines, (Lines{"owner.Update", "routine", "owner.LateUpdate", "end of frame"}));
}

TEST_F(RoutineTest, StopEndsARoutineThroughItsHandleOrTheComponent) {
    auto a = owner->StartCoroutine(Ticker(j, "a"));
    auto b = owner->StartCoroutine(Ticker(j, "b"));
    auto c = owner->StartCoroutine(Ticker(j, "c"));
    a.stop();
    owner->StopCoroutine(b);
    EXPECT_TRUE(a.finished());
    EXPECT_TRUE(b.finished());
    host::Engine::step();
    EXPECT_EQ(j.with("@"), (Lines{"a@1", "b@1", "c@1", "c@2"}));
    owner->StopAllCoroutines();
    EXPECT_TRUE(c.finished());
    host::Engine::step();
    EXPECT_EQ(j.with("@").size(), 4u);

    // A routine that finished on its own.
    auto done = owner->StartCoroutine(WaitOnce(j, platform::NextFrame{}));
    host::Engine::step();
    EXPECT_TRUE(done.finished());
}

TEST_F(RoutineTest, RoutineOnAnInactiveObjectIsRefused) {
    auto* child = GameObject::Create("Child", obj);
    auto* p = child->AddComponent<Probe>(j, "child");
    obj->SetActive(false);
    bool ran = false;
    auto body = [](bool& ran) -> Routine {
        ran = true;
        co_return;
    };
    // Calling body only makes the coroutine and runs none of it, which is why a refused start can
    // leave ran false.
    auto h = p->StartCoroutine(body(ran));
    EXPECT_FALSE(h.valid());
    // An invalid handle also reads as finished, so code that polls finished() does not hang on a
    // refused start.
    EXPECT_TRUE(h.finished());
    EXPECT_FALSE(ran);
    EXPECT_TRUE(host::LogCapture::contains("inactive"));
}

TEST_F(RoutineTest, DeactivationOrDestroyEndsRoutinesForGood) {
    auto* child = GameObject::Create("Child", obj);
    auto* p = child->AddComponent<Probe>(j, "child");
    auto* other = GameObject::Create("Other")->AddComponent<Probe>(j, "other");
    auto t1 = p->StartCoroutine(Ticker(j, "child"));
    auto t2 = other->StartCoroutine(Ticker(j, "other"));
    obj->SetActive(false);  // the parent: ends the child's routines
    EXPECT_TRUE(t1.finished());
    // Turning the object on again does not bring the routine back; it would take a new
    // StartCoroutine.
    obj->SetActive(true);
    host::Engine::step();
    EXPECT_EQ(j.with("child@"), (Lines{"child@1"}));

    GameObject::Destroy(other);
    EXPECT_TRUE(t2.finished());
    host::Engine::step();
    EXPECT_EQ(j.with("other@"), (Lines{"other@1", "other@2"}));
}

TEST_F(RoutineTest, DisablingTheComponentAloneKeepsItsRoutinesRunning) {
    owner->StartCoroutine(Ticker(j, "t"));
    // Routines depend on the object being active and not on the component's enabled flag, which
    // does stop its updates.
    owner->setEnabled(false);
    host::Engine::step();
    EXPECT_EQ(j.with("t@"), (Lines{"t@1", "t@2"}));
}

// Whatever each waits for, routines due in one frame resume in the order they
// were started; one stopped by an earlier one in that pass does not resume.
TEST_F(RoutineTest, RoutinesDueTogetherResumeInTheOrderTheyStarted) {
    bool flag = false;
    RoutineHandle victim;
    // A capturing coroutine: after the wait it reads j and victim through the closure, so once
    // must stay alive for as long as its routines can resume. The name and the wait are parameters
    // and are kept in the coroutine.
    auto once = [&](std::string name, auto wait) -> Routine {
        co_await std::move(wait);
        j.add(name);
        if (name == "a") victim.stop();
    };
    // All of these are due within the one 0.1 s step. Sorting by due time would put "stopped"
    // (0.01) before "a" (0.08), and the stop would then come too late.
    owner->StartCoroutine(once("a", platform::WaitForSeconds{0.08f}));
    owner->StartCoroutine(once("b", platform::NextFrame{}));
    victim = owner->StartCoroutine(once("stopped", platform::WaitForSeconds{0.01f}));
    owner->StartCoroutine(once("c", platform::WaitForSecondsRealtime{0.01f}));
    auto ready = [&flag] { return flag; };
    owner->StartCoroutine(once("d", platform::WaitUntil{ready}));
    owner->StartCoroutine(once("e", platform::WaitForSeconds{0.01f}));
    flag = true;
    host::Engine::step(0.1f);
    EXPECT_EQ(j.with("."), (Lines{"owner.Update", "owner.LateUpdate"}));
    EXPECT_EQ(j.lines.size(), 7u);
    EXPECT_EQ((Lines(j.lines.begin() + 1, j.lines.end() - 1)), (Lines{"a", "b", "c", "d", "e"}));
    EXPECT_TRUE(victim.finished());

    // Many long waits on other objects cost the frame nothing and end with their
    // owners alone.
    std::vector<Probe*> others;
    std::vector<RoutineHandle> handles;
    for (int i = 0; i < 50; ++i) {
        others.push_back(GameObject::Create("Other")->AddComponent<Probe>(j, "other"));
        handles.push_back(others.back()->StartCoroutine(once("late", platform::WaitForSeconds{1000})));
    }
    // Ends three of the 50 in three ways, by destroying, deactivating and stopping, which leaves
    // 47 to resume.
    GameObject::Destroy(&others[10]->gameObject());
    others[20]->gameObject().SetActive(false);
    others[30]->StopAllCoroutines();
    for (int i = 0; i < 50; ++i) EXPECT_EQ(handles[std::size_t(i)].finished(), i == 10 || i == 20 || i == 30) << i;
    j.clear();
    host::Engine::step(1000);
    EXPECT_EQ(j.with("late").size(), 47u);
}

TEST_F(RoutineTest, ExceptionEndsThatRoutineOnly) {
    auto bad = [](Journal& j) -> Routine {
        co_await platform::NextFrame{};
        throw std::runtime_error("routine failed");
    };
    auto h = owner->StartCoroutine(bad(j));
    auto t = owner->StartCoroutine(Ticker(j, "t"));
    // bad throws in frame 2. t was started after it and so resumes after it in the same pass, yet
    // still writes t@2.
    host::Engine::runFrames(2);
    EXPECT_TRUE(h.finished());
    EXPECT_FALSE(t.finished());
    EXPECT_EQ(j.with("t@"), (Lines{"t@1", "t@2", "t@3"}));
    EXPECT_EQ(host::LogCapture::count("routine failed"), 1u);

    // Failing before its first wait, and a failing condition.
    auto early = [](bool) -> Routine {
        throw std::runtime_error("failed at once");
        // Not reached, but it makes the lambda a coroutine. Without it the throw would leave the
        // call to early itself, before StartCoroutine was entered.
        co_return;
    };
    EXPECT_TRUE(owner->StartCoroutine(early(true)).finished());
    auto cond = owner->StartCoroutine(
        WaitOnce(j, platform::WaitUntil{[]() -> bool { throw std::runtime_error("bad condition"); }}));
    host::Engine::step();
    EXPECT_TRUE(cond.finished());
    EXPECT_TRUE(host::LogCapture::contains("failed at once"));
    EXPECT_TRUE(host::LogCapture::contains("bad condition"));
}

TEST_F(RoutineTest, RoutineMayEndItsOwnObject) {
    auto selfEnding = [](Probe* p, bool destroy) -> Routine {
        co_await platform::NextFrame{};
        if (destroy)
            GameObject::Destroy(&p->gameObject());
        else
            p->gameObject().SetActive(false);
        // A coroutine cannot be destroyed while it is running, so after ending its own object it
        // goes on to this wait and must be dropped here.
        co_await platform::NextFrame{};
        ADD_FAILURE() << "resumed after its object ended";
    };
    auto* a = GameObject::Create("A")->AddComponent<Probe>(j, "a");
    auto* b = GameObject::Create("B")->AddComponent<Probe>(j, "b");
    auto ha = a->StartCoroutine(selfEnding(a, true));
    auto hb = b->StartCoroutine(selfEnding(b, false));
    host::Engine::runFrames(3);
    EXPECT_TRUE(ha.finished());
    EXPECT_TRUE(hb.finished());
}

TEST_F(RoutineTest, RoutinesStartedFromARoutineRunAtOnce) {
    auto outer = [](Probe* p, Journal& j) -> Routine {
        co_await platform::NextFrame{};
        // The inner routine runs to its first wait inside this call, giving inner@2. The pass that
        // is resuming outer must not resume it again in the same frame.
        p->StartCoroutine(Ticker(j, "inner"));
        j.add("outer done");
    };
    owner->StartCoroutine(outer(owner, j));
    host::Engine::runFrames(2);
    EXPECT_EQ(j.with("@"), (Lines{"inner@2", "inner@3"}));
}

// --- Delayed calls ---

class InvokeTest : public RoutineTest {
protected:
    void SetUp() override {
        RoutineTest::SetUp();
        // Invoke finds its target by name, so each method is registered first. m points to a
        // string literal, so the captured pointer stays valid.
        for (const char* m : {"a", "b", "c"}) owner->registerMethod(m, [this, m] { j.add(std::string("call ") + m); });
    }
};

TEST_F(InvokeTest, CallsRunByDueTimeThenByOrderOfScheduling) {
    // With frames of 0.1 s the three calls at 0.05 are due in the first frame and b, at 0.15, in
    // the second. They run between Update and LateUpdate.
    owner->Invoke("b", 0.15f);
    owner->Invoke("c", 0.05f);
    owner->Invoke("a", 0.05f);
    owner->Invoke("c", 0.05f);  // several pending calls of one name
    EXPECT_TRUE(owner->IsInvoking("c"));
    host::Engine::runFrames(3, 0.1f);
    EXPECT_EQ(j.lines, (Lines{"owner.Update", "call c", "call a", "call c", "owner.LateUpdate", "owner.Update",
                              "call b", "owner.LateUpdate", "owner.Update", "owner.LateUpdate"}));
    EXPECT_FALSE(owner->IsInvoking("c"));
}

TEST_F(InvokeTest, ZeroDelayRunsAtTheNextFrameNeverInsideTheCall) {
    owner->registerMethod("again", [this] {
        j.add("again@" + std::to_string(platform::Time::frameCount()));
        // A delay below zero counts as zero. Asked for inside the running call, it still waits for
        // the next frame; otherwise this would repeat without end in one frame.
        owner->Invoke("again", -1);
    });
    owner->Invoke("again", 0);
    EXPECT_TRUE(j.lines.empty());
    host::Engine::runFrames(3);
    EXPECT_EQ(j.with("again"), (Lines{"again@2", "again@3", "again@4"}));
}

TEST_F(InvokeTest, CallsFollowScaledTime) {
    owner->Invoke("a", 0.5f);
    // Ten frames at scale 0 add nothing towards the 0.5 s; five frames of 0.1 s at scale 1 then
    // make it up.
    platform::Time::setTimeScale(0);
    host::Engine::runFrames(10, 0.1f);
    EXPECT_TRUE(j.with("call").empty());
    platform::Time::setTimeScale(1);
    host::Engine::runFrames(5, 0.1f);
    EXPECT_EQ(j.with("call"), (Lines{"call a"}));
}

TEST_F(InvokeTest, CallsRunWhileInactiveAndAreCancelledByDestroy) {
    owner->Invoke("a", 0.1f);
    obj->SetActive(false);
    host::Engine::runFrames(2, 0.1f);
    // There are no Update lines, as the object is inactive, yet the call still comes. A routine
    // would have ended here.
    EXPECT_EQ(j.lines, (Lines{"owner.OnDisable", "call a"}));

    owner->Invoke("b", 0.1f);
    GameObject::Destroy(obj);
    // Destroy drops pending calls at once and does not wait for the end of the frame.
    EXPECT_FALSE(owner->IsInvoking("b"));
    host::Engine::runFrames(2, 0.1f);
    EXPECT_TRUE(j.with("call b").empty());
}

TEST_F(InvokeTest, CancelAndUnknownNames) {
    owner->Invoke("a", 0.1f);
    owner->Invoke("b", 0.1f);
    owner->CancelInvoke("a");
    EXPECT_FALSE(owner->IsInvoking("a"));
    EXPECT_TRUE(owner->IsInvoking("b"));
    owner->Invoke("nope", 0.1f);
    EXPECT_TRUE(host::LogCapture::contains("nope"));
    EXPECT_FALSE(owner->IsInvoking("nope"));
    host::Engine::runFrames(2, 0.1f);
    EXPECT_EQ(j.with("call"), (Lines{"call b"}));

    // A call cancelled by an earlier call of the same frame does not run.
    owner->registerMethod("cancelB", [this] { owner->CancelInvoke("b"); });
    // All four calls are due in the same frame, and cancelB runs first as it was scheduled first.
    // b is dropped though already due, and c still runs.
    owner->Invoke("cancelB", 0.1f);
    owner->Invoke("b", 0.1f);
    owner->Invoke("c", 0.1f);
    owner->registerMethod("throws", [] { throw std::runtime_error("invoke failed"); });
    owner->Invoke("throws", 0.1f);
    j.clear();
    host::Engine::runFrames(2, 0.1f);
    EXPECT_EQ(j.with("call"), (Lines{"call c"}));
    EXPECT_TRUE(host::LogCapture::contains("invoke failed"));

    // Called once with nothing pending and once with two calls waiting; without a name it cancels
    // both.
    owner->CancelInvoke();
    owner->Invoke("a", 0.1f);
    owner->Invoke("b", 0.1f);
    owner->CancelInvoke();
    EXPECT_FALSE(owner->IsInvoking("a") || owner->IsInvoking("b"));
}

}  // namespace
