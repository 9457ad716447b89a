#include "foundation/AdsProcessCB.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>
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

// Entries on their way in: a list that any thread appends to with one atomic
// exchange, so a producer never waits for another one or for the drain, and
// that only the main thread takes from (an intrusive multi-producer,
// single-consumer queue). The order of the exchanges is the order of the queue.
struct Node {
    std::atomic<Node*> next{nullptr};
    std::optional<AdsCBPro> entry;  // empty in the list's head (already taken)
};

class Intake {
public:
    ~Intake() {
        clear();
        if (head_ != &stub_) delete head_;
    }

    void push(Node* n) noexcept {
        Node* prev = tail_.exchange(n, std::memory_order_acq_rel);
        prev->next.store(n, std::memory_order_release);
    }
    // The oldest entry, or none when the list is empty or its next entry is still
    // being linked (it is then taken at the next call). Main thread only.
    std::optional<AdsCBPro> pop() {
        Node* head = head_;
        Node* next = head->next.load(std::memory_order_acquire);
        if (next == nullptr) return std::nullopt;
        std::optional<AdsCBPro> e = std::move(next->entry);
        next->entry.reset();
        head_ = next;
        if (head != &stub_) delete head;
        return e;
    }
    // With no thread appending (a reset).
    void clear() {
        while (pop()) {
        }
    }

private:
    Node stub_;
    std::atomic<Node*> tail_{&stub_};
    Node* head_ = &stub_;
};

Intake& intake() {
    static Intake in;
    return in;
}

// Entries queued, in the intake and in the drain's list; producers count
// themselves in before they append, so the cap holds.
std::atomic<std::size_t> gQueued{0};
// Main thread only.
std::uint64_t gNextOrder = 0;
platform::DropLog gDrops("AdsProcessCB", AdsProcessCB::kMaxQueued);
// The batch's storage between drains (main thread only), so a drain allocates nothing.
std::vector<AdsCBPro> gSpare;

}  // namespace

AdsCBPro::AdsCBPro(std::function<void()> callback, float tdl)
    : cb(std::move(callback)), timeDelay(delayMillis(tdl)), tAddCb(platform::Time::monotonicMillis()) {}

std::vector<AdsCBPro> AdsProcessCB::_executionQueue;
std::atomic<AdsProcessCB*> AdsProcessCB::_instance{nullptr};

struct AdsProcessCBState {
    static void reset() {
        std::vector<AdsCBPro> dropped;
        dropped.swap(AdsProcessCB::_executionQueue);
        intake().clear();
        gQueued.store(0, std::memory_order_release);
        gNextOrder = 0;
        gSpare = {};
        gDrops.reset();
        AdsProcessCB::_instance.store(nullptr, std::memory_order_release);
    }

    // Moves the due entries of the drain's list at and after `examined`, then
    // everything that came in since, into `batch` in queue order; the entries
    // not due stay in the list. Returns the list's length (all of it examined).
    static std::size_t takeDue(std::size_t examined, std::int64_t now, std::vector<AdsCBPro>& batch) {
        auto& q = AdsProcessCB::_executionQueue;
        std::size_t kept = examined;
        for (std::size_t i = examined; i < q.size(); ++i) {
            if (isDue(q[i], now))
                batch.push_back(std::move(q[i]));
            else if (kept++ != i)
                q[kept - 1] = std::move(q[i]);
        }
        q.erase(q.begin() + std::ptrdiff_t(kept), q.end());
        while (auto e = intake().pop()) {
            e->order = ++gNextOrder;
            if (isDue(*e, now))
                batch.push_back(std::move(*e));
            else
                q.push_back(std::move(*e));
        }
        if (!batch.empty()) gQueued.fetch_sub(batch.size(), std::memory_order_acq_rel);
        return q.size();
    }

    // After a failing callback: the entries of the batch that did not run go back
    // to their places among those still queued.
    static void putBack(std::vector<AdsCBPro>& batch, std::size_t from) {
        if (from >= batch.size()) return;
        auto& q = AdsProcessCB::_executionQueue;
        std::vector<AdsCBPro> merged;
        merged.reserve(q.size() + batch.size() - from);
        std::merge(std::make_move_iterator(q.begin()), std::make_move_iterator(q.end()),
                   std::make_move_iterator(batch.begin() + std::ptrdiff_t(from)),
                   std::make_move_iterator(batch.end()), std::back_inserter(merged),
                   [](const AdsCBPro& a, const AdsCBPro& b) { return a.order < b.order; });
        gQueued.fetch_add(batch.size() - from, std::memory_order_acq_rel);
        q.swap(merged);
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
    if (gQueued.fetch_add(1, std::memory_order_acq_rel) >= kMaxQueued) {
        gQueued.fetch_sub(1, std::memory_order_acq_rel);
        action = nullptr;  // what the callback holds goes before the log line
        gDrops.dropped();
        return;
    }
    auto* n = new Node;
    n->entry.emplace(std::move(action), time);
    intake().push(n);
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

std::size_t AdsProcessCB::pendingCount() { return gQueued.load(std::memory_order_acquire); }

std::uint64_t AdsProcessCB::droppedCount() { return gDrops.total(); }

void AdsProcessCB::drain() {
    gDrops.flush();
    if (gQueued.load(std::memory_order_acquire) == 0) return;
    tcurr = platform::Time::monotonicMillis();
    std::vector<AdsCBPro> batch = std::move(gSpare);
    batch.clear();
    // Entries at the front of the list that this drain found not due: with one
    // clock value for the whole drain they stay not due, so each pass examines
    // only what was appended since.
    std::size_t examined = 0;
    for (;;) {
        examined = AdsProcessCBState::takeDue(examined, tcurr, batch);
        if (batch.empty()) break;
        // Nothing is held while the callbacks run, so they may queue more work.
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
