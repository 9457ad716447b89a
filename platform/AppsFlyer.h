#pragma once
// The attribution vendor's service: start with the account's keys and an
// optional listener of conversion data, in-app events, the ad-revenue module's
// reports, and cross-promotion impressions and clicks. The host provides a
// recording, scriptable stand-in.
//
// The service works on its own thread. It reports to its listener the way the
// engine plugin does: as messages to a named scene object, which the frame loop
// delivers on the main thread (platform::SendMessageToObject).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform::appsflyer {

// Mediation layer that served a revenue report.
enum class MediationNetwork : std::int32_t {
    GoogleAdMob = 1,
    IronSource = 2,
    ApplovinMax = 3,
};

// One report (conversion or app-open attribution) as the service's converter
// reads it: the members in the order of the text, each value in its text form
// ("True"/"False" for booleans), none for a null value.
using ReportValue = std::optional<std::string>;
using ReportData = std::vector<std::pair<std::string, ReportValue>>;

// Names of the listener's messages, one text argument each.
inline constexpr const char* kOnConversionDataSuccess = "onConversionDataSuccess";
inline constexpr const char* kOnConversionDataFail = "onConversionDataFail";
inline constexpr const char* kOnAppOpenAttribution = "onAppOpenAttribution";
inline constexpr const char* kOnAppOpenAttributionFailure = "onAppOpenAttributionFailure";

struct AppsFlyer {
    // The service's host: a prefix and a host name.
    static void setHost(const std::string& hostPrefix, const std::string& hostName);
    static void setIsDebug(bool debug);
    // Initialises the service with the account's developer key and the app's id.
    // With a non-empty `listenerObject` the service reports conversion data and
    // app-open attribution to the first active scene object of that name, through
    // the four messages above; empty: no listener.
    static void initSDK(const std::string& devKey, const std::string& appId, const std::string& listenerObject);
    static void startSDK();
    // One in-app event with its values.
    static void sendEvent(const std::string& eventName, const std::map<std::string, std::string>& eventValues);
    // The service's converter of a report text (a JSON object); none for any other text.
    static std::optional<ReportData> CallbackStringToDictionary(const std::string& text);
    // A line of the service's own log (kept apart from the engine log).
    static void AFLog(const std::string& methodName, const std::string& text);

    // Cross promotion: an impression of a promoted app, and a click that records
    // the click and opens the promoted app's store page.
    static void recordCrossPromoteImpression(const std::string& appId, const std::string& campaign,
                                             const std::map<std::string, std::string>& parameters);
    static void attributeAndOpenStore(const std::string& appId, const std::string& campaign,
                                      const std::map<std::string, std::string>& parameters);
};

// The service's ad-revenue module.
struct AdRevenue {
    static void start();
    static void setIsDebug(bool debug);
    // One impression's revenue. May raise an error (std::exception).
    static void logAdRevenue(const std::string& monetizationNetwork, MediationNetwork mediationNetwork,
                             double eventRevenue, const std::string& revenueCurrency,
                             const std::map<std::string, std::string>& additionalParameters);
};

}  // namespace platform::appsflyer
