#include "sdk_hub/AdjustHelper.h"

#include "platform/ProcessState.h"

namespace davazi::sdk {

AdjustHelper* AdjustHelper::Instance = nullptr;
std::vector<AdjustHelper::LoggedEvent> AdjustHelper::loggedEvents;

void AdjustHelper::LogEvent(AdjustEventName nameEvent, const std::map<std::string, std::string>& dicparam) {
    loggedEvents.push_back({nameEvent, dicparam});
}

TANDREL_PROCESS_RESET(resetAdjustHelper) {
    AdjustHelper::Instance = nullptr;
    AdjustHelper::loggedEvents.clear();
}

}  // namespace davazi::sdk
