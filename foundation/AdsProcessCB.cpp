#include "foundation/AdsProcessCB.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <mutex>
#include <stdexcept>

#include "platform/DropLog.h"
#include "platform/Log.h"
#include "platform/ProcessState.h"
#include "platform/Time.h"

namespace davazi::sdk {

namespace {

// tdl * 1000 in single precision, truncated toward zero; a value beyond the
// 64-bit range stops at its end, and NaN counts as no delay.
std::int64_t delayMillis(float tdl) {
    const float ms = tdl * 1000.0f;
    if (std::isnan(ms)) return 0;
    constexpr float kLimit = 9223372036854775807.0f;  // 2^63
    if (ms >= kLimit) return std::numeric_limits<std::int64_t>::max();
    if (ms <= -kLimit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(ms);
}

bool isDue(const AdsCBPro& e, std::int64_t now) { return e.timeDelay == 0 || now - e.tAddCb >= e.timeDelay; }

// The queue's length, kept beside it so that an empty drain reads no lock.
std::atomic<std::size_t> gQueued{0};
// Written under queueLock.
std::uint64_t gNextOrder = 0;
platform::DropLog gDrops("AdsProcessCB", AdsProcessCB::kMaxQueued);
// The batch's storage between drains (main thread only), so a drain allocates nothing.
std::vector<AdsCBPro> gSpare;

}  // namespace

AdsCBPro::AdsCBPro(std::function<void()> callback, float tdl)
    : cb(std::move(callback)), timeDelay(delayMillis(tdl)), tAddCb(platform::Time::monotonicMillis()) {}

std::mutex AdsProcessCB::queueLock;
std::vector<AdsCBPro> AdsProcessCB::_executionQueue;
std::atomic<AdsProcessCB*> AdsProcessCB::_instance{nullptr};

struct AdsProcessCBState {
    static void reset() {
        std::vector<AdsCBPro> dropped;
        {
            std::lock_guard<std::mutex> lk(AdsProcessCB::queueLock);
            dropped.swap(AdsProcessCB::_executionQueue);
            gQueued.store(0, std::memory_order_release);
            gNextOrder = 0;
        }
        gSpare = {};
        gDrops.reset();
        AdsProcessCB::_instance.store(nullptr, std::memory_order_release);
    }

    // Moves the due entries at and after `examined` into `batch` (in order) and
    // keeps the others in place; returns how many entries stay, all of them not due.
    static std::size_t takeDue(std::size_t examined, std::int64_t now, std::vector<AdsCBPro>& batch) {
        auto& q = AdsProcessCB::_executionQueue;
        if (examined == 0 && std::all_of(q.begin(), q.end(), [&](const AdsCBPro& e) { return isDue(e, now); })) {
            batch.swap(q);  // the usual case: everything is due
        } else {
            std::size_t kept = examined;
            for (std::size_t i = examined; i < q.size(); ++i) {
                if (isDue(q[i], now))
                    batch.push_back(std::move(q[i]));
                else if (kept++ != i)
                    q[kept - 1] = std::move(q[i]);
            }
            q.erase(q.begin() + std::ptrdiff_t(kept), q.end());
        }
        gQueued.store(q.size(), std::memory_order_release);
        return q.size();
    }

    // After a failing callback: the entries of the batch that did not run go back
    // to their places among those still queued.
    static void putBack(std::vector<AdsCBPro>& batch, std::size_t from) {
        if (from >= batch.size()) return;
        std::lock_guard<std::mutex> lk(AdsProcessCB::queueLock);
        auto& q = AdsProcessCB::_executionQueue;
        std::vector<AdsCBPro> merged;
        merged.reserve(q.size() + batch.size() - from);
        std::merge(std::make_move_iterator(q.begin()), std::make_move_iterator(q.end()),
                   std::make_move_iterator(batch.begin() + std::ptrdiff_t(from)),
                   std::make_move_iterator(batch.end()), std::back_inserter(merged),
                   [](const AdsCBPro& a, const AdsCBPro& b) { return a.order < b.order; });
        q.swap(merged);
        gQueued.store(q.size(), std::memory_order_release);
    }
};

// Set on the thread that runs the component's hooks: the main thread.
thread_local bool tOnMainThread = false;

AdsProcessCB* AdsProcessCB::liveInstance() noexcept {
    AdsProcessCB* p = _instance.load(std::memory_order_acquire);
    if (p == nullptr) return nullptr;
    // The scene's destroy mark is main-thread state: only the main thread reads it.
    // Another thread sees the component as live until its removal clears the
    // registration at the end of that frame; what it queues meanwhile stays in the
    // queue for the next component. The pointer is never dereferenced there.
    if (tOnMainThread && p->isDestroyed()) return nullptr;
    return p;
}

AdsProcessCB& AdsProcessCB::Instance() {
    AdsProcessCB* p = liveInstance();
    if (p == nullptr) throw std::runtime_error(kMissingMessage);
    return *p;
}

bool AdsProcessCB::Exists() { return liveInstance() != nullptr; }

void AdsProcessCB::Enqueue(std::function<void()> action) { Enqueue(std::move(action), 0.0f); }

void AdsProcessCB::Enqueue(std::function<void()> action, float time) {
    AdsCBPro entry(std::move(action), time);
    {
        std::lock_guard<std::mutex> lk(queueLock);
        if (_executionQueue.size() < kMaxQueued) {
            entry.order = ++gNextOrder;
            _executionQueue.push_back(std::move(entry));
            gQueued.store(_executionQueue.size(), std::memory_order_release);
            return;
        }
    }
    // Full: the entry (and what its callback holds) goes, off the lock.
    gDrops.dropped();
}

void AdsProcessCB::EnqueueFromAnyThread(std::function<void()> cb, float delaySeconds) noexcept {
    try {
        if (liveInstance() == nullptr) {
            platform::Debug::LogError(kMissingMessage);
            return;
        }
        Enqueue(std::move(cb), delaySeconds);
    } catch (const std::exception& e) {
        try {
            platform::Debug::LogException(e);
        } catch (...) {
        }
    } catch (...) {
        try {
            platform::Debug::LogException("AdsProcessCB: unknown error while queueing");
        } catch (...) {
        }
    }
}

std::size_t AdsProcessCB::pendingCount() {
    std::lock_guard<std::mutex> lk(queueLock);
    return _executionQueue.size();
}

std::uint64_t AdsProcessCB::droppedCount() { return gDrops.total(); }

void AdsProcessCB::drain() {
    gDrops.flush();
    if (gQueued.load(std::memory_order_acquire) == 0) return;
    tcurr = platform::Time::monotonicMillis();
    std::vector<AdsCBPro> batch = std::move(gSpare);
    batch.clear();
    // Entries at the front of the queue that this drain found not due: with one
    // clock value for the whole drain they stay not due, so each pass examines
    // only what was appended since.
    std::size_t examined = 0;
    for (;;) {
        {
            std::lock_guard<std::mutex> lk(queueLock);
            if (examined >= _executionQueue.size()) break;
            examined = AdsProcessCBState::takeDue(examined, tcurr, batch);
        }
        // The lock is free while the callbacks run, so they may queue more work.
        std::size_t i = 0;
        try {
            for (; i < batch.size(); ++i) {
                std::function<void()> cb = std::move(batch[i].cb);  // removed before it runs
                if (cb) cb();
            }
        } catch (...) {
            AdsProcessCBState::putBack(batch, i + 1);
            batch.clear();
            gSpare = std::move(batch);
            throw;
        }
        batch.clear();
    }
    gSpare = std::move(batch);
}

void AdsProcessCB::Awake() {
    tOnMainThread = true;
    AdsProcessCB* current = _instance.load(std::memory_order_acquire);
    if (current == nullptr || current->isDestroyed()) _instance.store(this, std::memory_order_release);
}

void AdsProcessCB::Update() { drain(); }

void AdsProcessCB::OnDestroy() {
    if (_instance.load(std::memory_order_acquire) == this) _instance.store(nullptr, std::memory_order_release);
}

TANDREL_PROCESS_RESET(resetAdsProcessCB) { AdsProcessCBState::reset(); }

}  // namespace davazi::sdk
