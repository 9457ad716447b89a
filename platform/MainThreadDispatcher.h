#pragma once
// The platform's main-thread action queue: a component on its own scene object.
// Any thread may post; the frame loop drains it once per frame (after late
// updates and end-of-frame waits), in order. Work posted during a drain runs at
// the next frame. An exception in an action is logged and the drain goes on.
// It holds at most kMaxQueued actions: more are dropped, with a few log lines.
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

#include "platform/Scene.h"

namespace platform {

class MainThreadDispatcher : public Component {
public:
    static constexpr const char* kObjectName = "MainThreadDispatcher";
    static constexpr std::size_t kMaxQueued = 10000;

    // The live instance; throws std::runtime_error when the scene has none.
    static MainThreadDispatcher& Instance();
    static bool Exists();

    void Enqueue(std::function<void()> action);
    // The routine is started on this component's object when the queue drains.
    void Enqueue(std::function<Routine()> routineFactory);

    // Runs what was queued before the call (called by the frame loop).
    void drain();
    std::size_t pending() const;
    // Actions refused because the queue was full (since the process started).
    static std::uint64_t dropped();

    void Awake() override;
    void OnDestroy() override;

private:
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> queue_;
};

}  // namespace platform
