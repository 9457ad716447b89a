#pragma once
// Recording, scriptable stand-in of the attribution vendor's service and its
// ad-revenue module. A started service with a listener sends one conversion
// report from a worker thread after a delay, as a message to the listener's
// object (delivered on the main thread). Each record keeps its last entries
// only (Recent). Everything is cleared to its defaults by the process
// reset; every operation may be called from any thread.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/sim/Recent.h"
#include "platform/AppsFlyer.h"

namespace host::sim {

struct AppsFlyerInAppEvent {
    std::string name;
    std::map<std::string, std::string> values;
};

struct AdRevenueReport {
    std::string monetizationNetwork;
    platform::appsflyer::MediationNetwork mediationNetwork = platform::appsflyer::MediationNetwork::GoogleAdMob;
    double revenue = 0;
    std::string currency;
    std::map<std::string, std::string> parameters;
};

struct CrossPromoRecord {
    std::string appId;
    std::string campaign;
    std::map<std::string, std::string> parameters;
};

struct AppsFlyer {
    // The report a start sends to the listener, and after how long. Default: an
    // organic install ({"af_status":"Organic",...}) 1500 ms after the start.
    static void setConversionData(const std::string& text, std::int64_t delayMs = 1500);
    // The start's report is a failure with this error text instead.
    static void setConversionFails(const std::string& error, std::int64_t delayMs = 1500);
    // No report at start.
    static void setNoConversionReport();
    // Further reports to the listener set at initialisation (none without one),
    // sent from a worker thread `delayMs` of simulated time from now.
    static void sendConversionData(const std::string& text, std::int64_t delayMs = 0);
    static void sendAppOpenAttribution(const std::string& text, std::int64_t delayMs = 0);
    static void sendAppOpenAttributionFailure(const std::string& error, std::int64_t delayMs = 0);
    // While set, every ad-revenue report raises std::runtime_error(message) and is not recorded.
    static void setAdRevenueError(std::optional<std::string> message);

    // The service's set-up calls in order: "setHost", "setIsDebug", "initSDK",
    // "startSDK", "AdRevenue.start", "AdRevenue.setIsDebug".
    static std::vector<std::string> setupCalls();
    static std::string hostPrefix();
    static std::string hostName();
    static std::string devKey();
    static std::string appId();
    // "" when initialised without a listener.
    static std::string listenerObject();
    static bool debug();
    static bool adRevenueDebug();
    static int starts();

    // The records below keep the latest host::sim::kRecordLimit items, oldest
    // first; the counts take in every one since the reset.
    static std::vector<AppsFlyerInAppEvent> events();
    static std::uint64_t eventCount();
    static std::uint64_t adRevenueReportCount();
    static std::vector<AdRevenueReport> adRevenueReports();
    static std::vector<CrossPromoRecord> crossPromoImpressions();
    static std::vector<CrossPromoRecord> storeOpenings();
    // The service's own log: "<method>: <text>".
    static std::vector<std::string> serviceLog();
};

}  // namespace host::sim
