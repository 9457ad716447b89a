#include "foundation/AdsProcessCB.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>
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

// Entries on their way in, in lanes: each thread appends to the lane it was
// given at its first entry, so producers touch no memory that another producer
// writes (threads beyond kLanes share lanes, at the price of some contention).
// A lane is a stack that producers push onto with one compare-and-swap and
// that the drain empties with one exchange, reversing it into the order of
// pushing; the entries of a thread therefore keep their order. Entries of
// different threads that reach one drain run lane by lane.
//
// Nodes are reused: the drain hands the emptied ones back to their lane, and
// a producer takes all of them at once into a cache of its thread, so neither
// side allocates or frees per entry once the queue has warmed up.
//
// The cap: a lane reserves room for kRoomChunk entries at a time from the
// shared room; a producer that finds the shared room empty first collects what
// the lanes reserved and did not use, and drops the entry only when there is
// still none. The room of an entry comes back when it leaves the queue to run.
constexpr std::size_t kLanes = 16;
constexpr std::int64_t kRoomChunk = 64;

struct Node {
    Node* next = nullptr;
    std::optional<AdsCBPro> entry;
};

struct alignas(64) Lane {
    std::atomic<Node*> head{nullptr};    // entries, newest first
    std::atomic<Node*> spare{nullptr};   // emptied nodes, handed back by the drain
    std::atomic<std::int64_t> room{0};   // reserved under the cap, not used yet
    std::atomic<std::uint64_t> pushed{0};
    std::atomic<std::uint64_t> taken{0};  // written by the drain only
};

Lane gLanes[kLanes];
std::atomic<std::size_t> gNextLane{0};
// Set by a producer after its push when it was clear; cleared by the drain
// before it looks at the lanes. Both sides order the flag and the lanes with
// sequentially consistent operations, so an entry is never left unseen.
std::atomic<bool> gPending{false};
// Room left under the cap (not counting what the lanes reserved); it may go
// below zero while a failed drain puts entries back.
std::atomic<std::int64_t> gRoom{std::int64_t(AdsProcessCB::kMaxQueued)};
// Entries in the drain's list (written on the main thread only).
std::atomic<std::size_t> gHeld{0};

// A thread's own nodes, ready to carry entries; freed when the thread ends.
struct NodeCache {
    Node* list = nullptr;
    ~NodeCache() {
        while (list) delete std::exchange(list, list->next);
    }
};

Lane& myLane() {
    thread_local Lane& lane = gLanes[gNextLane.fetch_add(1, std::memory_order_relaxed) % kLanes];
    return lane;
}

Node* takeNode(Lane& lane) {
    thread_local NodeCache cache;
    if (!cache.list) cache.list = lane.spare.exchange(nullptr, std::memory_order_acquire);
    if (!cache.list) return new Node;
    return std::exchange(cache.list, cache.list->next);
}

// Up to kRoomChunk entries' room from the shared room, or what is left; 0 when
// there is none.
std::int64_t reserveShared() {
    std::int64_t room = gRoom.load(std::memory_order_relaxed);
    for (;;) {
        if (room <= 0) return 0;
        const std::int64_t take = std::min(room, kRoomChunk);
        if (gRoom.compare_exchange_weak(room, room - take, std::memory_order_relaxed)) return take;
    }
}

// Room for one entry from `lane`; false when the queue is full.
bool reserveOne(Lane& lane) {
    std::int64_t r = lane.room.load(std::memory_order_relaxed);
    while (r > 0)
        if (lane.room.compare_exchange_weak(r, r - 1, std::memory_order_relaxed)) return true;
    std::int64_t got = reserveShared();
    if (got == 0) {
        // What the lanes hold unused goes back to the shared room first.
        std::int64_t back = 0;
        for (Lane& l : gLanes) back += l.room.exchange(0, std::memory_order_relaxed);
        if (back > 0) gRoom.fetch_add(back, std::memory_order_relaxed);
        got = reserveShared();
        if (got == 0) return false;
    }
    if (got > 1) lane.room.fetch_add(got - 1, std::memory_order_relaxed);
    return true;
}

// Moves the entries of every lane, each lane in the order of pushing, to the end
// of `out` and hands the nodes back (main thread).
void takeLanes(std::vector<AdsCBPro>& out) {
    for (Lane& l : gLanes) {
        if (l.head.load(std::memory_order_seq_cst) == nullptr) continue;
        Node* n = l.head.exchange(nullptr, std::memory_order_seq_cst);
        // Newest first: reverse into the order of pushing.
        Node* oldest = nullptr;
        Node* last = n;
        std::uint64_t count = 0;
        while (n) {
            Node* next = n->next;
            n->next = oldest;
            oldest = n;
            n = next;
            ++count;
        }
        for (Node* m = oldest; m; m = m->next) {
            out.push_back(std::move(*m->entry));
            m->entry.reset();
        }
        // The whole chain (oldest .. last) back to the lane's spare nodes.
        Node* spare = l.spare.load(std::memory_order_relaxed);
        do {
            last->next = spare;
        } while (!l.spare.compare_exchange_weak(spare, oldest, std::memory_order_release, std::memory_order_relaxed));
        l.taken.store(l.taken.load(std::memory_order_relaxed) + count, std::memory_order_release);
    }
}

// Main thread only.
std::uint64_t gNextOrder = 0;
platform::DropLog gDrops("AdsProcessCB", AdsProcessCB::kMaxQueued);
// The batch's and the incoming entries' storage between drains (main thread only), so a
// drain allocates nothing.
std::vector<AdsCBPro> gSpare;
std::vector<AdsCBPro> gIncoming;

}  // namespace

AdsCBPro::AdsCBPro(std::function<void()> callback, float tdl)
    : cb(std::move(callback)), timeDelay(delayMillis(tdl)), tAddCb(platform::Time::monotonicMillis()) {}

std::vector<AdsCBPro> AdsProcessCB::_executionQueue;
std::atomic<AdsProcessCB*> AdsProcessCB::_instance{nullptr};

struct AdsProcessCBState {
    static void reset() {
        std::vector<AdsCBPro> dropped;
        dropped.swap(AdsProcessCB::_executionQueue);
        std::vector<AdsCBPro> waiting;
        takeLanes(waiting);
        gPending.store(false, std::memory_order_relaxed);
        for (Lane& l : gLanes) {
            l.room.store(0, std::memory_order_relaxed);
            l.pushed.store(0, std::memory_order_relaxed);
            l.taken.store(0, std::memory_order_relaxed);
        }
        gHeld.store(0, std::memory_order_relaxed);
        gRoom.store(std::int64_t(AdsProcessCB::kMaxQueued), std::memory_order_relaxed);
        gNextOrder = 0;
        gSpare = {};
        gIncoming = {};
        gDrops.reset();
        AdsProcessCB::_instance.store(nullptr, std::memory_order_release);
    }

    // Whether entries may wait in the lanes (main thread).
    static bool lanesHoldEntries() { return gPending.load(std::memory_order_seq_cst); }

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
        if (lanesHoldEntries()) {
            gPending.store(false, std::memory_order_seq_cst);
            gIncoming.clear();
            takeLanes(gIncoming);
            for (AdsCBPro& e : gIncoming) {
                e.order = ++gNextOrder;
                if (isDue(e, now))
                    batch.push_back(std::move(e));
                else
                    q.push_back(std::move(e));
            }
            gIncoming.clear();
        }
        if (!batch.empty()) gRoom.fetch_add(std::int64_t(batch.size()), std::memory_order_relaxed);
        gHeld.store(q.size(), std::memory_order_relaxed);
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
        gRoom.fetch_sub(std::int64_t(batch.size() - from), std::memory_order_relaxed);
        q.swap(merged);
        gHeld.store(q.size(), std::memory_order_relaxed);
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
    Lane& lane = myLane();
    if (!reserveOne(lane)) {
        action = nullptr;  // what the callback holds goes before the log line
        gDrops.dropped();
        return;
    }
    Node* n = takeNode(lane);
    n->entry.emplace(std::move(action), time);
    lane.pushed.fetch_add(1, std::memory_order_relaxed);
    Node* head = lane.head.load(std::memory_order_relaxed);
    do {
        n->next = head;
    } while (!lane.head.compare_exchange_weak(head, n, std::memory_order_seq_cst, std::memory_order_relaxed));
    if (!gPending.load(std::memory_order_seq_cst)) gPending.store(true, std::memory_order_seq_cst);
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
    std::uint64_t inLanes = 0;
    for (const Lane& l : gLanes) {
        // The drain's count first: it never passes what was pushed.
        const std::uint64_t taken = l.taken.load(std::memory_order_acquire);
        inLanes += l.pushed.load(std::memory_order_acquire) - taken;
    }
    return std::size_t(inLanes) + gHeld.load(std::memory_order_acquire);
}

std::uint64_t AdsProcessCB::droppedCount() { return gDrops.total(); }

void AdsProcessCB::drain() {
    gDrops.flush();
    if (gHeld.load(std::memory_order_relaxed) == 0 && !AdsProcessCBState::lanesHoldEntries()) return;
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
