/*
 * Checks the queue that carries callbacks to the main thread: entries go in with an optional
 * delay, and the frames of a live AdsProcessCB component drain those that are due. Many callbacks
 * append a short text to ran_, so one string shows both what ran and in which order. The queue is
 * shared and does not belong to one component, so waiting entries survive the loss of the
 * component and are drained by its successor. Tests move time through the host engine, and a
 * component must have had a frame before Instance can be used.
 */
#include "foundation/AdsProcessCB.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "foundation/SdkUtil.h"
#include "host/Host.h"
#include "host/LogCapture.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "support/Fixture.h"

using davazi::sdk::AdsCBPro;
using davazi::sdk::AdsProcessCB;
using davazi::sdk::SdkUtil;

namespace {

class AdsProcessCBTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        executor_ = addExecutor();
        host::Engine::step();  // creates the component: it registers itself
        ASSERT_TRUE(AdsProcessCB::Exists());
    }
    // Does not run a frame itself: the caller has to step before the new component is registered.
    static platform::GameObject* addExecutor() {
        auto* obj = platform::GameObject::Create(AdsProcessCB::kObjectName);
        obj->AddComponent<AdsProcessCB>();
        return obj;
    }
    // The text is captured by value because the entry runs long after the argument is gone. The
    // fixture is captured by pointer, so these entries are meant to run within the test that
    // queued them.
    std::function<void()> append(const std::string& s) {
        return [this, s] { ran_ += s; };
    }
    // Kept so that a test can destroy the first component and leave the queue without one.
    platform::GameObject* executor_ = nullptr;
    std::string ran_;
};

TEST_F(AdsProcessCBTest, DueEntriesRunInQueueOrderAndADelayedOneWaitsForItsTime) {
    const std::int64_t queuedAt = SdkUtil::CurrentTimeMilis();
    std::int64_t bRanAt = 0;
    AdsProcessCB::Instance().Enqueue(append("a"));
    AdsProcessCB::Instance().Enqueue([&] { ran_ += "b"; bRanAt = SdkUtil::CurrentTimeMilis(); }, 1.0f);
    AdsProcessCB::Instance().Enqueue(append("c"));

    host::Engine::step();
    // The delayed entry in the middle does not block the one behind it: c runs in this drain and b
    // stays as the single pending entry.
    EXPECT_EQ(ran_, "ac");
    EXPECT_EQ(AdsProcessCB::pendingCount(), 1u);

    ASSERT_TRUE(host::Engine::runUntil([&] { return bRanAt != 0; }, 3.0));
    EXPECT_EQ(ran_, "acb");
    EXPECT_GE(bRanAt - queuedAt, 1000);
    EXPECT_LE(bRanAt - queuedAt, 1000 + 17);  // at most one frame late
}

TEST_F(AdsProcessCBTest, ALaterShorterDelayRunsFirst) {
    std::int64_t t2 = 0, t1 = 0;
    AdsProcessCB::Instance().Enqueue([&] { t2 = SdkUtil::CurrentTimeMilis(); }, 2.0f);
    AdsProcessCB::Instance().Enqueue([&] { t1 = SdkUtil::CurrentTimeMilis(); }, 1.0f);
    // Waiting for the longer delay means the shorter one must have run by then. Due at 1000 and
    // 2000 ms, the two lie 1000 ms apart, give or take a frame of about 17 ms.
    ASSERT_TRUE(host::Engine::runUntil([&] { return t2 != 0; }, 3.0));
    ASSERT_NE(t1, 0);
    EXPECT_NEAR(double(t2 - t1), 1000.0, 17.0);
}

TEST_F(AdsProcessCBTest, WorkQueuedByACallbackIsExaminedInTheSameDrain) {
    AdsProcessCB::Instance().Enqueue([this] {
        ran_ += "a";
        AdsProcessCB::Instance().Enqueue(append("d"));        // due: same drain, at the end
        AdsProcessCB::Instance().Enqueue(append("e"), 0.5f);  // not due yet
    });
    AdsProcessCB::Instance().Enqueue(append("b"));
    host::Engine::step();
    // b was already in the queue when a added d, so d comes after it.
    EXPECT_EQ(ran_, "abd");
    host::Engine::runFor(0.6);
    EXPECT_EQ(ran_, "abde");
}

TEST_F(AdsProcessCBTest, AFailingCallbackEndsTheDrainAndTheRestRunsNextFrame) {
    int failures = 0;
    AdsProcessCB::Instance().Enqueue(append("a"));
    AdsProcessCB::Instance().Enqueue([&] {
        ++failures;
        throw std::runtime_error("callback exploded");
    });
    AdsProcessCB::Instance().Enqueue(append("c"));

    host::Engine::step();
    // The failing entry has left the queue and only c is still pending; nothing behind a failure
    // runs in the same frame.
    EXPECT_EQ(ran_, "a");
    EXPECT_EQ(failures, 1);
    EXPECT_TRUE(host::LogCapture::contains("callback exploded"));  // reported by the frame loop
    EXPECT_EQ(AdsProcessCB::pendingCount(), 1u);

    host::Engine::step();
    EXPECT_EQ(ran_, "ac");
    EXPECT_EQ(failures, 1);  // removed before it ran: never again

    // A frame with an empty queue comes first. If the failure had left the lock held, this step or
    // the Enqueue after it would hang.
    host::Engine::step();
    AdsProcessCB::Instance().Enqueue(append("x"));  // the queue is not left locked
    host::Engine::step();
    EXPECT_EQ(ran_, "acx");
}

TEST_F(AdsProcessCBTest, DelaysAreTruncatedToWholeMilliseconds) {
    struct Case {
        float seconds;
        std::int64_t ms;
    };
    // Seconds times 1000, cut towards zero: 0.0015 s is 1.5 ms and becomes 1. NaN becomes 0, and
    // values beyond the 64-bit range end at its limits, since converting them directly would be
    // undefined in C++.
    const Case cases[] = {
        {0.0001f, 0}, {0.0015f, 1}, {2.0f, 2000}, {-1.0f, -1000}, {std::nanf(""), 0},
        {1e30f, std::numeric_limits<std::int64_t>::max()}, {-1e30f, std::numeric_limits<std::int64_t>::min()},
    };
    for (const auto& c : cases) EXPECT_EQ(AdsCBPro({}, c.seconds).timeDelay, c.ms) << c.seconds;
    // The moment of queueing is taken from the monotonic clock when the entry is built; due times
    // count from it.
    EXPECT_EQ(AdsCBPro({}, 1.0f).tAddCb, platform::Time::monotonicMillis());
}

TEST_F(AdsProcessCBTest, SubMillisecondAndNegativeDelaysAreDueAtOnceEvenWhenTheClockStandsStill) {
    AdsProcessCB::Instance().Enqueue(append("x"), 0.0001f);
    AdsProcessCB::Instance().Enqueue(append("n"), -3.0f);
    AdsProcessCB::Instance().Enqueue(append("y"), 0.002f);
    AdsProcessCB::Instance().Enqueue(nullptr);  // an empty callback is dropped when due
    // No time passes in this frame. The delays of 0 and -3000 ms are already over, while 2 ms is
    // not, so y is the one entry left.
    host::Engine::step(0.0f);
    EXPECT_EQ(ran_, "xn");
    EXPECT_EQ(AdsProcessCB::pendingCount(), 1u);
}

TEST_F(AdsProcessCBTest, EntriesThatFellDueInTheBackgroundRunInQueueOrderAtResume) {
    AdsProcessCB::Instance().Enqueue(append("5s"), 5.0f);
    AdsProcessCB::Instance().Enqueue(append("2s"), 2.0f);
    // Ten seconds pass without a drain, so both entries are overdue at the next frame. They then
    // run in the order they were queued, not by due time: 5s before 2s.
    host::Engine::background(10);
    EXPECT_EQ(ran_, "");
    host::Engine::step();
    EXPECT_EQ(ran_, "5s2s");
}

TEST_F(AdsProcessCBTest, InstanceFailsWithoutALiveComponentAndQueuedWorkWaitsForTheNextOne) {
    // Queued while a component lives, which is what lets the entry outlast it. Its 0.1 s runs out
    // during the half second without a component.
    AdsProcessCB::Instance().Enqueue(append("kept"), 0.1f);
    platform::GameObject::Destroy(executor_);
    EXPECT_FALSE(AdsProcessCB::Exists());  // marked: absent at once
    try {
        AdsProcessCB::Instance();
        ADD_FAILURE() << "Instance() answered without a live component";
    } catch (const std::runtime_error& e) {
        // The text is spelled out here rather than taken from kMissingMessage, so a change to the
        // constant makes this test fail.
        EXPECT_STREQ(e.what(),
                     "AdsProcessCB could not find the AdsProcessCB object. Please ensure you have added the "
                     "MainThreadExecutor Prefab to your scene.");
    }
    host::Engine::runFor(0.5);
    EXPECT_EQ(ran_, "");
    EXPECT_THROW(AdsProcessCB::Instance(), std::runtime_error);

    addExecutor();
    // This step registers the new component; by the end of the next one the overdue entry has run.
    host::Engine::step();
    EXPECT_TRUE(AdsProcessCB::Exists());
    host::Engine::step();
    EXPECT_EQ(ran_, "kept");
}

TEST_F(AdsProcessCBTest, ALaterComponentDoesNotReplaceTheFirst) {
    AdsProcessCB* first = &AdsProcessCB::Instance();
    addExecutor();
    host::Engine::step();
    EXPECT_EQ(&AdsProcessCB::Instance(), first);
    AdsProcessCB::Instance().Enqueue(append("once"));
    host::Engine::runFrames(3);
    EXPECT_EQ(ran_, "once");  // both drain the one queue, each entry runs once
}

TEST_F(AdsProcessCBTest, TheForeignThreadEntryQueuesWhileAComponentLives) {
    AdsProcessCB::EnqueueFromAnyThread(append("a"));
    // The delay works as it does with Enqueue: 0.2 s is not over at the first frame but is within
    // the following 0.3 s.
    AdsProcessCB::EnqueueFromAnyThread(append("b"), 0.2f);
    host::Engine::step();
    EXPECT_EQ(ran_, "a");
    host::Engine::runFor(0.3);
    EXPECT_EQ(ran_, "ab");
}

TEST_F(AdsProcessCBTest, DelaysHoldWhenTheUserSetsTheClockBackOrForward) {
    // Due times are on the monotonic clock: the wall clock moving either way
    // neither stalls a delayed entry nor runs it early.
    const std::int64_t wall = SdkUtil::CurrentTimeMilis();
    AdsProcessCB::Instance().Enqueue(append("back"), 2.0f);
    // One hour back. A due time kept on the wall clock would now be an hour away; instead the
    // entry waits at 1.9 s and has run by 2.1 s.
    host::Clock::setUtcMillis(wall - 3600 * 1000);
    host::Engine::runFor(1.9);
    EXPECT_EQ(ran_, "");
    host::Engine::runFor(0.2);
    EXPECT_EQ(ran_, "back");

    AdsProcessCB::Instance().Enqueue(append("fwd"), 2.0f);
    // One day forward, far past a 2 s delay if that were measured on the wall clock. After 1.0 s
    // the entry must still be waiting.
    host::Clock::advanceWallClock(86400 * 1000);
    host::Engine::runFor(1.0);
    EXPECT_EQ(ran_, "back");
    host::Engine::runFor(1.1);
    EXPECT_EQ(ran_, "backfwd");
}

TEST_F(AdsProcessCBTest, AFailureLeavesTheRestOfItsBatchInPlaceAmongEntriesNotYetDue) {
    // x and y are not due when a fails; c and d, taken out with a, go back to
    // their places, so once everything is due the order is the queue's.
    AdsProcessCB::Instance().Enqueue(append("x"), 0.5f);
    AdsProcessCB::Instance().Enqueue([] { throw std::runtime_error("a failed"); });
    AdsProcessCB::Instance().Enqueue(append("c"));
    AdsProcessCB::Instance().Enqueue(append("y"), 0.5f);
    AdsProcessCB::Instance().Enqueue(append("d"));
    // At 490 ms x and y are 10 ms short of due. The failing entry is gone, which leaves x, c, y
    // and d.
    host::Engine::step(0.49f);
    EXPECT_EQ(ran_, "");
    EXPECT_EQ(AdsProcessCB::pendingCount(), 4u);
    host::Engine::step(0.02f);
    // Putting c and d back at the front would give cdxy, and at the end xycd.
    EXPECT_EQ(ran_, "xcyd");
}

TEST_F(AdsProcessCBTest, AFullQueueDropsNewEntriesAndLogsTheFloodInAFewLines) {
    int ran = 0;
    for (std::size_t i = 0; i < AdsProcessCB::kMaxQueued; ++i) AdsProcessCB::Instance().Enqueue([&] { ++ran; });
    // A dropped entry would add a million if it ever ran, so a single one could not hide in the
    // count of the others.
    for (int i = 0; i < 500; ++i) AdsProcessCB::EnqueueFromAnyThread([&] { ran += 1000000; });
    EXPECT_EQ(AdsProcessCB::pendingCount(), AdsProcessCB::kMaxQueued);
    EXPECT_EQ(AdsProcessCB::droppedCount(), 500u);
    // The first drop writes a line at once and the other 499 are only counted. Their total follows
    // in a second line, which keeps a flood from filling the log.
    EXPECT_EQ(host::LogCapture::count("AdsProcessCB: the queue is full"), 1u);

    host::Engine::step();  // the queued entries all run, the dropped ones never
    EXPECT_EQ(ran, int(AdsProcessCB::kMaxQueued));
    AdsProcessCB::Instance().Enqueue([&] { ++ran; });  // room again
    host::Engine::runFor(1.1);  // the count of the rest is written once the interval passed
    EXPECT_EQ(ran, int(AdsProcessCB::kMaxQueued) + 1);
    EXPECT_TRUE(host::LogCapture::contains("499 entries were dropped"));
    EXPECT_EQ(host::LogCapture::count("AdsProcessCB: the queue is full"), 2u);
}

// Uses the base fixture directly, so no component exists when a test begins.
class AdsProcessCBWithoutExecutorTest : public EngineTest {};

TEST_F(AdsProcessCBWithoutExecutorTest, InstanceFailsWithTheSetUpMessage) {
    EXPECT_FALSE(AdsProcessCB::Exists());
    try {
        AdsProcessCB::Instance();
        ADD_FAILURE() << "Instance() answered without a component";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), AdsProcessCB::kMissingMessage);
    }
}

TEST_F(AdsProcessCBWithoutExecutorTest, TheForeignThreadEntryLogsAndDropsWithoutAComponent) {
    bool ran = false;
    AdsProcessCB::EnqueueFromAnyThread([&] { ran = true; });
    EXPECT_EQ(host::LogCapture::count(AdsProcessCB::kMissingMessage), 1u);
    // The entry is dropped at the call, not kept for later, so the component added next finds
    // nothing to run. This differs from work queued while a component was alive, which waits for a
    // successor.
    EXPECT_EQ(AdsProcessCB::pendingCount(), 0u);

    platform::GameObject::Create(AdsProcessCB::kObjectName)->AddComponent<AdsProcessCB>();
    host::Engine::runFrames(3);
    EXPECT_FALSE(ran);
}

}  // namespace
