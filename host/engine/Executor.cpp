// The foreign-thread executor: one real worker thread that runs tasks in the
// order of their simulated due time (then of posting), but only while the frame
// loop has released them through runDue. Outside runDue the worker sleeps, so
// every callback lands at a fixed point of the frame and runs repeat exactly.
// A frame with nothing due neither takes the lock nor wakes the worker: the
// earliest due time is kept beside the queue, and a post wakes the worker only
// when runDue has released the new task's time.
//
// Also the port's latest-job worker: a thread for file work off the main
// thread, where a waiting job is replaced by a newer one.
#include "host/Executor.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <limits>
#include <mutex>
#include <optional>
#include <queue>
#include <thread>
#include <vector>

#include "platform/Log.h"
#include "platform/ProcessState.h"
#include "platform/Time.h"

namespace host {
namespace {

constexpr std::int64_t kNothingReleased = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kNothingDue = std::numeric_limits<std::int64_t>::max();

struct Task {
    std::int64_t due;
    std::uint64_t seq;
    std::function<void()> fn;
};
struct Later {
    bool operator()(const Task& a, const Task& b) const {
        return a.due != b.due ? a.due > b.due : a.seq > b.seq;
    }
};

void logEscaped(const char* what) noexcept {
    try {
        platform::Debug::LogException(what);
    } catch (...) {
    }
}

void runContained(const std::function<void()>& fn) noexcept {
    try {
        fn();
    } catch (const std::exception& e) {
        try {
            platform::Debug::LogException(e);
        } catch (...) {
        }
    } catch (...) {
        logEscaped("host::Executor: a task raised an unknown exception");
    }
}

std::atomic<bool> gGone{false};  // set once the executor was destroyed at exit

class Worker {
public:
    ~Worker() {
        {
            std::lock_guard<std::mutex> g(m_);
            stop_ = true;
            queue_ = {};
        }
        gGone = true;
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    void post(std::int64_t delayMs, std::function<void()> fn) {
        if (!fn) return;
        const std::int64_t now = platform::Time::utcMillis();
        // Saturate instead of overflowing on absurd delays.
        std::int64_t due;
        if (delayMs > 0 && now > std::numeric_limits<std::int64_t>::max() - delayMs)
            due = std::numeric_limits<std::int64_t>::max();
        else
            due = now + (delayMs > 0 ? delayMs : 0);
        {
            std::lock_guard<std::mutex> g(m_);
            if (stop_) return;
            queue_.push(Task{due, ++seq_, std::move(fn)});
            nextDue_.store(queue_.top().due, std::memory_order_release);
            if (!thread_.joinable()) thread_ = std::thread([this] { loop(); });
            if (due > releasedUpTo_) return;  // the worker waits for a runDue that releases it
        }
        wakeWorker();
    }

    void runDue(std::int64_t now) {
        if (onWorker()) {
            logEscaped("host::Executor: runDue called from a task; ignored");
            return;
        }
        // Outside runDue the worker runs nothing, so with nothing due there is
        // nothing to wait for.
        if (nextDue_.load(std::memory_order_acquire) > now) return;
        std::unique_lock<std::mutex> l(m_);
        releasedUpTo_ = now;
        if (hasDueLocked()) wakeWorker();
        idle_.wait(l, [&] { return !running_ && !hasDueLocked(); });
        releasedUpTo_ = kNothingReleased;
    }

    void join() {
        std::unique_lock<std::mutex> l(m_);
        queue_ = {};
        nextDue_.store(kNothingDue, std::memory_order_release);
        if (onWorker()) return;  // the running task is the caller itself
        idle_.wait(l, [&] { return !running_; });
    }

    std::size_t pending() {
        std::lock_guard<std::mutex> g(m_);
        return queue_.size();
    }

    std::uint64_t wakeups() const { return wakeups_.load(std::memory_order_relaxed); }

private:
    bool onWorker() const { return std::this_thread::get_id() == workerId_.load(); }
    bool hasDueLocked() const { return !queue_.empty() && queue_.top().due <= releasedUpTo_; }
    void wakeWorker() {
        wakeups_.fetch_add(1, std::memory_order_relaxed);
        wake_.notify_all();
    }

    void loop() {
        workerId_ = std::this_thread::get_id();
        std::unique_lock<std::mutex> l(m_);
        for (;;) {
            wake_.wait(l, [&] { return stop_ || hasDueLocked(); });
            if (stop_) return;
            // priority_queue::top is const; the task is moved out before pop.
            Task t = std::move(const_cast<Task&>(queue_.top()));
            queue_.pop();
            nextDue_.store(queue_.empty() ? kNothingDue : queue_.top().due, std::memory_order_release);
            running_ = true;
            l.unlock();
            runContained(t.fn);
            t.fn = nullptr;  // destroy captures off the lock, on this thread
            l.lock();
            running_ = false;
            idle_.notify_all();
        }
    }

    std::mutex m_;
    std::condition_variable wake_;  // worker: work released or stop
    std::condition_variable idle_;  // runDue / join: a task finished
    std::priority_queue<Task, std::vector<Task>, Later> queue_;
    std::uint64_t seq_ = 0;
    std::int64_t releasedUpTo_ = kNothingReleased;
    // The earliest due time queued (kNothingDue when empty); written under m_.
    std::atomic<std::int64_t> nextDue_{kNothingDue};
    std::atomic<std::uint64_t> wakeups_{0};
    bool running_ = false;
    bool stop_ = false;
    std::atomic<std::thread::id> workerId_{};
    std::thread thread_;
};

Worker& worker() {
    static Worker w;
    return w;
}

}  // namespace

void Executor::post(std::int64_t delayMs, std::function<void()> fn) {
    if (gGone) return;
    worker().post(delayMs, std::move(fn));
}

void Executor::runDue(std::int64_t utcMillis) {
    if (gGone) return;
    worker().runDue(utcMillis);
}

void Executor::join() {
    if (gGone) return;
    worker().join();
}

std::size_t Executor::pending() {
    if (gGone) return 0;
    return worker().pending();
}

std::uint64_t Executor::wakeups() {
    if (gGone) return 0;
    return worker().wakeups();
}

struct LatestJobWorker::Impl {
    std::mutex m;
    std::condition_variable wake;  // worker: a job to start, or stop
    std::condition_variable idle;  // waiters: a job finished
    std::optional<std::function<void()>> waiting;
    bool running = false;
    bool held = false;
    bool stop = false;
    std::thread thread;

    bool canStart() const { return waiting.has_value() && !held; }

    void loop() {
        std::unique_lock<std::mutex> l(m);
        for (;;) {
            wake.wait(l, [&] { return stop || canStart(); });
            if (!waiting) return;  // stopping with nothing left to run
            std::function<void()> job = std::move(*waiting);
            waiting.reset();
            running = true;
            l.unlock();
            runContained(job);
            job = nullptr;  // destroy captures off the lock
            l.lock();
            running = false;
            idle.notify_all();
        }
    }
};

LatestJobWorker::LatestJobWorker() : impl_(std::make_unique<Impl>()) {}

LatestJobWorker::~LatestJobWorker() {
    {
        std::lock_guard<std::mutex> g(impl_->m);
        impl_->stop = true;
        impl_->held = false;  // the waiting job still runs
    }
    impl_->wake.notify_all();
    if (impl_->thread.joinable()) impl_->thread.join();
}

void LatestJobWorker::hand(std::function<void()> job) {
    if (!job) return;
    {
        std::lock_guard<std::mutex> g(impl_->m);
        if (impl_->stop) return;
        impl_->waiting = std::move(job);
        if (!impl_->thread.joinable()) impl_->thread = std::thread([this] { impl_->loop(); });
    }
    impl_->wake.notify_all();
}

void LatestJobWorker::waitIdle() {
    std::unique_lock<std::mutex> l(impl_->m);
    impl_->idle.wait(l, [&] { return !impl_->running && !impl_->waiting; });
}

bool LatestJobWorker::dropWaitingAndWait() {
    std::unique_lock<std::mutex> l(impl_->m);
    const bool dropped = impl_->waiting.has_value();
    impl_->waiting.reset();
    impl_->idle.wait(l, [&] { return !impl_->running; });
    return dropped;
}

void LatestJobWorker::hold(bool held) {
    {
        std::lock_guard<std::mutex> g(impl_->m);
        impl_->held = held;
    }
    impl_->wake.notify_all();
}

// A fresh process has no foreign work in flight.
TANDREL_PROCESS_RESET(resetExecutor) { Executor::join(); }

}  // namespace host
