#pragma once
// The attribution service's helper. The service itself is outside this build:
// in-app events are remembered in `loggedEvents` so that their callers can be
// checked, and sent nowhere.
#include <map>
#include <string>
#include <vector>

#include "platform/Scene.h"

namespace davazi::sdk {

class AppsFlyerHelperScript : public platform::Component {
public:
    // The first instance created in the scene; none until then.
    static AppsFlyerHelperScript* Instance;

    // An in-app event to the attribution service.
    static void logEvent(const std::string& eventName, const std::map<std::string, std::string>& dicPrams = {});

    struct LoggedEvent {
        std::string name;
        std::map<std::string, std::string> params;
    };
    // Every logEvent call of this process, oldest first (main thread only).
    static std::vector<LoggedEvent> loggedEvents;
};

}  // namespace davazi::sdk
