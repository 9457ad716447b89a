#pragma once
// Foreign threads: the simulated Java side and the vendor stand-ins run their
// callbacks here, on real worker threads, at scheduled simulated times. The
// frame loop releases due work at the start of each frame and waits until the
// executor is idle, so runs repeat exactly while the threads stay real.
#include <cstddef>
#include <cstdint>
#include <functional>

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

}  // namespace host
