// The frame loop and the "process" lifecycle of the host.
//
// reset() stands for a fresh process start: the previous scene is dropped
// without calling any hook (a killed process runs none), so state that outlives
// the scene (static instances, queues) must register a ProcessState reset.
// quit() is the orderly end: quit hooks, then disable and destroy hooks.
#include <atomic>
#include <cmath>
#include <memory>
#include <vector>

#include "host/Executor.h"
#include "host/Host.h"
#include "host/LogCapture.h"
#include "host/Store.h"
#include "host/engine/EngineInternal.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/ProcessState.h"
#include "platform/Time.h"

namespace host {
namespace {

Settings g_settings;
// At most this many fixed steps in one frame (0.2 s of scaled time): after a
// long frame, or at a large time scale, the rest of the time is dropped from the
// fixed steps instead of making the next frames longer still.
constexpr int kMaxFixedStepsPerFrame = 10;
std::atomic<bool> g_quitRequested{false};
std::atomic<bool> g_quitting{false};
bool g_busy = false;  // inside step, background, quit or reset

struct FrameStep {
    int id;
    Engine::Phase phase;
    std::shared_ptr<std::function<void()>> fn;
};
std::vector<FrameStep> g_steps;
int g_lastStepId = 0;

struct Busy {
    Busy() { g_busy = true; }
    ~Busy() { g_busy = false; }
};

bool refuseReentry(const char* what) {
    if (!g_busy) return false;
    platform::Debug::LogError(std::string("Engine::") + what + " called from inside the engine; ignored");
    return true;
}

void runPhase(Engine::Phase phase) {
    const std::size_t n = g_steps.size();
    for (std::size_t i = 0; i < n && i < g_steps.size(); ++i) {
        if (g_steps[i].phase != phase) continue;
        auto fn = g_steps[i].fn;
        engine::guarded([&] { (*fn)(); });
    }
}

// Pause and quit: the store reaches the disk before the call returns.
void flushStore() {
    engine::guarded([] { Store::flushIfDirty(); });
}

// Sends one hook to every live component, in scene order; one destroyed by an
// earlier call of the round is skipped.
template <typename F>
void toLiveComponents(F hook) {
    for (auto* c : engine::liveComponents())
        if (!c->isDestroyed()) engine::guarded([&] { hook(*c); });
}

void dropWorld() {
    engine::forgetDispatcher();
    engine::clearScene(false);
    engine::clearInbox();
}

}  // namespace

void Engine::reset(const Settings& s) {
    if (refuseReentry("reset")) return;
    Busy busy;
    engine::guarded([] { Executor::join(); });
    dropWorld();
    g_settings = s;
    // The log restarts first, so what the resets below report is kept.
    engine::logReset(s.echoLog);
    engine::clockReset(s.startUtcMillis, s.utcOffsetMinutes);
    engine::guarded([&] { platform::Random::InitState(s.seed); });
    platform::ProcessState::resetAll();
    engine::guarded([&] { Store::open(s.dataDir); });
    g_quitRequested = false;
    g_quitting = false;
    engine::clearInbox();
}

void Engine::shutdown() {
    if (refuseReentry("shutdown")) return;
    Busy busy;
    engine::guarded([] { Executor::join(); });
    dropWorld();
    engine::guarded([] { Store::waitUntilWritten(); });
}

const Settings& Engine::settings() { return g_settings; }

void Engine::step(float dt) {
    if (refuseReentry("step")) return;
    Busy busy;
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    // 1. Foreign-thread work due now runs to the end.
    engine::guarded([] { Executor::runDue(platform::Time::utcMillis()); });
    // 2. Messages queued for objects, in the order sent.
    engine::deliverMessages();
    // 2b. Scripted input due by the start of this frame.
    runPhase(Phase::Input);
    // 3. Clocks.
    engine::clockAdvanceFrame(dt);
    // 4. Creation (first frame) and starts.
    engine::runCreationsAndStarts();
    // 5. Fixed steps (fixed updates, then the fixed-step work such as physics)
    // as many as fell due, then updates.
    const int fixedSteps = engine::clockFixedStepsDue(kMaxFixedStepsPerFrame);
    for (int i = 0; i < fixedSteps; ++i) {
        engine::clockBeginFixedStep();
        engine::runFixedUpdates();
        runPhase(Phase::FixedStep);
    }
    engine::clockEndFixedSteps();
    engine::runUpdates();
    // Navigation agents head for what the updates asked, before anything later
    // in the frame reads their positions.
    engine::stepNavigation();
    // 6. Web requests.
    runPhase(Phase::WebRequests);
    // 7. Routines, 8. delayed calls.
    engine::resumeRoutines();
    engine::runDelayedCalls();
    // 9. Tweens and animation.
    engine::runTweens();
    runPhase(Phase::Tweens);
    engine::stepAnimators();
    // 10. Late updates and the immediate-mode interface, 11. end-of-frame waits.
    engine::runLateUpdates();
    engine::runGUI();
    engine::resumeEndOfFrame();
    // 12. The main-thread action queue.
    engine::drainDispatcher();
    // 13. Deferred destroys, 14. the store: its snapshot goes to the writer
    // thread, and the frame does not wait for the disk.
    engine::runDeferredDestroys();
    engine::guarded([] { Store::handOffIfDirty(); });
}

void Engine::runFrames(int frames, float dt) {
    for (int i = 0; i < frames; ++i) step(dt);
}

namespace {
// Frames of `dt` until `seconds` of unscaled time passed; a tiny tolerance keeps
// float steps that fall a hair short from costing an extra frame.
bool timeLeft(double start, double seconds, float dt) {
    const double elapsed = platform::Time::unscaledTime() - start;
    return elapsed + 1e-4 * double(dt) + 1e-9 * seconds < seconds;
}
}  // namespace

void Engine::runFor(double seconds, float dt) {
    if (!(dt > 0) || !std::isfinite(dt) || !std::isfinite(seconds)) return;
    const double start = platform::Time::unscaledTime();
    while (timeLeft(start, seconds, dt)) step(dt);
}

bool Engine::runUntil(const std::function<bool()>& done, double maxSeconds, float dt) {
    if (!(dt > 0) || !std::isfinite(dt)) return done();
    const double start = platform::Time::unscaledTime();
    while (!done()) {
        if (!timeLeft(start, maxSeconds, dt)) return false;
        step(dt);
    }
    return true;
}

void Engine::background(double seconds) {
    if (refuseReentry("background")) return;
    Busy busy;
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    toLiveComponents([](platform::Component& c) { c.OnApplicationFocus(false); });
    toLiveComponents([](platform::Component& c) { c.OnApplicationPause(true); });
    flushStore();
    engine::clockAdvanceWall(seconds);
    toLiveComponents([](platform::Component& c) { c.OnApplicationPause(false); });
    toLiveComponents([](platform::Component& c) { c.OnApplicationFocus(true); });
}

void Engine::quit() {
    if (refuseReentry("quit")) return;
    Busy busy;
    g_quitting = true;
    engine::runDeferredDestroys();
    toLiveComponents([](platform::Component& c) { c.OnApplicationQuit(); });
    engine::clearScene(true);
    engine::forgetDispatcher();
    flushStore();
}

bool Engine::quitRequested() { return g_quitRequested.load(); }

std::int64_t Engine::framesRun() { return platform::Time::frameCount(); }

int Engine::addFrameStep(Phase phase, std::function<void()> fn) {
    if (!fn) return 0;
    g_steps.push_back({++g_lastStepId, phase, std::make_shared<std::function<void()>>(std::move(fn))});
    return g_lastStepId;
}

void Engine::removeFrameStep(int id) {
    std::erase_if(g_steps, [&](const FrameStep& s) { return s.id == id; });
}

}  // namespace host

namespace platform {

void Application::Quit() { host::g_quitRequested = true; }

bool Application::isQuitting() { return host::g_quitRequested.load() || host::g_quitting.load(); }

}  // namespace platform
