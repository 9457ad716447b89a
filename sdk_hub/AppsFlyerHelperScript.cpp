#include "sdk_hub/AppsFlyerHelperScript.h"

#include "platform/ProcessState.h"

namespace davazi::sdk {

AppsFlyerHelperScript* AppsFlyerHelperScript::Instance = nullptr;
std::vector<AppsFlyerHelperScript::LoggedEvent> AppsFlyerHelperScript::loggedEvents;

TANDREL_PROCESS_RESET(resetAppsFlyerHelperScriptStatics) {
    AppsFlyerHelperScript::Instance = nullptr;
    AppsFlyerHelperScript::loggedEvents.clear();
}

void AppsFlyerHelperScript::logEvent(const std::string& eventName, const std::map<std::string, std::string>& dicPrams) {
    loggedEvents.push_back({eventName, dicPrams});
}

}  // namespace davazi::sdk
