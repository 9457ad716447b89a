#pragma once
// Recording, scriptable stand-ins of the analytics vendor's services and of the
// engine's custom analytics.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/sim/Recent.h"
#include "platform/CustomAnalytics.h"
#include "platform/Firebase.h"

namespace host::sim {

struct LoggedEvent {
    std::string name;
    std::vector<platform::firebase::Parameter> params;
};

struct Firebase {
    // What the dependency check answers, and after how long (on a worker thread).
    // Default: Available after 200 ms.
    static void setDependencyStatus(platform::firebase::DependencyStatus status, std::int64_t delayMs = 200);
    static int dependencyChecks();
    // The records below keep the latest host::sim::kRecordLimit items, oldest first.
    static std::vector<LoggedEvent> events();
    // Every event logged since the reset, kept or not.
    static std::uint64_t eventCount();
    static std::vector<std::string> eventNames();
    static std::vector<std::pair<std::string, std::string>> userProperties();
    static bool tokenRegistrationEnabled();
    static int defaultInstanceTouches();
    // Messaging, raised from a worker thread after `delayMs`.
    static void sendToken(const std::string& token, std::int64_t delayMs = 0);
    static void sendMessage(const std::string& from, std::map<std::string, std::string> data,
                            std::int64_t delayMs = 0);

    // Remote configuration: the values a fetch brings, whether it fails, its delay.
    static void setRemoteValues(std::map<std::string, std::string> values);
    // A failing fetch answers done(false) with that failure reason; a throttled one
    // also reports throttledEndTimeMillis = the fetch's answer time + 60 s.
    static void setFetchFails(bool fails,
                              platform::firebase::FetchFailureReason reason = platform::firebase::FetchFailureReason::Error);
    static void setFetchDelayMs(std::int64_t ms);
    static int fetchCount();
    static int activateCount();
    // The cache ages the fetches asked for, in order.
    static std::vector<std::int64_t> fetchCacheSeconds();
};

struct CustomEventRecord {
    std::string name;
    bool withParams = false;
    platform::ObjectDictionary params;
};

// Everything above is cleared to its defaults by the process reset.
struct CustomAnalyticsLog {
    static std::vector<CustomEventRecord> events();
    static std::vector<std::string> names();
};

}  // namespace host::sim
