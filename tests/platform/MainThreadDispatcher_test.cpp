/*
 * Checks the queue through which work is handed to the engine's frame loop: when it drains, in
 * what order, and what happens to failing or excess work. Tests enqueue actions or routine
 * factories, step the engine by hand and read a journal that probes and actions both write to, so
 * its order shows where in the frame the drain falls. The fixture has already run frame 1, so work
 * queued in a fixture test first runs in frame 2.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "host/Host.h"
#include "host/LogCapture.h"
#include "platform/MainThreadDispatcher.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "support/Fixture.h"

namespace {

using platform::GameObject;
using platform::MainThreadDispatcher;
using testsupport::Journal;
using testsupport::Probe;
using Lines = std::vector<std::string>;

class DispatcherTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject::Create(MainThreadDispatcher::kObjectName)->AddComponent<MainThreadDispatcher>();
        GameObject::Create("Probe")->AddComponent<Probe>(j, "p");
        // The dispatcher registers when the first frame creates it, so Instance() needs this step.
        // The clear then drops what the probe wrote in that frame.
        host::Engine::step();
        j.clear();
    }
    Journal j;
};

// Uses no fixture, so it resets the engine first and shuts it down itself at the end.
TEST(DispatcherInstance, ThrowsWithoutOneInTheScene) {
    host::Engine::reset();
    EXPECT_THROW(MainThreadDispatcher::Instance(), std::runtime_error);
    auto* obj = GameObject::Create(MainThreadDispatcher::kObjectName);
    auto* d = obj->AddComponent<MainThreadDispatcher>();
    EXPECT_FALSE(MainThreadDispatcher::Exists());  // registered when created at the first frame
    host::Engine::step();
    EXPECT_EQ(&MainThreadDispatcher::Instance(), d);

    GameObject::Destroy(obj);
    host::Engine::step();
    EXPECT_FALSE(MainThreadDispatcher::Exists());
    EXPECT_THROW(MainThreadDispatcher::Instance(), std::runtime_error);

    // A reset drops the instance with the scene.
    GameObject::Create(MainThreadDispatcher::kObjectName)->AddComponent<MainThreadDispatcher>();
    host::Engine::step();
    host::Engine::reset();
    EXPECT_FALSE(MainThreadDispatcher::Exists());
    host::Engine::shutdown();
}

TEST_F(DispatcherTest, DrainsInOrderAfterEndOfFrameWaits) {
    auto& d = MainThreadDispatcher::Instance();
    for (int i = 0; i < 3; ++i) d.Enqueue([this, i] { j.add("action " + std::to_string(i)); });
    auto* p = GameObject::Find("Probe")->GetComponent<Probe>();
    // The lambda is a temporary, gone before the first resume. The journal therefore comes in as a
    // parameter, which the coroutine keeps, and not as a capture, which would be read through the
    // dead closure.
    p->StartCoroutine([](Journal& j) -> platform::Routine {
        co_await platform::WaitForEndOfFrame{};
        j.add("end of frame");
    }(j));
    EXPECT_EQ(d.pending(), 3u);
    host::Engine::step();
    EXPECT_EQ(j.lines, (Lines{"p.Update", "p.LateUpdate", "end of frame", "action 0", "action 1", "action 2"}));
    EXPECT_EQ(d.pending(), 0u);
}

TEST_F(DispatcherTest, WorkPostedDuringADrainRunsAtTheNextFrame) {
    auto& d = MainThreadDispatcher::Instance();
    d.Enqueue([&] {
        j.add("first@" + std::to_string(platform::Time::frameCount()));
        // A drain that also took new work would give second@2 here, and an action that keeps
        // posting itself would hold the frame forever.
        d.Enqueue([&] { j.add("second@" + std::to_string(platform::Time::frameCount())); });
    });
    host::Engine::runFrames(2);
    EXPECT_EQ(j.with("@"), (Lines{"first@2", "second@3"}));
}

TEST_F(DispatcherTest, FailingActionIsLoggedAndTheDrainGoesOn) {
    auto& d = MainThreadDispatcher::Instance();
    d.Enqueue([] { throw std::runtime_error("action failed"); });
    d.Enqueue([&] { j.add("after"); });
    // Both actions are in the same drain, so "after" shows that the exception is caught for each
    // action and not around the whole queue.
    host::Engine::step();
    EXPECT_NE(j.indexOf("after"), -1);
    EXPECT_EQ(host::LogCapture::count("action failed"), 1u);
}

TEST_F(DispatcherTest, QueuedRoutineStartsOnTheDispatcherAtDrainTime) {
    auto& d = MainThreadDispatcher::Instance();
    // The body reads this through its closure again after the wait, so the callable has to outlive
    // the coroutine. A bare lambda returning a Routine would also convert to
    // std::function<void()>, hence the explicit type.
    d.Enqueue(std::function<platform::Routine()>([this]() -> platform::Routine {
        j.add("routine@" + std::to_string(platform::Time::frameCount()));
        co_await platform::NextFrame{};
        j.add("routine@" + std::to_string(platform::Time::frameCount()));
    }));
    EXPECT_TRUE(j.lines.empty());
    host::Engine::runFrames(2);
    EXPECT_EQ(j.with("routine@"), (Lines{"routine@2", "routine@3"}));

    // The routine belongs to the dispatcher's object: deactivating it ends it.
    d.Enqueue(std::function<platform::Routine()>([this]() -> platform::Routine {
        for (;;) {
            j.add("loop");
            co_await platform::NextFrame{};
        }
    }));
    host::Engine::step();
    GameObject::Find(MainThreadDispatcher::kObjectName)->SetActive(false);
    host::Engine::runFrames(2);
    // The one line comes from the drain in frame 4; the two frames after the deactivation add
    // none.
    EXPECT_EQ(j.with("loop").size(), 1u);
}

// The action queue and the inbox of object messages at their caps: work beyond
// the cap is refused and counted, what was queued runs, and a flood writes one
// line at once and one summary later, not a line per drop.
TEST_F(DispatcherTest, TheActionQueueAndTheInboxRefuseWorkBeyondTheirCaps) {
    int actions = 0, messages = 0;
    auto* receiver = GameObject::Create("Receiver")->AddComponent<platform::Component>();
    receiver->registerMessage("Item", [&](const std::string&) { ++messages; });
    host::Engine::step();

    auto& d = MainThreadDispatcher::Instance();
    // The log texts below put both caps at 10000, so 10300 actions leave 300 refused and 10200
    // messages leave 200.
    for (std::size_t i = 0; i < MainThreadDispatcher::kMaxQueued + 300; ++i) d.Enqueue([&] { ++actions; });
    for (std::size_t i = 0; i < host::Inbox::kMaxMessages + 200; ++i)
        platform::SendMessageToObject("Receiver", "Item", "x");
    EXPECT_EQ(d.pending(), MainThreadDispatcher::kMaxQueued);
    EXPECT_EQ(MainThreadDispatcher::dropped(), 300u);
    EXPECT_EQ(host::Inbox::dropped(), 200u);
    EXPECT_EQ(host::LogCapture::count("MainThreadDispatcher: the queue is full"), 1u);
    EXPECT_EQ(host::LogCapture::count("SendMessage inbox: the queue is full"), 1u);

    host::Engine::step();
    EXPECT_EQ(actions, int(MainThreadDispatcher::kMaxQueued));
    EXPECT_EQ(messages, int(host::Inbox::kMaxMessages));
    host::Engine::runFor(1.1);  // the rest of each flood is summed up once
    // The first drop had its own line, so the summary counts the other 299 of 300, and 199 of 200
    // for the inbox.
    EXPECT_TRUE(host::LogCapture::contains("MainThreadDispatcher: the queue is full (10000 entries); 299 entries"));
    EXPECT_TRUE(host::LogCapture::contains("SendMessage inbox: the queue is full (10000 entries); 199 entries"));

    d.Enqueue([&] { ++actions; });  // room again
    host::Engine::step();
    EXPECT_EQ(actions, int(MainThreadDispatcher::kMaxQueued) + 1);
    // The drop counts are read through the class and not an object, so without clearing here they
    // would carry over into the next scene.
    host::Engine::reset();
    EXPECT_EQ(MainThreadDispatcher::dropped(), 0u);
    EXPECT_EQ(host::Inbox::dropped(), 0u);
}

}  // namespace
