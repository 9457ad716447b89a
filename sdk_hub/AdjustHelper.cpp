/*
 * Turns event names into plain strings and passes them to the attribution facade, while one scene
 * component is kept as the registered instance. Logging is static and reads neither that instance
 * nor its tokens, so an event can be named before a component has woken.
 */
#include "sdk_hub/AdjustHelper.h"

#include "platform/Adjust.h"
#include "platform/ProcessState.h"
#include "sdk_hub/AttributionSettings.h"

namespace davazi::sdk {

AdjustHelper* AdjustHelper::Instance = nullptr;

AdjustHelper::AdjustHelper()
    : appTokenAndroid(AttributionSettings::adjustAppTokenAndroid), appTokeniOS(AttributionSettings::adjustAppTokeniOS) {}

void AdjustHelper::Awake() {
    // A second component that wakes stays unregistered and does not move up when the first is
    // destroyed.
    if (!Instance) Instance = this;
}

void AdjustHelper::OnDestroy() {
    // Destroying an unregistered duplicate must leave the registered component in place.
    if (Instance == this) Instance = nullptr;
}

std::string toString(AdjustEventName name) {
    switch (name) {
        case AdjustEventName::AdsFull: return "AdsFull";
        case AdjustEventName::AdsGift: return "AdsGift";
        case AdjustEventName::AdsTotal: return "AdsTotal";
        case AdjustEventName::Inapp: return "Inapp";
        case AdjustEventName::LevelFail: return "LevelFail";
        case AdjustEventName::LevelPass: return "LevelPass";
        case AdjustEventName::ResGet: return "ResGet";
        case AdjustEventName::ResSpend: return "ResSpend";
        case AdjustEventName::Retention: return "Retention";
        case AdjustEventName::LevelPlay: return "LevelPlay";
    }
    return std::to_string(static_cast<std::int32_t>(name));
}

// The service is not part of the system: the event is named to its facade only.
void AdjustHelper::LogEvent(AdjustEventName nameEvent, const std::map<std::string, std::string>& dicparam) {
    platform::adjust::Adjust::trackEvent(toString(nameEvent), dicparam);
}

TANDREL_PROCESS_RESET(resetAdjustHelper) { AdjustHelper::Instance = nullptr; }

}  // namespace davazi::sdk
