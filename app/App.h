#pragma once
// The headless app: options, the scene it builds and the run loop.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Tovu {
struct GameData;
}

namespace app {

struct Options {
    std::string dataDir = "./run-data";
    // Enough game time for the splash and two battles with their results.
    double seconds = 60;
    // What the remote configuration brings: a JSON object of key to value.
    // Empty: the shipped example (assets/remote_config/default.json).
    std::string remoteConfig;
    bool remoteConfigFails = false;
    std::optional<std::string> country;
    std::optional<std::string> language;
    std::optional<std::string> deviceId;
    std::optional<std::string> adsId;
    std::int32_t utcOffsetMinutes = 0;
    std::optional<std::int64_t> startUtcMillis;
    std::uint32_t seed = 1;
    bool realtime = false;
    // Echo the engine log to standard error.
    bool echoLog = true;
    // Asked after every frame when set: false ends the run (benchmarks drive the app so).
    std::function<bool()> keepRunning;
};

struct ParsedOptions {
    bool ok = true;
    bool help = false;
    std::string error;
    Options options;
};

ParsedOptions parseOptions(const std::vector<std::string>& args);
std::string usage();

// Builds every component of the scene, in start-up order. Until the real ad
// network adapters exist, two simulated networks with plausible fill and
// timing sit in the hub's AdMob and MAX slots.
// The game reads its catalogues from `data` in place: it must outlive the scene.
void buildScene(const Tovu::GameData& data);
// The same with the shipped game data, read once per process (a data set that
// does not read is an error naming the file and the field).
void buildScene();

// Reads a remote-configuration file (a JSON object of key to value) into the
// form the stand-in serves: texts as they are, other values as JSON text.
// Throws std::runtime_error naming the file when it cannot be read.
std::map<std::string, std::string> readRemoteConfig(const std::string& path);

// Runs the app on simulated time and writes the summary to `out`.
// Returns the exit code: 0 after a clean quit (including the app ending itself).
int run(const Options& options, std::ostream& out);

}  // namespace app
