// Timed routines and delayed calls by method name, owned by components.
//
// Routines are kept in the order they were started and resumed in that order.
// Ending a routine only marks it; its coroutine frame is freed by the next sweep
// (never while it runs), so a routine may deactivate or destroy its own object.
#include <algorithm>
#include <cmath>
#include <memory>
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

struct RoutineEntry {
    std::weak_ptr<Component> owner;
    const Component* ownerRaw = nullptr;
    Routine routine;
    std::shared_ptr<RoutineHandle::Shared> shared = std::make_shared<RoutineHandle::Shared>();
    bool running = false;
    bool ended = false;
};
std::vector<std::unique_ptr<RoutineEntry>> g_routines;

struct DelayedCall {
    std::weak_ptr<Component> owner;
    const Component* ownerRaw = nullptr;
    std::string method;
    double due = 0;
    std::uint64_t seq = 0;
    std::int64_t frame = 0;  // frame in which it was scheduled
    bool cancelled = false;
    // Set for engine work scheduled without an owner (scheduleScaled).
    std::function<void()> action;
};
std::vector<std::shared_ptr<DelayedCall>> g_delayed;
// The calls being run by the current delayed-call step (they left g_delayed);
// a cancel reaches them here.
std::vector<std::shared_ptr<DelayedCall>> g_dueNow;
std::uint64_t g_delayedSeq = 0;

template <typename Match>
void cancelWhere(Match match) {
    std::erase_if(g_delayed, [&](const auto& d) {
        if (!match(*d)) return false;
        d->cancelled = true;
        return true;
    });
    for (auto& d : g_dueNow)
        if (match(*d)) d->cancelled = true;
}

void end(RoutineEntry& e) {
    e.ended = true;
    e.shared->finished = true;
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
        end(e);
    } catch (...) {
        Debug::LogException(std::string_view("unknown exception in a routine"));
        end(e);
    }
    e.running = false;
    if (e.routine.done() || e.shared->stopRequested) end(e);
}

void sweep() {
    std::vector<std::unique_ptr<RoutineEntry>> dead;
    auto keep = std::stable_partition(g_routines.begin(), g_routines.end(),
                                      [](const auto& e) { return !(e->ended && !e->running); });
    std::move(keep, g_routines.end(), std::back_inserter(dead));
    g_routines.erase(keep, g_routines.end());
    // `dead` frees the coroutine frames here, after the list is consistent.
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
    auto entry = std::make_unique<RoutineEntry>();
    entry->owner = std::move(self);
    entry->ownerRaw = this;
    entry->routine = std::move(routine);
    RoutineEntry* e = entry.get();
    g_routines.push_back(std::move(entry));
    RoutineHandle h(e->shared);
    resumeOnce(*e);
    return h;
}

void Component::StopCoroutine(const RoutineHandle& h) {
    if (!h.valid()) return;
    h.stop();
    for (auto& e : g_routines)
        if (e->shared == h.shared()) end(*e);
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
    g_delayed.push_back(std::move(call));
}

void Component::CancelInvoke(const std::string& method) {
    cancelWhere([&](const DelayedCall& d) { return d.ownerRaw == this && d.method == method; });
}

void Component::CancelInvoke() { host::engine::cancelDelayedCallsOf(this); }

bool Component::IsInvoking(const std::string& method) const {
    return std::any_of(g_delayed.begin(), g_delayed.end(), [&](const auto& d) {
        return d->ownerRaw == this && d->method == method && !d->cancelled;
    });
}

}  // namespace platform

namespace host::engine {

using platform::g_delayed;
using platform::g_routines;
using platform::RoutineEntry;
using platform::WaitState;

void resumeRoutines() {
    platform::sweep();
    const std::int64_t frame = platform::Time::frameCount();
    const double scaled = platform::Time::time();
    const double unscaled = platform::Time::unscaledTime();
    const std::size_t n = g_routines.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineEntry& e = *g_routines[i];
        if (e.ended || e.running) continue;
        if (e.shared->stopRequested || !platform::ownerActive(e)) {
            platform::end(e);
            continue;
        }
        WaitState& w = e.routine.wait();
        if (w.kind == WaitState::Kind::EndOfFrame || frame <= w.frame) continue;
        bool due = false;
        switch (w.kind) {
            case WaitState::Kind::NextFrame: due = true; break;
            case WaitState::Kind::Seconds: due = scaled >= w.until; break;
            case WaitState::Kind::RealSeconds: due = unscaled >= w.until; break;
            case WaitState::Kind::Until:
                try {
                    due = !w.condition || w.condition();
                } catch (const std::exception& ex) {
                    platform::Debug::LogException(ex);
                    platform::end(e);
                } catch (...) {
                    platform::Debug::LogException(std::string_view("unknown exception in a wait condition"));
                    platform::end(e);
                }
                break;
            default: due = true; break;
        }
        if (due && !e.ended) platform::resumeOnce(e);
    }
}

void resumeEndOfFrame() {
    const std::size_t n = g_routines.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineEntry& e = *g_routines[i];
        if (e.ended || e.running) continue;
        if (e.routine.wait().kind != WaitState::Kind::EndOfFrame) continue;
        if (e.shared->stopRequested || !platform::ownerActive(e)) {
            platform::end(e);
            continue;
        }
        platform::resumeOnce(e);
    }
}

void runDelayedCalls() {
    if (g_delayed.empty()) return;
    const double now = platform::Time::time();
    const std::int64_t frame = platform::Time::frameCount();
    std::vector<std::shared_ptr<platform::DelayedCall>> batch;
    std::erase_if(g_delayed, [&](const auto& d) {
        if (d->due > now || d->frame >= frame) return false;
        batch.push_back(d);
        return true;
    });
    std::stable_sort(batch.begin(), batch.end(), [](const auto& a, const auto& b) {
        return a->due != b->due ? a->due < b->due : a->seq < b->seq;
    });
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
            platform::Debug::LogError(fmt::format("Trying to Invoke method: {}.{} couldn't be called.",
                                                  typeName(typeid(*c)), d->method));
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
    g_delayed.push_back(std::move(call));
}

void endRoutinesOf(const platform::Component* c) {
    for (auto& e : g_routines)
        if (e->ownerRaw == c && !e->ended) platform::end(*e);
}

void cancelDelayedCallsOf(const platform::Component* c) {
    platform::cancelWhere([&](const platform::DelayedCall& d) { return d.ownerRaw == c; });
}

void clearRoutinesAndDelayedCalls() {
    for (auto& e : g_routines) platform::end(*e);
    auto routines = std::move(g_routines);
    g_routines.clear();
    auto delayed = std::move(g_delayed);
    g_delayed.clear();
    for (auto& d : platform::g_dueNow) d->cancelled = true;
    for (auto& d : delayed) d->cancelled = true;
    // Frames are freed here, outside the lists.
    routines.clear();
}

}  // namespace host::engine
