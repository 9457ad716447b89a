#pragma once
// Foreign threads: the simulated Java side and the vendor stand-ins run their
// callbacks here, on real worker threads, at scheduled simulated times. The
// frame loop releases due work at the start of each frame and waits until the
// executor is idle, so runs repeat exactly while the threads stay real.
#include <cstdint>
#include <functional>

namespace host {

struct Executor {
    // Runs `fn` on a worker thread once the UTC clock reached now + delayMs.
    // Callable from any thread. Exceptions leaving `fn` are caught and logged.
    static void post(std::int64_t delayMs, std::function<void()> fn);
    // Releases every task due at `utcMillis` and waits until all of them ran
    // (including tasks they post that are due too).
    static void runDue(std::int64_t utcMillis);
    // Drops pending tasks and waits for running ones (before a reset).
    static void join();
    static std::size_t pending();
};

}  // namespace host
