// The platform's main-thread action queue.
#include <atomic>
#include <stdexcept>

#include <fmt/format.h>

#include "host/engine/EngineInternal.h"
#include "platform/DropLog.h"
#include "platform/Log.h"
#include "platform/MainThreadDispatcher.h"
#include "platform/ProcessState.h"

namespace platform {
namespace {
// The registered instance, set in Awake and cleared in OnDestroy (and when the
// scene is dropped). Foreign threads read it while the main thread waits for
// them at the start of a frame, so it never changes under them.
std::atomic<MainThreadDispatcher*> g_instance{nullptr};
DropLog g_drops("MainThreadDispatcher", MainThreadDispatcher::kMaxQueued);

// Runs the routine the factory makes, keeping the factory (and what its lambda
// captured, which the routine's body may refer to) alive as long as it runs.
Routine runMade(std::function<Routine()> factory) {
    Routine inner = factory();
    for (;;) {
        inner.resume();
        if (inner.done()) co_return;
        co_await inner.wait();
    }
}
}  // namespace

MainThreadDispatcher& MainThreadDispatcher::Instance() {
    auto* d = g_instance.load();
    if (!d) throw std::runtime_error("MainThreadDispatcher: no instance in the scene");
    return *d;
}

bool MainThreadDispatcher::Exists() { return g_instance.load() != nullptr; }

void MainThreadDispatcher::Awake() {
    MainThreadDispatcher* expected = nullptr;
    if (!g_instance.compare_exchange_strong(expected, this) && expected != this)
        Debug::LogWarning(fmt::format("MainThreadDispatcher: a second instance on '{}' is ignored", name()));
}

void MainThreadDispatcher::OnDestroy() {
    MainThreadDispatcher* expected = this;
    g_instance.compare_exchange_strong(expected, nullptr);
}

void MainThreadDispatcher::Enqueue(std::function<void()> action) {
    if (!action) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (queue_.size() < kMaxQueued) {
            queue_.push_back(std::move(action));
            return;
        }
    }
    g_drops.dropped();  // the action and what it holds go, off the lock
}

std::uint64_t MainThreadDispatcher::dropped() { return g_drops.total(); }

void MainThreadDispatcher::Enqueue(std::function<Routine()> routineFactory) {
    if (!routineFactory) return;
    Enqueue(std::function<void()>(
        [this, factory = std::move(routineFactory)]() mutable { StartCoroutine(runMade(std::move(factory))); }));
}

void MainThreadDispatcher::drain() {
    g_drops.flush();
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        batch.swap(queue_);
    }
    for (auto& action : batch) host::engine::guarded(action);
}

std::size_t MainThreadDispatcher::pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size();
}

TANDREL_PROCESS_RESET(resetDispatcherDrops) { g_drops.reset(); }

}  // namespace platform

namespace host::engine {

void drainDispatcher() {
    auto* d = platform::g_instance.load();
    if (d && !d->isDestroyed()) d->drain();
}

void forgetDispatcher() { platform::g_instance.store(nullptr); }

}  // namespace host::engine
