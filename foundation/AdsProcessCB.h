#pragma once
// The main-thread callback queue. Any thread hands it a callback, optionally with
// a delay in seconds; the live component on the "MainThreadExecutor" object runs
// it on the main thread at a later frame. The queue is one per
// process and outlive any component: entries left when a component is destroyed
// are drained by the next live one.
//
// Delays are measured on the platform's monotonic clock, which counts the time
// spent in the background but never goes back: a user who sets the device's
// clock back (or forward) neither stalls delayed entries nor runs them early.
//
// The queue holds at most kMaxQueued entries; what comes while it is full is
// dropped and logged (a flood writes a few lines, not one per entry). Near the
// cap, room that another thread has reserved (a few dozen entries per thread,
// given back at each drain) is not lent out.
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Scene.h"

namespace davazi::sdk {

// One queued entry.
struct AdsCBPro {
    std::function<void()> cb;
    // Milliseconds after queueing until the entry is due; 0 means at the next drain.
    std::int64_t timeDelay = 0;
    // When the entry was queued, on the monotonic clock (platform::Time::monotonicMillis).
    std::int64_t tAddCb = 0;
    // Place in the order of appending, given by the queue.
    std::uint64_t order = 0;

    // `tdl` in seconds; the delay is tdl * 1000 in single precision, truncated.
    AdsCBPro(std::function<void()> cb, float tdl);
};

class AdsProcessCB : public platform::Component {
public:
    static constexpr const char* kObjectName = "MainThreadExecutor";
    // Entries the queue holds at most; more are dropped with a log line.
    static constexpr std::size_t kMaxQueued = 10000;
    static constexpr const char* kMissingMessage =
        "AdsProcessCB could not find the AdsProcessCB object. Please ensure you have added the "
        "MainThreadExecutor Prefab to your scene.";

    // The registered live component; throws std::runtime_error(kMissingMessage)
    // when there is none. Any thread: on the main thread a component whose object
    // is marked destroyed counts as none at once, on other threads once it is
    // removed at the end of that frame (entries queued meanwhile stay queued).
    static AdsProcessCB& Instance();
    // Whether a live component is registered. Any thread.
    static bool Exists();

    // Appends an entry (any thread; returns at once). Reached as
    // AdsProcessCB::Instance().Enqueue(...), so a missing component fails first.
    // A full queue drops the entry and logs it.
    static void Enqueue(std::function<void()> action);
    static void Enqueue(std::function<void()> action, float time);

    // The entry point for foreign threads: never throws. With no live component it
    // logs kMissingMessage and drops the entry.
    static void EnqueueFromAnyThread(std::function<void()> cb, float delaySeconds = 0) noexcept;

    // Entries waiting in the queue, and entries dropped because it was full.
    static std::size_t pendingCount();
    static std::uint64_t droppedCount();

    // Runs every due entry in queue order (main thread), entries appended
    // meanwhile included. Due entries are taken out in batches.
    // An exception from a callback leaves here; the entries after it stay queued,
    // in their places, for the next drain.
    void drain();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // The clock value of the drain in progress.
    std::int64_t tcurr = 0;

private:
    friend struct AdsProcessCBState;
    static AdsProcessCB* liveInstance() noexcept;

    // Entries the drain has taken in and found not due, in the order of
    // appending (main thread only). Threads append to per-thread lanes in
    // front of it; see AdsProcessCB.cpp.
    static std::vector<AdsCBPro> _executionQueue;
    // Written on the main thread only: at creation and when the component is destroyed.
    static std::atomic<AdsProcessCB*> _instance;
};

}  // namespace davazi::sdk
