// Timed routines and delayed calls by method name, owned by components.
//
// Routines wait in queues by what they wait for: timed waits in heaps by due
// time (scaled or unscaled), frame, condition and end-of-frame waits in lists.
// A frame looks only at what is due and resumes it in the order the routines
// were started. Ending a routine only marks it; its coroutine frame is freed by
// the next sweep (never while it runs), so a routine may deactivate or destroy
// its own object. Delayed calls wait in a heap by due time; each component's
// routines and calls are also listed by owner, so a deactivation, destroy or
// cancel touches only its own.
#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "host/engine/EngineInternal.h"
#include "platform/Log.h"
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "platform/Time.h"

namespace platform {

namespace detail {
double routineScaledNow() { return Time::time(); }
double routineUnscaledNow() { return Time::unscaledTime(); }
std::int64_t routineFrameNow() { return Time::frameCount(); }
}  // namespace detail

namespace {

// A started routine. Live entries are held by g_live (by their handle's shared
// state); the waiting queues hold them too, tagged with the wait they were
// queued for, so an entry that ended or moved on reads as stale there.
struct RoutineEntry {
    std::weak_ptr<Component> owner;
    const Component* ownerRaw = nullptr;
    Routine routine;
    std::shared_ptr<RoutineHandle::Shared> shared = std::make_shared<RoutineHandle::Shared>();
    std::uint64_t seq = 0;     // start order: routines due together resume in it
    std::uint64_t waitId = 0;  // rises at every wait
    std::size_t ownerSlot = 0;  // place in g_byOwner[ownerRaw]
    bool running = false;
    bool ended = false;
    bool freeQueued = false;
};
using EntryPtr = std::shared_ptr<RoutineEntry>;

struct Waiting {
    EntryPtr e;
    std::uint64_t waitId = 0;
    double due = 0;
    bool stale() const { return e->ended || e->waitId != waitId; }
};
// Min-heaps by due time, then start order.
struct LaterFirst {
    bool operator()(const Waiting& a, const Waiting& b) const {
        return a.due != b.due ? a.due > b.due : a.e->seq > b.e->seq;
    }
};

std::unordered_map<const RoutineHandle::Shared*, EntryPtr> g_live;
std::unordered_map<const Component*, std::vector<RoutineEntry*>> g_byOwner;
std::vector<Waiting> g_scaledHeap;    // WaitForSeconds
std::vector<Waiting> g_realHeap;      // WaitForSecondsRealtime
std::vector<Waiting> g_nextFrame;     // NextFrame
std::vector<Waiting> g_until;         // WaitUntil: checked every frame
std::vector<Waiting> g_endOfFrame;    // WaitForEndOfFrame
std::vector<RoutineEntry*> g_ended;   // ended, not running: freed by the next sweep
std::uint64_t g_routineSeq = 0;

// A delayed call; the heap holds it, its owner's list names it until it runs or
// is cancelled.
struct DelayedCall {
    std::weak_ptr<Component> owner;
    const Component* ownerRaw = nullptr;
    std::string method;
    double due = 0;
    std::uint64_t seq = 0;
    std::int64_t frame = 0;  // frame in which it was scheduled
    std::size_t ownerSlot = 0;
    bool cancelled = false;
    bool listed = false;  // in its owner's list
    // Set for engine work scheduled without an owner (scheduleScaled).
    std::function<void()> action;
};
using CallPtr = std::shared_ptr<DelayedCall>;
// A call on the heap with its keys beside it, so that ordering the heap reads
// the heap alone.
struct PendingCall {
    double due;
    std::uint64_t seq;
    CallPtr call;
    explicit PendingCall(CallPtr c) : due(c->due), seq(c->seq), call(std::move(c)) {}
};
struct EarlierCallLast {
    bool operator()(const PendingCall& a, const PendingCall& b) const {
        return a.due != b.due ? a.due > b.due : a.seq > b.seq;
    }
};
std::vector<PendingCall> g_delayed;  // min-heap by due time, then order of scheduling
std::unordered_map<const Component*, std::vector<DelayedCall*>> g_callsByOwner;
std::size_t g_pendingCalls = 0;  // listed, not cancelled
// The calls being run by the current delayed-call step (they left their owners'
// lists); a cancel reaches them here.
std::vector<CallPtr> g_dueNow;
std::uint64_t g_delayedSeq = 0;

void unlistCall(DelayedCall& d) {
    if (!d.listed) return;
    d.listed = false;
    --g_pendingCalls;
    auto it = g_callsByOwner.find(d.ownerRaw);
    if (it == g_callsByOwner.end()) return;
    auto& v = it->second;
    if (d.ownerSlot < v.size() && v[d.ownerSlot] == &d) {
        v[d.ownerSlot] = v.back();
        v[d.ownerSlot]->ownerSlot = d.ownerSlot;
        v.pop_back();
    }
    if (v.empty()) g_callsByOwner.erase(it);
}

template <typename Match>
void cancelWhere(const Component* owner, Match match) {
    if (auto it = g_callsByOwner.find(owner); it != g_callsByOwner.end()) {
        auto calls = it->second;
        for (auto* d : calls)
            if (match(*d)) {
                d->cancelled = true;
                unlistCall(*d);
            }
    }
    for (auto& d : g_dueNow)
        if (d->ownerRaw == owner && match(*d)) d->cancelled = true;
    // Cancelled calls wait in the heap until their time; keep it from growing
    // past what is pending.
    if (g_delayed.size() > 2 * g_pendingCalls + 64) {
        std::erase_if(g_delayed, [](const PendingCall& d) { return d.call->cancelled; });
        std::make_heap(g_delayed.begin(), g_delayed.end(), EarlierCallLast{});
    }
}

void end(RoutineEntry& e) {
    e.ended = true;
    e.shared->finished = true;
    if (!e.running && !e.freeQueued) {
        e.freeQueued = true;
        g_ended.push_back(&e);
    }
}

bool ownerActive(const RoutineEntry& e) {
    auto c = e.owner.lock();
    return c && !c->isDestroyed() && c->gameObject().activeInHierarchy();
}

void resumeOnce(RoutineEntry& e) {
    e.running = true;
    try {
        e.routine.resume();
    } catch (const std::exception& ex) {
        Debug::LogException(ex);
        e.ended = true;
    } catch (...) {
        Debug::LogException(std::string_view("unknown exception in a routine"));
        e.ended = true;
    }
    e.running = false;
    if (e.ended || e.routine.done() || e.shared->stopRequested) end(e);
}

void pushHeap(std::vector<Waiting>& heap, Waiting w) {
    heap.push_back(std::move(w));
    std::push_heap(heap.begin(), heap.end(), LaterFirst{});
}

// Queues a live entry for the wait it now stands at.
void schedule(const EntryPtr& e) {
    if (e->ended) return;
    const WaitState& w = e->routine.wait();
    Waiting item{e, ++e->waitId, w.until};
    switch (w.kind) {
        case WaitState::Kind::Seconds: pushHeap(g_scaledHeap, std::move(item)); break;
        case WaitState::Kind::RealSeconds: pushHeap(g_realHeap, std::move(item)); break;
        case WaitState::Kind::EndOfFrame: g_endOfFrame.push_back(std::move(item)); break;
        case WaitState::Kind::Until: g_until.push_back(std::move(item)); break;
        default: g_nextFrame.push_back(std::move(item)); break;
    }
}

void compactHeap(std::vector<Waiting>& heap) {
    if (heap.size() <= 2 * g_live.size() + 64) return;
    std::erase_if(heap, [](const Waiting& w) { return w.stale(); });
    std::make_heap(heap.begin(), heap.end(), LaterFirst{});
}

// Frees the frames of the routines that ended (never while one runs).
void sweep() {
    if (g_ended.empty()) return;
    auto ended = std::move(g_ended);
    g_ended.clear();
    std::sort(ended.begin(), ended.end(), [](auto* a, auto* b) { return a->seq < b->seq; });
    std::vector<EntryPtr> dead;
    dead.reserve(ended.size());
    for (auto* e : ended) {
        if (auto it = g_byOwner.find(e->ownerRaw); it != g_byOwner.end()) {
            auto& v = it->second;
            if (e->ownerSlot < v.size() && v[e->ownerSlot] == e) {
                v[e->ownerSlot] = v.back();
                v[e->ownerSlot]->ownerSlot = e->ownerSlot;
                v.pop_back();
            }
            if (v.empty()) g_byOwner.erase(it);
        }
        if (auto it = g_live.find(e->shared.get()); it != g_live.end()) {
            dead.push_back(std::move(it->second));
            g_live.erase(it);
        }
    }
    compactHeap(g_scaledHeap);
    compactHeap(g_realHeap);
    // The frames are freed here, after the bookkeeping is consistent (a frame's
    // destructors may start or stop routines).
    for (auto& e : dead) e->routine = Routine();
}

}  // namespace

RoutineHandle Component::StartCoroutine(Routine routine) {
    if (!routine.valid() || routine.done()) {
        Debug::LogError(fmt::format("StartCoroutine on '{}': the routine is empty", name()));
        return {};
    }
    if (isDestroyed() || !owner_->activeInHierarchy()) {
        Debug::LogError(fmt::format("Coroutine couldn't be started because the game object '{}' is inactive!",
                                    name()));
        return {};
    }
    auto self = weak_from_this();
    if (self.expired()) {
        Debug::LogError(fmt::format("StartCoroutine on '{}': the component is not held by the scene", name()));
        return {};
    }
    auto e = std::make_shared<RoutineEntry>();
    e->owner = std::move(self);
    e->ownerRaw = this;
    e->routine = std::move(routine);
    e->seq = ++g_routineSeq;
    g_live.emplace(e->shared.get(), e);
    auto& mine = g_byOwner[this];
    e->ownerSlot = mine.size();
    mine.push_back(e.get());
    RoutineHandle h(e->shared);
    resumeOnce(*e);
    schedule(e);
    return h;
}

void Component::StopCoroutine(const RoutineHandle& h) {
    if (!h.valid()) return;
    h.stop();
    if (auto it = g_live.find(h.shared().get()); it != g_live.end()) end(*it->second);
}

void Component::StopAllCoroutines() { host::engine::endRoutinesOf(this); }

void Component::Invoke(const std::string& method, float delaySeconds) {
    if (isDestroyed()) return;
    if (!findMethod(method)) {
        Debug::LogError(fmt::format("Trying to Invoke method: {}.{} couldn't be called.",
                                    host::engine::typeName(typeid(*this)), method));
        return;
    }
    auto call = std::make_shared<DelayedCall>();
    call->owner = weak_from_this();
    call->ownerRaw = this;
    call->method = method;
    const double delay = (std::isnan(delaySeconds) || delaySeconds < 0) ? 0.0 : double(delaySeconds);
    call->due = Time::time() + delay;
    call->seq = ++g_delayedSeq;
    call->frame = Time::frameCount();
    auto& mine = g_callsByOwner[this];
    call->ownerSlot = mine.size();
    call->listed = true;
    mine.push_back(call.get());
    ++g_pendingCalls;
    g_delayed.emplace_back(std::move(call));
    std::push_heap(g_delayed.begin(), g_delayed.end(), EarlierCallLast{});
}

void Component::CancelInvoke(const std::string& method) {
    cancelWhere(this, [&](const DelayedCall& d) { return d.method == method; });
}

void Component::CancelInvoke() { host::engine::cancelDelayedCallsOf(this); }

bool Component::IsInvoking(const std::string& method) const {
    auto it = g_callsByOwner.find(this);
    if (it == g_callsByOwner.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(),
                       [&](const DelayedCall* d) { return d->method == method && !d->cancelled; });
}

}  // namespace platform

namespace host::engine {

using platform::CallPtr;
using platform::EntryPtr;
using platform::Waiting;
using platform::WaitState;

namespace {

// Takes from `heap` the entries due at `now` whose wait began before this frame.
void takeDue(std::vector<Waiting>& heap, double now, std::int64_t frame, std::vector<Waiting>& out) {
    std::vector<Waiting> later;  // due, but their wait began in this frame
    while (!heap.empty() && heap.front().due <= now) {
        std::pop_heap(heap.begin(), heap.end(), platform::LaterFirst{});
        Waiting w = std::move(heap.back());
        heap.pop_back();
        if (w.stale()) continue;
        if (w.e->routine.wait().frame >= frame)
            later.push_back(std::move(w));
        else
            out.push_back(std::move(w));
    }
    for (auto& w : later) platform::pushHeap(heap, std::move(w));
}

// Takes the entries of a per-frame list whose wait began before this frame.
void takeAll(std::vector<Waiting>& list, std::int64_t frame, std::vector<Waiting>& out) {
    auto items = std::move(list);
    list.clear();
    for (auto& w : items) {
        if (w.stale()) continue;
        if (w.e->routine.wait().frame >= frame)
            list.push_back(std::move(w));
        else
            out.push_back(std::move(w));
    }
}

void requeue(Waiting&& w) {
    switch (w.e->routine.wait().kind) {
        case WaitState::Kind::Seconds: platform::pushHeap(platform::g_scaledHeap, std::move(w)); break;
        case WaitState::Kind::RealSeconds: platform::pushHeap(platform::g_realHeap, std::move(w)); break;
        case WaitState::Kind::EndOfFrame: platform::g_endOfFrame.push_back(std::move(w)); break;
        case WaitState::Kind::Until: platform::g_until.push_back(std::move(w)); break;
        default: platform::g_nextFrame.push_back(std::move(w)); break;
    }
}

void bySeq(std::vector<Waiting>& v) {
    std::sort(v.begin(), v.end(), [](const Waiting& a, const Waiting& b) { return a.e->seq < b.e->seq; });
}

// Whether a due waiter resumes now. A stale one is dropped; one whose routine is
// running (resumed from inside itself) waits again; one whose routine was asked
// to stop, or whose owner is inactive, ends the routine.
bool mayResume(Waiting& w) {
    if (w.stale()) return false;
    platform::RoutineEntry& e = *w.e;
    if (e.running) {
        requeue(std::move(w));
        return false;
    }
    if (e.shared->stopRequested || !platform::ownerActive(e)) {
        platform::end(e);
        return false;
    }
    return true;
}

}  // namespace

void resumeRoutines() {
    platform::sweep();
    const std::int64_t frame = platform::Time::frameCount();
    // Only what is due is looked at: the timed waits whose time came, and the
    // frame and condition waits. Together they resume in start order.
    std::vector<Waiting> due;
    takeDue(platform::g_scaledHeap, platform::Time::time(), frame, due);
    takeDue(platform::g_realHeap, platform::Time::unscaledTime(), frame, due);
    takeAll(platform::g_nextFrame, frame, due);
    takeAll(platform::g_until, frame, due);
    if (due.empty()) return;
    bySeq(due);
    for (auto& w : due) {
        if (!mayResume(w)) continue;
        platform::RoutineEntry& e = *w.e;
        WaitState& ws = e.routine.wait();
        if (ws.kind == WaitState::Kind::Until) {
            bool ready = false;
            try {
                ready = !ws.condition || ws.condition();
            } catch (const std::exception& ex) {
                platform::Debug::LogException(ex);
                platform::end(e);
            } catch (...) {
                platform::Debug::LogException(std::string_view("unknown exception in a wait condition"));
                platform::end(e);
            }
            if (e.ended) continue;
            if (!ready) {
                platform::g_until.push_back(std::move(w));
                continue;
            }
        }
        platform::resumeOnce(e);
        platform::schedule(w.e);
    }
}

void resumeEndOfFrame() {
    if (platform::g_endOfFrame.empty()) return;
    auto due = std::move(platform::g_endOfFrame);
    platform::g_endOfFrame.clear();
    bySeq(due);
    for (auto& w : due) {
        if (!mayResume(w)) continue;
        platform::resumeOnce(*w.e);
        platform::schedule(w.e);
    }
}

void runDelayedCalls() {
    auto& heap = platform::g_delayed;
    if (heap.empty()) return;
    const double now = platform::Time::time();
    const std::int64_t frame = platform::Time::frameCount();
    std::vector<CallPtr> batch, later;
    while (!heap.empty() && heap.front().due <= now) {
        std::pop_heap(heap.begin(), heap.end(), platform::EarlierCallLast{});
        CallPtr d = std::move(heap.back().call);
        heap.pop_back();
        if (d->cancelled) continue;
        if (d->frame >= frame) {
            later.push_back(std::move(d));  // scheduled in this frame: the next one
            continue;
        }
        platform::unlistCall(*d);
        batch.push_back(std::move(d));
    }
    for (auto& d : later) {
        heap.emplace_back(std::move(d));
        std::push_heap(heap.begin(), heap.end(), platform::EarlierCallLast{});
    }
    if (batch.empty()) return;
    platform::g_dueNow = batch;
    struct Done {
        ~Done() { platform::g_dueNow.clear(); }
    } done;
    for (auto& d : batch) {
        if (d->cancelled) continue;
        if (d->action) {
            auto action = d->action;
            guarded(action);
            continue;
        }
        auto c = d->owner.lock();
        if (!c || c->isDestroyed()) continue;
        const auto* fn = c->findMethod(d->method);
        if (!fn) {
            const platform::Component& target = *c;
            platform::Debug::LogError(fmt::format("Trying to Invoke method: {}.{} couldn't be called.",
                                                  typeName(typeid(target)), d->method));
            continue;
        }
        auto call = *fn;
        guarded(call);
    }
}

void scheduleScaled(double delaySeconds, std::function<void()> action) {
    if (!action) return;
    auto call = std::make_shared<platform::DelayedCall>();
    const double delay = (std::isnan(delaySeconds) || delaySeconds < 0) ? 0.0 : delaySeconds;
    call->due = platform::Time::time() + delay;
    call->seq = ++platform::g_delayedSeq;
    call->frame = platform::Time::frameCount();
    call->action = std::move(action);
    platform::g_delayed.emplace_back(std::move(call));
    std::push_heap(platform::g_delayed.begin(), platform::g_delayed.end(), platform::EarlierCallLast{});
}

void endRoutinesOf(const platform::Component* c) {
    auto it = platform::g_byOwner.find(c);
    if (it == platform::g_byOwner.end()) return;
    auto entries = it->second;
    for (auto* e : entries)
        if (!e->ended) platform::end(*e);
}

void cancelDelayedCallsOf(const platform::Component* c) {
    platform::cancelWhere(c, [](const platform::DelayedCall&) { return true; });
}

void clearRoutinesAndDelayedCalls() {
    for (auto& [key, e] : platform::g_live) {
        e->ended = true;
        e->shared->finished = true;
    }
    auto live = std::move(platform::g_live);
    platform::g_live.clear();
    platform::g_byOwner.clear();
    platform::g_ended.clear();
    platform::g_scaledHeap.clear();
    platform::g_realHeap.clear();
    platform::g_nextFrame.clear();
    platform::g_until.clear();
    platform::g_endOfFrame.clear();
    for (auto& d : platform::g_dueNow) d->cancelled = true;
    for (auto& d : platform::g_delayed) d.call->cancelled = true;
    auto delayed = std::move(platform::g_delayed);
    platform::g_delayed.clear();
    platform::g_callsByOwner.clear();
    platform::g_pendingCalls = 0;
    // Frames are freed here, outside the lists.
    for (auto& [key, e] : live) e->routine = platform::Routine();
}

}  // namespace host::engine
