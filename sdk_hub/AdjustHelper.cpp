#include "sdk_hub/AdjustHelper.h"

#include "platform/ProcessState.h"
#include "sdk_hub/AttributionSettings.h"

namespace davazi::sdk {

AdjustHelper* AdjustHelper::Instance = nullptr;
std::vector<AdjustHelper::LoggedEvent> AdjustHelper::loggedEvents;

AdjustHelper::AdjustHelper()
    : appTokenAndroid(AttributionSettings::adjustAppTokenAndroid), appTokeniOS(AttributionSettings::adjustAppTokeniOS) {}

void AdjustHelper::Awake() {
    if (!Instance) Instance = this;
}

void AdjustHelper::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

// The service is not part of the system: the event is only remembered.
void AdjustHelper::LogEvent(AdjustEventName nameEvent, const std::map<std::string, std::string>& dicparam) {
    loggedEvents.push_back({nameEvent, dicparam});
}

TANDREL_PROCESS_RESET(resetAdjustHelper) {
    AdjustHelper::Instance = nullptr;
    AdjustHelper::loggedEvents.clear();
}

}  // namespace davazi::sdk
