#pragma once
// Foreign threads: the simulated Java side and the vendor stand-ins run their
// callbacks here, on real worker threads, at scheduled simulated times. The
// frame loop releases due work at the start of each frame and waits until the
// executor is idle, so runs repeat exactly while the threads stay real.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace host {

struct Executor {
    // Runs `fn` on a worker thread once the UTC clock reached now + delayMs (a delay
    // of 0 or less is due at once and runs at the next runDue). Tasks run one at a
    // time, by due time, then in posting order. Callable from any thread, tasks
    // included. Exceptions leaving `fn` are caught and logged.
    static void post(std::int64_t delayMs, std::function<void()> fn);
    // Releases every task due at `utcMillis` and waits until all of them ran
    // (including tasks they post that are due too).
    static void runDue(std::int64_t utcMillis);
    // Drops pending tasks and waits for the running one (before a reset). The
    // executor stays usable afterwards.
    static void join();
    // Tasks posted and not yet started.
    static std::size_t pending();
    // Times the worker was woken to run released work (a frame with nothing due
    // wakes it not at all).
    static std::uint64_t wakeups();
};

// A worker thread of the port for work that must not hold up a frame, such as
// writing a file. It runs one job at a time, in the order handed over, as soon
// as it can (real time, not the simulated clock). A job handed over while an
// earlier one still waits replaces it: the newest wins; the running job always
// finishes. Callable from the main thread; exceptions leaving a job are caught
// and logged. The thread starts with the first job; destruction runs the job
// still waiting, then stops.
class LatestJobWorker {
public:
    LatestJobWorker();
    ~LatestJobWorker();
    LatestJobWorker(const LatestJobWorker&) = delete;
    LatestJobWorker& operator=(const LatestJobWorker&) = delete;

    void hand(std::function<void()> job);
    // Waits until no job waits or runs.
    void waitIdle();
    // Drops the waiting job, if any, and waits for the running one; true when a
    // job was dropped.
    bool dropWaitingAndWait();
    // While held, the thread starts no new job (the running one finishes). Tests
    // use it to see that nothing waits on the job and that waiting jobs coalesce;
    // waitIdle with a job waiting under a hold would never return.
    void hold(bool held);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace host
