#include "foundation/AdsProcessCB.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "foundation/SdkUtil.h"
#include "platform/Log.h"
#include "platform/ProcessState.h"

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

}  // namespace

AdsCBPro::AdsCBPro(std::function<void()> callback, float tdl)
    : cb(std::move(callback)), timeDelay(delayMillis(tdl)), tAddCb(SdkUtil::CurrentTimeMilis()) {}

std::mutex AdsProcessCB::queueLock;
std::deque<AdsCBPro> AdsProcessCB::_executionQueue;
std::atomic<AdsProcessCB*> AdsProcessCB::_instance{nullptr};

struct AdsProcessCBState {
    static void reset() {
        std::deque<AdsCBPro> dropped;
        {
            std::lock_guard<std::mutex> lk(AdsProcessCB::queueLock);
            dropped.swap(AdsProcessCB::_executionQueue);
        }
        AdsProcessCB::_instance.store(nullptr, std::memory_order_release);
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
    std::lock_guard<std::mutex> lk(queueLock);
    _executionQueue.push_back(std::move(entry));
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

void AdsProcessCB::drain() {
    {
        std::lock_guard<std::mutex> lk(queueLock);
        if (_executionQueue.empty()) return;
    }
    tcurr = SdkUtil::CurrentTimeMilis();
    std::size_t pos = 0;
    for (;;) {
        std::function<void()> cb;
        {
            std::lock_guard<std::mutex> lk(queueLock);
            if (pos >= _executionQueue.size()) break;
            AdsCBPro& entry = _executionQueue[pos];
            if (entry.timeDelay != 0 && tcurr - entry.tAddCb < entry.timeDelay) {
                ++pos;  // not due yet: stays in place
                continue;
            }
            cb = std::move(entry.cb);
            _executionQueue.erase(_executionQueue.begin() + std::ptrdiff_t(pos));
        }
        // The lock is free while the callback runs, so it may queue more work.
        if (cb) cb();
    }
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
