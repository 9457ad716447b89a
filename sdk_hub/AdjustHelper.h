#pragma once
// Settings of a second attribution service that the system does not include:
// the events named to it are not sent anywhere. They are remembered in
// `loggedEvents` so that their callers can be checked.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/Scene.h"

namespace davazi::sdk {

enum class AdjustEventName : std::int32_t {
    AdsFull = 0,
    AdsGift = 1,
    AdsTotal = 2,
    Inapp = 3,
    LevelFail = 4,
    LevelPass = 5,
    ResGet = 6,
    ResSpend = 7,
    Retention = 8,
    LevelPlay = 9,
};

class AdjustHelper : public platform::Component {
public:
    // The first instance created in the scene; none until then.
    static AdjustHelper* Instance;

    static void LogEvent(AdjustEventName nameEvent, const std::map<std::string, std::string>& dicparam = {});
    static bool IsEditor() { return false; }

    struct LoggedEvent {
        AdjustEventName name;
        std::map<std::string, std::string> params;
    };
    // Every `LogEvent` call of this process, oldest first (main thread only).
    static std::vector<LoggedEvent> loggedEvents;
};

}  // namespace davazi::sdk
