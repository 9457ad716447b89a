#pragma once
// The device and the application: facts the host sets, services it records.
#include <cstdint>
#include <string>

#include "platform/Math.h"

namespace platform {

enum class NetworkReachability { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalAreaNetwork = 2 };

struct SystemInfo {
    static std::string deviceUniqueIdentifier();
    static int systemMemorySize();  // MB
};

struct Screen {
    static int width();   // pixels
    static int height();  // pixels
    static float dpi();   // as the device reports it (may be 0)
    static Rect safeArea();
};

struct Application {
    static NetworkReachability internetReachability();
    // Opens a URL with the system (never through a shell).
    static void OpenURL(const std::string& url);
    // Ends the app in order: quit hooks run at the end of the current frame.
    static void Quit();
    static bool isQuitting();
    static int targetFrameRate();
    static void setTargetFrameRate(int fps);
    // The app's persistent data folder (no trailing slash).
    static std::string persistentDataPath();
    static std::string identifier();  // the package id
    static std::string version();
    static bool isEditor() { return false; }
};

// The engine's random numbers (seeded by the host). Main thread.
struct Random {
    static void InitState(std::uint32_t seed);
    static int Range(int minInclusive, int maxExclusive);
    static float Range(float minInclusive, float maxInclusive);
    static float value();  // [0, 1]
};

}  // namespace platform
