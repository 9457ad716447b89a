#pragma once
// The desktop port of the platform layer: the frame loop on a controllable
// clock, and the settings that stand for the device. Tests and the app drive
// the whole system through this header.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Device.h"

namespace host {

struct Settings {
    // Folder behind Application::persistentDataPath and prefs.json; empty keeps the
    // store in memory only (tests).
    std::string dataDir;
    std::string deviceId = "host-device-0001";
    int screenWidth = 1080;
    int screenHeight = 1920;
    float dpi = 420.0f;
    platform::Rect safeArea{0, 0, 1080, 1920};
    int systemMemoryMb = 6000;
    platform::NetworkReachability reachability = platform::NetworkReachability::ReachableViaLocalAreaNetwork;
    std::string appIdentifier = "com.velmora.tandrel";
    std::string appVersion = "1.0.6";
    // 2025-01-15T10:00:00Z, the fixed instant tests start at.
    std::int64_t startUtcMillis = 1736935200000;
    std::int32_t utcOffsetMinutes = 0;
    std::uint32_t seed = 1;
    // Folder of the text resources (assets/); defaults to the source tree's.
    std::string assetsDir;
    // Echo log lines to standard error.
    bool echoLog = false;
    // Web requests reach only this machine (127.0.0.0/8, localhost, ::1): a request
    // for another host fails at once, before any name is looked up. The app and
    // the tests run this way; a port to a real device would not.
    bool loopbackOnly = true;
};

// Everything below runs on the main thread.
class Engine {
public:
    // Starts a fresh "process": clears the scene, the clock, the store, the
    // stand-ins and every registered process-wide state, then applies `s`.
    // Foreign-thread work still pending from a previous run is joined first.
    // The old scene is dropped without calling any hook (as when a process is
    // killed); call quit() first for an orderly end.
    static void reset(const Settings& s = Settings{});
    // Joins the foreign executor, clears the scene and waits for the store's
    // writer thread (end of a test or of the app).
    static void shutdown();
    static const Settings& settings();

    // Runs one frame of `dt` seconds of unscaled time (scaled by the time scale).
    // A store changed in the frame is handed to its writer thread at the end:
    // read prefs.json after Store::waitUntilWritten.
    static void step(float dt = 1.0f / 60.0f);
    static void runFrames(int frames, float dt = 1.0f / 60.0f);
    // Runs frames until `seconds` of unscaled time passed.
    static void runFor(double seconds, float dt = 1.0f / 60.0f);
    // Runs frames until `done` answers true or `maxSeconds` passed; returns `done()`.
    static bool runUntil(const std::function<bool()>& done, double maxSeconds, float dt = 1.0f / 60.0f);
    // The app goes to the background for `seconds`: focus false, pause true, store
    // flush, the wall clocks advance with no frames, then pause false, focus true.
    static void background(double seconds);
    // Quit: quit hooks on every component, then disable and destroy, then the store flush.
    static void quit();
    // Whether Application::Quit was asked for (the app loop ends then).
    static bool quitRequested();
    static std::int64_t framesRun();

    // Extra per-frame steps of the host (web requests, tweens): called at their
    // place in the frame order, in the order added. They belong to the host, not
    // to a run: reset() keeps them. Returns an id for removeFrameStep.
    // FixedStep runs after the fixed updates of each fixed step (physics);
    // Input at the start of the frame, after the queued messages and before
    // the clocks advance (what it reports shows in this frame).
    enum class Phase { WebRequests, Tweens, FixedStep, Input };
    static int addFrameStep(Phase phase, std::function<void()> fn);
    static void removeFrameStep(int id);
};

// The time source, for tests that need to move the wall clock on its own, as a
// user setting the device's clock does: the monotonic clock stays where it is.
struct Clock {
    static void setUtcMillis(std::int64_t ms);
    static void advanceWallClock(std::int64_t ms);
    static void setUtcOffsetMinutes(std::int32_t minutes);
};

// The inbox of messages sent to scene objects from other threads (the Java
// side's answers): it holds at most kMaxMessages; more are dropped and logged.
struct Inbox {
    static constexpr std::size_t kMaxMessages = 10000;
    // Messages dropped since the last reset.
    static std::uint64_t dropped();
};

// What the headless screen shows when it is read: every pixel this colour.
// Requests to free unused assets are counted.
struct Display {
    static void setPixel(std::uint8_t r, std::uint8_t g, std::uint8_t b);
    static int unloadRequests();
};

// Recorded URL openings (Application::OpenURL), oldest first; cleared by Engine::reset.
struct Urls {
    static const std::vector<std::string>& opened();
};

// Scripted network reachability: overrides Settings::reachability until the next reset.
struct Network {
    static void setReachability(platform::NetworkReachability reachability);
};

}  // namespace host
