// The foreign-thread executor: real worker threads released at simulated times.
#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "host/Executor.h"
#include "host/Host.h"
#include "host/LogCapture.h"
#include "platform/Time.h"
#include "support/Fixture.h"

namespace {

// What the tasks saw, written on the worker and read on the main thread.
struct Trace {
    // Guards all three vectors, so index i in each of them describes the same task. The tests
    // index threads and clock without it, which relies on runDue or runFor having returned after
    // the task finished.
    std::mutex m;
    std::vector<std::string> labels;
    std::vector<std::thread::id> threads;
    std::vector<std::int64_t> clock;

    void add(std::string label) {
        std::lock_guard<std::mutex> g(m);
        labels.push_back(std::move(label));
        threads.push_back(std::this_thread::get_id());
        clock.push_back(platform::Time::utcMillis());
    }
    // Returns a copy taken under the lock, so the caller can compare it with the lock already
    // released.
    std::vector<std::string> seen() {
        std::lock_guard<std::mutex> g(m);
        return labels;
    }
};

class ExecutorTest : public EngineTest {
protected:
    // The posted tasks capture the fixture and write to its trace. Joining first drops what is
    // still queued, so no task can run once the trace is destroyed.
    void TearDown() override {
        host::Executor::join();
        EngineTest::TearDown();
    }
    Trace trace;
};

TEST_F(ExecutorTest, TaskRunsOnWorkerOnlyOnceItsTimeIsReleased) {
    const std::int64_t start = platform::Time::utcMillis();
    host::Executor::post(100, [this] { trace.add("a"); });
    EXPECT_EQ(host::Executor::pending(), 1u);

    // The delay counts from the simulated time of the post: due at start + 100, so a release up to
    // start + 99 must leave it queued.
    host::Executor::runDue(start + 99);
    EXPECT_TRUE(trace.seen().empty());

    // runDue returns only after the due task finished: no waiting needed here.
    host::Executor::runDue(start + 100);
    // Fatal on mismatch, because the next line indexes threads[0].
    ASSERT_EQ(trace.seen(), std::vector<std::string>{"a"});
    EXPECT_NE(trace.threads[0], std::this_thread::get_id());
    EXPECT_EQ(host::Executor::pending(), 0u);
}

TEST_F(ExecutorTest, DueTasksRunByDueTimeThenPostingOrder) {
    const std::int64_t start = platform::Time::utcMillis();
    host::Executor::post(30, [this] { trace.add("30"); });
    host::Executor::post(10, [this] { trace.add("10a"); });
    host::Executor::post(20, [this] { trace.add("20"); });
    host::Executor::post(10, [this] { trace.add("10b"); });
    host::Executor::post(0, [this] { trace.add("0"); });
    host::Executor::post(-5, [this] { trace.add("-5"); });  // due at once, like 0

    // The limit is inclusive: the task due at exactly start + 20 runs, the one at start + 30 stays
    // queued.
    host::Executor::runDue(start + 20);
    // A negative delay is clamped to zero. Sorted by its raw value, "-5" would come before "0";
    // clamped, the two tie and posting order decides.
    EXPECT_EQ(trace.seen(), (std::vector<std::string>{"0", "-5", "10a", "10b", "20"}));
    host::Executor::runDue(start + 30);
    EXPECT_EQ(trace.seen().back(), "30");
}

TEST_F(ExecutorTest, TasksPostedByTasksRunInTheSameReleaseWhenDue) {
    const std::int64_t start = platform::Time::utcMillis();
    host::Executor::post(0, [this] {
        trace.add("outer");
        // Posted from the worker while runDue is still waiting on the main thread, so post must
        // not need a lock that is held while a task runs.
        host::Executor::post(0, [this] {
            trace.add("inner");
            host::Executor::post(0, [this] { trace.add("innermost"); });
        });
        host::Executor::post(50, [this] { trace.add("later"); });
    });

    host::Executor::runDue(start);
    EXPECT_EQ(trace.seen(), (std::vector<std::string>{"outer", "inner", "innermost"}));
    // What is left is "later", due at start + 50.
    EXPECT_EQ(host::Executor::pending(), 1u);
    host::Executor::runDue(start + 50);
    EXPECT_EQ(trace.seen().back(), "later");
}

TEST_F(ExecutorTest, JoinDropsPendingWorkAndLeavesTheExecutorUsable) {
    const std::int64_t start = platform::Time::utcMillis();
    host::Executor::post(10, [this] { trace.add("dropped"); });
    // Already due, but no runDue has released it yet, so join discards it as well.
    host::Executor::post(0, [this] { trace.add("dropped too"); });
    host::Executor::join();
    EXPECT_EQ(host::Executor::pending(), 0u);
    // Far past both due times, so an empty trace means the tasks are gone and not just late.
    host::Executor::runDue(start + 1000);
    EXPECT_TRUE(trace.seen().empty());

    host::Executor::post(0, [this] { trace.add("after join"); });
    host::Executor::runDue(start + 1000);
    EXPECT_EQ(trace.seen(), std::vector<std::string>{"after join"});
}

TEST_F(ExecutorTest, AnExceptionIsLoggedAndTheNextTaskStillRuns) {
    const std::int64_t start = platform::Time::utcMillis();
    host::Executor::post(0, [] { throw std::runtime_error("task exploded"); });
    // An int is not a std::exception and has no what(), so the worker needs a catch-all and logs a
    // fixed text instead.
    host::Executor::post(0, [] { throw 42; });
    host::Executor::post(0, [this] { trace.add("survivor"); });

    // An exception that left the thread's function would end the process through std::terminate,
    // so each task has to be caught separately for the third to run.
    host::Executor::runDue(start);
    EXPECT_EQ(trace.seen(), std::vector<std::string>{"survivor"});
    EXPECT_TRUE(host::LogCapture::contains("task exploded"));
    EXPECT_TRUE(host::LogCapture::contains("unknown exception"));
}

TEST_F(ExecutorTest, FramesReleaseTasksAtTheirSimulatedTime) {
    const std::int64_t start = platform::Time::utcMillis();
    host::Executor::post(200, [this] { trace.add("due"); });

    // 150 ms is short of the 200 ms delay; the next run takes the total to 250 ms.
    host::Engine::runFor(0.15);
    EXPECT_TRUE(trace.seen().empty());
    host::Engine::runFor(0.1);
    ASSERT_EQ(trace.seen(), std::vector<std::string>{"due"});
    // The task reads the clock itself, so this window shows it ran in the frame that reached its
    // time, not at the end of the run.
    EXPECT_GE(trace.clock[0], start + 200);
    EXPECT_LT(trace.clock[0], start + 250);
    EXPECT_NE(trace.threads[0], std::this_thread::get_id());
}

TEST_F(ExecutorTest, FramesWithNothingDueLeaveTheWorkerAsleep) {
    host::Executor::post(0, [this] { trace.add("start"); });  // starts the worker
    // Lets the first task finish before the baseline is read, so its own wakeup is not counted
    // below.
    host::Engine::step();
    const std::uint64_t woken = host::Executor::wakeups();
    host::Executor::post(1000, [this] { trace.add("later"); });
    host::Engine::runFor(0.9);
    EXPECT_EQ(host::Executor::wakeups(), woken) << "the worker was woken with nothing due";
    EXPECT_EQ(trace.seen(), std::vector<std::string>{"start"});
    // 0.9 s plus 0.2 s passes the 1000 ms mark: one wakeup for the one due task, however many
    // frames ran.
    host::Engine::runFor(0.2);
    EXPECT_EQ(trace.seen(), (std::vector<std::string>{"start", "later"}));
    EXPECT_EQ(host::Executor::wakeups(), woken + 1);
}

}  // namespace
