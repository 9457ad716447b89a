/*
 * Counts refused entries and reports them in rate-limited error lines. Each drop raises two atomic
 * counters, then tries to report. The mutex lets one thread at a time claim the unreported count,
 * while the total runs on until reset().
 */
#include "platform/DropLog.h"

#include <fmt/format.h>

#include "platform/Log.h"
#include "platform/Time.h"

namespace platform {

DropLog::DropLog(std::string what, std::size_t capacity, std::int64_t intervalMs)
    : what_(std::move(what)), capacity_(capacity), intervalMs_(intervalMs) {}

void DropLog::dropped() noexcept {
    total_.fetch_add(1, std::memory_order_relaxed);
    unreported_.fetch_add(1, std::memory_order_relaxed);
    flushSlow();
}

void DropLog::flushSlow() noexcept {
    try {
        std::uint64_t n;
        {
            std::lock_guard<std::mutex> g(m_);
            const std::int64_t now = Time::monotonicMillis();
            // Leaving before the exchange keeps the count for a later line: at 1000 ms, a drop 400
            // ms after the last line waits. Until written_ is set, the interval is not checked.
            if (written_ && now - lastWritten_ < intervalMs_) return;
            n = unreported_.exchange(0, std::memory_order_relaxed);
            if (n == 0) return;
            written_ = true;
            lastWritten_ = now;
        }
        // Logged after the lock is released, so a slow log does not block other threads.
        if (n == 1)
            Debug::LogError(fmt::format("{}: the queue is full ({} entries); an entry was dropped", what_, capacity_));
        else
            Debug::LogError(fmt::format("{}: the queue is full ({} entries); {} entries were dropped", what_,
                                        capacity_, n));
    } catch (...) {
        // The log itself failed: nothing more can be said.
    }
}

void DropLog::reset() noexcept {
    std::lock_guard<std::mutex> g(m_);
    total_.store(0);
    unreported_.store(0);
    written_ = false;
    lastWritten_ = 0;
}

}  // namespace platform
