// The device and application facts of the desktop port (from host::Settings),
// the recorded application services, and the engine's random numbers.
#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "host/Host.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/ProcessState.h"

namespace {

struct DeviceState {
    std::vector<std::string> openedUrls;
    std::optional<platform::NetworkReachability> reachability;
    int targetFrameRate = -1;
    // Seeded from Settings::seed at first use after a reset, unless InitState came first.
    std::optional<std::mt19937> random;
};

DeviceState& state() {
    static DeviceState s;
    return s;
}

std::mt19937& rng() {
    auto& r = state().random;
    if (!r) r.emplace(host::Engine::settings().seed);
    return *r;
}

TANDREL_PROCESS_RESET(resetDeviceState) { state() = DeviceState{}; }

}  // namespace

namespace platform {

std::string SystemInfo::deviceUniqueIdentifier() { return host::Engine::settings().deviceId; }
int SystemInfo::systemMemorySize() { return host::Engine::settings().systemMemoryMb; }

int Screen::width() { return host::Engine::settings().screenWidth; }
int Screen::height() { return host::Engine::settings().screenHeight; }
float Screen::dpi() { return host::Engine::settings().dpi; }
Rect Screen::safeArea() { return host::Engine::settings().safeArea; }

NetworkReachability Application::internetReachability() {
    return state().reachability.value_or(host::Engine::settings().reachability);
}

void Application::OpenURL(const std::string& url) {
    state().openedUrls.push_back(url);
    Debug::Log("Application.OpenURL: " + url);
}

int Application::targetFrameRate() { return state().targetFrameRate; }
void Application::setTargetFrameRate(int fps) { state().targetFrameRate = fps; }

std::string Application::persistentDataPath() {
    std::string dir = host::Engine::settings().dataDir;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

std::string Application::identifier() { return host::Engine::settings().appIdentifier; }
std::string Application::version() { return host::Engine::settings().appVersion; }

void Random::InitState(std::uint32_t seed) { state().random.emplace(seed); }

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const std::uint64_t span = std::uint64_t(std::int64_t(maxExclusive) - minInclusive);  // < 2^32
    const std::uint64_t offset = (std::uint64_t(rng()()) * span) >> 32;
    return int(std::int64_t(minInclusive) + std::int64_t(offset));
}

float Random::Range(float minInclusive, float maxInclusive) {
    const float t = value();
    if (t >= 1.0f) return maxInclusive;
    // Interpolated without forming max - min, which can overflow for far-apart
    // bounds, and kept inside them against rounding.
    const float r = minInclusive * (1.0f - t) + maxInclusive * t;
    const float lo = std::min(minInclusive, maxInclusive), hi = std::max(minInclusive, maxInclusive);
    return std::clamp(r, lo, hi);
}

float Random::value() {
    // 24 random bits over 2^24 - 1 steps: every float in the grid of [0, 1], both ends included.
    return float(rng()() >> 8) / 16777215.0f;
}

}  // namespace platform

namespace host {

const std::vector<std::string>& Urls::opened() { return state().openedUrls; }

void Network::setReachability(platform::NetworkReachability reachability) { state().reachability = reachability; }

}  // namespace host
