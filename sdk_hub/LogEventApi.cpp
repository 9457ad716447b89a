#include "sdk_hub/LogEventApi.h"

#include <memory>

#include "platform/ProcessState.h"

namespace Myapi {

namespace {
std::unique_ptr<LogEventApi>& instanceSlot() {
    static std::unique_ptr<LogEventApi> instance;
    return instance;
}
}  // namespace

std::vector<LogEventApi::ResourceRecord> LogEventApi::recordedResources;

LogEventApi& LogEventApi::Instance() {
    auto& slot = instanceSlot();
    if (!slot) slot = std::make_unique<LogEventApi>();
    return *slot;
}

void LogEventApi::LogEvent(MyEventLog, const std::string&) {}
void LogEventApi::logLogin() {}
void LogEventApi::logLevel(int, const std::string&, TypeDif, LevelPassStatus, int, const std::string&) {}

void LogEventApi::logResource(int lv, const std::string& flowtype, const std::string& itemtype, int itemid,
                              const std::string& currency, int amount, int vaB, int vaA, const std::string& des) {
    recordedResources.push_back({lv, flowtype, itemtype, itemid, currency, amount, vaB, vaA, des});
}

void LogEventApi::LogAds(AdsTypeLog, const std::string&) {}
void LogEventApi::logInApp(const std::string&, const std::string&, const std::string&, const std::string&, float,
                           const std::string&) {}
void LogEventApi::logSessionMode(int, const std::string&, std::int64_t, std::int64_t, int) {}
void LogEventApi::pushMemLog() {}

TANDREL_PROCESS_RESET(resetLogEventApi) {
    instanceSlot().reset();
    LogEventApi::recordedResources.clear();
}

}  // namespace Myapi
