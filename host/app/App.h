#pragma once
// The headless app: options, the scene it builds and the run loop.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace host::app {

struct Options {
    std::string dataDir = "./run-data";
    double seconds = 40;
    std::optional<std::string> country;
    std::optional<std::string> language;
    std::optional<std::string> deviceId;
    std::optional<std::string> adsId;
    std::int32_t utcOffsetMinutes = 0;
    std::optional<std::int64_t> startUtcMillis;
    std::uint32_t seed = 1;
    bool realtime = false;
};

struct ParsedOptions {
    bool ok = true;
    bool help = false;
    std::string error;
    Options options;
};

ParsedOptions parseOptions(const std::vector<std::string>& args);
std::string usage();

// Builds every component of the scene, in start-up order.
void buildScene();

// Runs the app on simulated time and writes the summary to `out`.
// Returns the exit code: 0 after a clean quit (including the app ending itself).
int run(const Options& options, std::ostream& out);

}  // namespace host::app
