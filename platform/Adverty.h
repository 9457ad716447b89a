#pragma once
// The Adverty in-world ad service as the billboard adapter uses it: its
// settings (sandbox mode, platform, restriction of user data, API key, main
// camera), the start with user data, the replacement of the user data, and the
// session and unit events.
//
// A unit is an `AdvertyUnit` component on the scene object of one ad surface;
// the service draws its ad onto that object by itself. A unit takes part while
// it is enabled on an active object; each unit event names its unit.
//
// Threads: commands are main-thread calls, and the service raises every event
// on the main thread (at a frame's update step). The API key is a secret of the
// account: nothing here prints, logs or records it.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/Event.h"
#include "platform/Scene.h"

namespace platform {
class Camera;
}

namespace platform::adverty {

// Where the app runs, as the service tells its platforms apart.
enum class AdvertyPlatform : std::int32_t { Mobile = 0, AR = 1, VR = 2 };

// The user's age segment and gender. `Undefined` means nothing was said;
// `Unknown` says explicitly that they are not known.
enum class AgeSegment : std::int32_t {
    Undefined = 0,
    Unknown = 1,
    Below18 = 2,
    From18To24 = 3,
    From25To34 = 4,
    From35To44 = 5,
    From45To54 = 6,
    From55To64 = 7,
    Above64 = 8,
};
enum class Gender : std::int32_t { Undefined = 0, Unknown = 1, Male = 2, Female = 3 };

struct UserData {
    AgeSegment ageSegment = AgeSegment::Undefined;
    Gender gender = Gender::Undefined;
    // The consent string (IAB TCF version 2 text), when one is given.
    std::optional<std::string> consentString;
};

struct AdvertySettings {
    static void SetSandboxMode(bool on);
    static void SetPlatform(AdvertyPlatform platform);
    static void SetRestrictUserDataCollection(bool on);
    // Kept by the service, never shown.
    static void SetAPIKey(const std::string& apiKey);
    // The camera through which the service judges what is seen (nullptr: none).
    static void SetMainCamera(Camera* camera);
};

struct AdvertySdk {
    // Starts the service with the user data and no optional features; the
    // session events follow in a later frame.
    static void Init(const UserData& userData);
    // Replaces the user data of the running service.
    static void SetUserData(const UserData& userData);
};

// One ad surface of the service, on the scene object that carries the surface.
class AdvertyUnit : public Copyable<AdvertyUnit> {
public:
    // The unit's name in the service's dashboard (scene value).
    std::string unitName;

    void OnEnable() override;
    void OnDisable() override;
};

using SessionEvent = Event<>;
using UnitEvent = Event<AdvertyUnit*>;

// The service's events, raised on the main thread.
struct AdvertyEvents {
    static SessionEvent& SessionActivationFailed();
    static SessionEvent& SessionTerminated();
    static SessionEvent& SessionActivated();
    static UnitEvent& UnitActivated();
    static UnitEvent& UnitActivationFailed();
    static UnitEvent& UnitDeactivated();
    static UnitEvent& UnitViewed();
    static UnitEvent& AdDelivered();
    static UnitEvent& AdCompleted();
};

}  // namespace platform::adverty
