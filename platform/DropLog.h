#pragma once
// The log of a bounded queue that refuses work when full. A flood of drops
// writes a handful of lines, not one per drop: the first drop is written at
// once, later ones are counted and written as one line at most once per
// `intervalMs` of the monotonic clock (at the next drop or flush after it).
// Any thread.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace platform {

class DropLog {
public:
    // `what` names the queue in the log lines ("AdsProcessCB", ...).
    DropLog(std::string what, std::size_t capacity, std::int64_t intervalMs = 1000);

    // One entry was refused. Never throws.
    void dropped() noexcept;
    // Writes the drops not written yet once the interval has passed; cheap when
    // there are none (call it where the queue is drained).
    void flush() noexcept {
        if (unreported_.load(std::memory_order_relaxed) != 0) flushSlow();
    }
    // Drops since the last reset, written or not.
    std::uint64_t total() const noexcept { return total_.load(std::memory_order_relaxed); }
    // A fresh process: nothing dropped, nothing waiting to be written.
    void reset() noexcept;

private:
    void flushSlow() noexcept;

    const std::string what_;
    const std::size_t capacity_;
    const std::int64_t intervalMs_;
    std::atomic<std::uint64_t> total_{0};
    std::atomic<std::uint64_t> unreported_{0};
    std::mutex m_;  // guards lastWritten_ and written_
    std::int64_t lastWritten_ = 0;
    bool written_ = false;
};

}  // namespace platform
