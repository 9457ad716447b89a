#pragma once
// Build constants of the app.
#include <string>

namespace davazi::sdk {

struct AppConfig {
    // The app's version code: stored as the install version, sent to the
    // event-log server, compared by the update check.
    static constexpr int verapp = 6;
    // The game's id at the event-log server.
    static constexpr int gameID = 1104;
    static constexpr const char* appid = "com.velmora.tandrel";
    static constexpr const char* urlstore = "market://details?id={0}";
    // Default base address of the event-log server (its path ends in "/api");
    // the remote configuration may replace it ("mem_url_log"). A setting.
    static inline std::string urlLogEvent = "https://log.velmora.example/api";
};

}  // namespace davazi::sdk
