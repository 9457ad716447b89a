#pragma once
// Recording, scriptable stand-in of the Adverty in-world ad service
// (platform/Adverty.h).
//
// Main thread only, as the service's events are: the stand-in's runner (a
// component on the scene object "AdvertySdkRunner", made by the first command
// that needs it) raises the due events at its update, on the monotonic clock.
// Init starts a session that activates after a scripted delay (or fails; it
// always fails without an API key); once the session is active every unit
// that is enabled, and every unit enabled later, activates (or fails) after
// its script's delay. A unit that is disabled before its scripted event gets
// none. Tests can also send any event by hand.
//
// Every command is recorded (the last kRecordLimit of them); the API key is
// kept but never recorded, printed or handed out: tests compare it with
// apiKeyIs(). Everything is cleared to its defaults by the process reset.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Adverty.h"

namespace host::sim {

struct AdvertyCommand {
    std::string op;     // "SetSandboxMode", "Init", "SetUserData", ...
    std::string value;  // the argument as text ("true", "Mobile", "age=Unknown gender=Unknown consent=...")
};

struct AdvertyUnitScript {
    bool activates = true;
    std::int64_t delayMs = 800;  // after the session activates, or after the unit is enabled in a session
    // Delay of a "viewed" event after the activation; negative: none.
    std::int64_t viewedAfterMs = -1;
};

struct AdvertySim {
    static constexpr const char* kRunnerObject = "AdvertySdkRunner";

    // ---- Script ----
    static void setSessionActivates(bool activates);  // default true
    static void setSessionDelayMs(std::int64_t ms);   // default 300
    static void setDefaultUnitScript(const AdvertyUnitScript& script);
    // By the unit's `unitName`, as it is when the unit is enabled or the session activates.
    static void setUnitScript(const std::string& unitName, const AdvertyUnitScript& script);

    // ---- Events sent by hand, `delayMs` from now ----
    enum class Session { ActivationFailed, Terminated, Activated };
    enum class Unit { Activated, ActivationFailed, Deactivated, Viewed, AdDelivered, AdCompleted };
    static void send(Session event, std::int64_t delayMs = 0);
    static void send(Unit event, platform::adverty::AdvertyUnit* unit, std::int64_t delayMs = 0);

    // ---- Record ----
    static std::vector<AdvertyCommand> commands();
    static std::vector<AdvertyCommand> commandsOf(const std::string& op);
    static int count(const std::string& op);
    static void clearCommands();
    static bool apiKeyIs(const std::string& key);
    static bool apiKeySet();
    static bool sandboxMode();
    static platform::adverty::AdvertyPlatform platformChoice();
    static bool restrictUserData();
    static platform::Camera* mainCamera();
    // The user data of the last Init or SetUserData (none before).
    static std::optional<platform::adverty::UserData> userData();
    static int initCalls();
    static bool sessionActive();
    // Units enabled now, in the order they were enabled.
    static std::vector<platform::adverty::AdvertyUnit*> enabledUnits();

    static std::string describe(const platform::adverty::UserData& data);
};

}  // namespace host::sim
