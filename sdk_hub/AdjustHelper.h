#pragma once
// Settings of a second attribution service that the system does not include.
// The events named to it go to the platform's facade of that service
// (platform/Adjust.h), which this build does not send anywhere.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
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

// One event of the second attribution service and its per-platform tokens.
struct MyAdjustEvent {
    std::string name;
    std::string TokenAndroid;
    std::string TokenIOS;

    MyAdjustEvent() = default;
    explicit MyAdjustEvent(std::string name) : name(std::move(name)) {}
    MyAdjustEvent(std::string name, std::string tokenAndroid, std::string tokenIOS)
        : name(std::move(name)), TokenAndroid(std::move(tokenAndroid)), TokenIOS(std::move(tokenIOS)) {}

    const std::string& getEventToken() const { return TokenAndroid; }
};

class AdjustHelper : public platform::Component {
public:
    // The first instance created in the scene; none until then.
    static AdjustHelper* Instance;

    static constexpr const char* kErrorStartInEditor = "adjust: the service cannot start in the editor";
    static constexpr const char* kErrorNotStarted = "adjust: the service was not started";
    static constexpr const char* kErrorOtherPlatform = "adjust: the service does not run on this platform";

    bool eventBuffering = false;
    bool sendInBackground = false;
    bool launchDeferredDeeplink = true;
    // From the built-in settings unless the scene sets them; never logged.
    std::string appTokenAndroid;
    std::string appTokeniOS;
    std::vector<MyAdjustEvent> listEvent{MyAdjustEvent("AdsFull"), MyAdjustEvent("AdsGift"),
                                         MyAdjustEvent("AdsTotal")};
    bool isInit = false;

    AdjustHelper();

    void Awake() override;
    void OnDestroy() override;
    // Pause and resume: nothing to do.
    void OnApplicationPause(bool paused) override {}

    static void LogEvent(AdjustEventName nameEvent, const std::map<std::string, std::string>& dicparam = {});
    static bool IsEditor() { return false; }

};

// The event's name as the service is told it ("AdsFull"); a value outside the
// enumeration as its decimal number.
std::string toString(AdjustEventName name);

}  // namespace davazi::sdk
