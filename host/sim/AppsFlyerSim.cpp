// Stand-in of the attribution vendor's service. Its reports leave from a worker
// thread of the host executor and reach the listener as scene messages, which
// the frame loop delivers on the main thread. All state sits behind one lock.
#include "host/sim/AppsFlyerSim.h"

#include <fmt/format.h>

#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

#include "host/Executor.h"
#include "host/sim/Recent.h"
#include "platform/Json.h"
#include "platform/ProcessState.h"
#include "platform/Scene.h"

namespace af = platform::appsflyer;

namespace host::sim {
namespace {

// Set-up calls, in-app events, revenue reports and cross-promotion calls are stored under one
// lock, and the getters copy them out. Starting the service picks the scripted conversion outcome
// and hands it to a delayed executor task, which sends it by name to the listener object given to
// initSDK. Reports requested by hand take the same path. Initialisation has to come before a start
// or a hand-sent report, because the listener is read at that moment and an empty name ends the
// send.
constexpr const char* kOrganicReport =
    R"({"af_status":"Organic","af_message":"organic install","is_first_launch":true})";

struct State {
    // Script.
    bool reportAtStart = true;
    // Chooses between the two texts below: reportError goes out under the failure message,
    // reportText under the success one.
    bool reportFails = false;
    std::string reportText = kOrganicReport;
    std::string reportError;
    std::int64_t reportDelayMs = 1500;
    std::optional<std::string> adRevenueError;

    // Record.
    Recent<std::string> setupCalls;
    std::string hostPrefix;
    std::string hostName;
    std::string devKey;
    std::string appId;
    std::string listenerObject;
    bool debug = false;
    bool adRevenueDebug = false;
    int starts = 0;
    Recent<AppsFlyerInAppEvent> events;
    Recent<AdRevenueReport> adRevenue;
    Recent<CrossPromoRecord> impressions;
    Recent<CrossPromoRecord> storeOpenings;
    Recent<std::string> serviceLog;
};

std::mutex gMutex;
State& state() {
    static State s;
    return s;
}

// Sends one report to the listener from a worker thread; nothing without a listener.
void sendLater(std::int64_t delayMs, const char* message, std::string arg) {
    // The listener is read at the call, not when the report leaves, so a later initSDK does not
    // redirect reports already on their way.
    std::string listener;
    {
        std::lock_guard<std::mutex> g(gMutex);
        listener = state().listenerObject;
    }
    if (listener.empty()) return;
    // Posted with the lock released. The task keeps message as a bare pointer, so callers pass
    // constants that outlive the delay, while listener and arg are moved in as owned strings.
    host::Executor::post(delayMs, [listener = std::move(listener), message, arg = std::move(arg)] {
        platform::SendMessageToObject(listener, message, arg);
    });
}

// A value's text form as the converter hands it out.
af::ReportValue textOf(const nlohmann::ordered_json& v) {
    switch (v.type()) {
        // Null stays apart from empty text: it becomes a value without content, and its key is
        // still listed.
        case nlohmann::ordered_json::value_t::null: return std::nullopt;
        case nlohmann::ordered_json::value_t::string: return v.get<std::string>();
        // Capitalised, unlike JSON's own words: is_first_launch in the default report comes out as
        // "True".
        case nlohmann::ordered_json::value_t::boolean: return v.get<bool>() ? "True" : "False";
        case nlohmann::ordered_json::value_t::number_integer: return std::to_string(v.get<std::int64_t>());
        // Kept apart from the signed case because values above the signed 64-bit maximum would not
        // survive that conversion.
        case nlohmann::ordered_json::value_t::number_unsigned: return std::to_string(v.get<std::uint64_t>());
        case nlohmann::ordered_json::value_t::number_float: return fmt::format("{}", v.get<double>());
        // Objects and arrays stay JSON text, so [1, 2] comes out as "[1,2]".
        default: return v.dump();
    }
}

}  // namespace

// Switches the start report back on after setNoConversionReport() and ends an earlier failure
// script. Only later starts are affected, since startSDK() copies the script when it runs.
void AppsFlyer::setConversionData(const std::string& text, std::int64_t delayMs) {
    std::lock_guard<std::mutex> g(gMutex);
    auto& s = state();
    s.reportAtStart = true;
    s.reportFails = false;
    s.reportText = text;
    s.reportDelayMs = delayMs;
}

void AppsFlyer::setConversionFails(const std::string& error, std::int64_t delayMs) {
    std::lock_guard<std::mutex> g(gMutex);
    auto& s = state();
    s.reportAtStart = true;
    s.reportFails = true;
    s.reportError = error;
    s.reportDelayMs = delayMs;
}

void AppsFlyer::setNoConversionReport() {
    std::lock_guard<std::mutex> g(gMutex);
    state().reportAtStart = false;
}

// Independent of the script: this goes out even when the start report is switched off or set to
// fail.
void AppsFlyer::sendConversionData(const std::string& text, std::int64_t delayMs) {
    sendLater(delayMs, af::kOnConversionDataSuccess, text);
}
void AppsFlyer::sendAppOpenAttribution(const std::string& text, std::int64_t delayMs) {
    sendLater(delayMs, af::kOnAppOpenAttribution, text);
}
void AppsFlyer::sendAppOpenAttributionFailure(const std::string& error, std::int64_t delayMs) {
    sendLater(delayMs, af::kOnAppOpenAttributionFailure, error);
}

void AppsFlyer::setAdRevenueError(std::optional<std::string> message) {
    std::lock_guard<std::mutex> g(gMutex);
    state().adRevenueError = std::move(message);
}

// Each getter builds its return value while the guard is still held, so callers get a consistent
// copy; the bounded records turn into plain vectors at the same point.
#define TANDREL_AF_GETTER(type, name, member)        \
    type AppsFlyer::name() {                         \
        std::lock_guard<std::mutex> g(gMutex);       \
        return state().member;                       \
    }
TANDREL_AF_GETTER(std::vector<std::string>, setupCalls, setupCalls)
TANDREL_AF_GETTER(std::string, hostPrefix, hostPrefix)
TANDREL_AF_GETTER(std::string, hostName, hostName)
TANDREL_AF_GETTER(std::string, devKey, devKey)
TANDREL_AF_GETTER(std::string, appId, appId)
TANDREL_AF_GETTER(std::string, listenerObject, listenerObject)
TANDREL_AF_GETTER(bool, debug, debug)
TANDREL_AF_GETTER(bool, adRevenueDebug, adRevenueDebug)
TANDREL_AF_GETTER(int, starts, starts)
TANDREL_AF_GETTER(std::vector<AppsFlyerInAppEvent>, events, events)
TANDREL_AF_GETTER(std::vector<AdRevenueReport>, adRevenueReports, adRevenue)
TANDREL_AF_GETTER(std::vector<CrossPromoRecord>, crossPromoImpressions, impressions)
TANDREL_AF_GETTER(std::vector<CrossPromoRecord>, storeOpenings, storeOpenings)
TANDREL_AF_GETTER(std::vector<std::string>, serviceLog, serviceLog)
#undef TANDREL_AF_GETTER

std::uint64_t AppsFlyer::eventCount() {
    // Can exceed the size of events(), which holds only the latest entries.
    std::lock_guard<std::mutex> g(gMutex);
    return state().events.total();
}

std::uint64_t AppsFlyer::adRevenueReportCount() {
    std::lock_guard<std::mutex> g(gMutex);
    return state().adRevenue.total();
}

TANDREL_PROCESS_RESET(resetAppsFlyerSim) {
    std::lock_guard<std::mutex> g(gMutex);
    // Script and record share one struct, so a new field is reset by its default initialiser
    // alone.
    state() = State{};
}

}  // namespace host::sim

namespace platform::appsflyer {

using host::sim::gMutex;
using host::sim::state;

void AppsFlyer::setHost(const std::string& hostPrefix, const std::string& hostName) {
    std::lock_guard<std::mutex> g(gMutex);
    state().setupCalls.emplace_back("setHost");
    state().hostPrefix = hostPrefix;
    state().hostName = hostName;
}

void AppsFlyer::setIsDebug(bool debug) {
    std::lock_guard<std::mutex> g(gMutex);
    state().setupCalls.emplace_back("setIsDebug");
    state().debug = debug;
}

void AppsFlyer::initSDK(const std::string& devKey, const std::string& appId, const std::string& listenerObject) {
    std::lock_guard<std::mutex> g(gMutex);
    state().setupCalls.emplace_back("initSDK");
    state().devKey = devKey;
    state().appId = appId;
    state().listenerObject = listenerObject;
}

void AppsFlyer::startSDK() {
    // The script is copied out under the lock and sent after the block, because sendLater() takes
    // the same mutex. Every start sends again: with a listener and the defaults, two starts give
    // two organic reports, each 1500 ms after its own start.
    bool send;
    bool fails;
    std::string arg;
    std::int64_t delay;
    {
        std::lock_guard<std::mutex> g(gMutex);
        auto& s = state();
        s.setupCalls.emplace_back("startSDK");
        ++s.starts;
        send = s.reportAtStart;
        fails = s.reportFails;
        arg = fails ? s.reportError : s.reportText;
        delay = s.reportDelayMs;
    }
    if (send) host::sim::sendLater(delay, fails ? kOnConversionDataFail : kOnConversionDataSuccess, std::move(arg));
}

void AppsFlyer::sendEvent(const std::string& eventName, const std::map<std::string, std::string>& eventValues) {
    std::lock_guard<std::mutex> g(gMutex);
    state().events.push_back({eventName, eventValues});
}

std::optional<ReportData> AppsFlyer::CallbackStringToDictionary(const std::string& text) {
    // Text that does not parse, or whose top level is not an object, such as [1], gives no result,
    // while {} gives an empty list. ordered_json keeps the keys in the order of the text.
    const auto doc = platform::parseJsonOrDiscarded<nlohmann::ordered_json>(text);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    ReportData out;
    out.reserve(doc.size());
    for (const auto& [key, value] : doc.items()) out.emplace_back(key, host::sim::textOf(value));
    return out;
}

void AppsFlyer::AFLog(const std::string& methodName, const std::string& text) {
    std::lock_guard<std::mutex> g(gMutex);
    state().serviceLog.push_back(methodName + ": " + text);
}

void AppsFlyer::recordCrossPromoteImpression(const std::string& appId, const std::string& campaign,
                                             const std::map<std::string, std::string>& parameters) {
    std::lock_guard<std::mutex> g(gMutex);
    state().impressions.push_back({appId, campaign, parameters});
}

void AppsFlyer::attributeAndOpenStore(const std::string& appId, const std::string& campaign,
                                      const std::map<std::string, std::string>& parameters) {
    std::lock_guard<std::mutex> g(gMutex);
    state().storeOpenings.push_back({appId, campaign, parameters});
}

void AdRevenue::start() {
    std::lock_guard<std::mutex> g(gMutex);
    // Goes into the same list as the main service's calls, so the order between the two modules
    // can be checked.
    state().setupCalls.emplace_back("AdRevenue.start");
}

void AdRevenue::setIsDebug(bool debug) {
    std::lock_guard<std::mutex> g(gMutex);
    state().setupCalls.emplace_back("AdRevenue.setIsDebug");
    state().adRevenueDebug = debug;
}

void AdRevenue::logAdRevenue(const std::string& monetizationNetwork, MediationNetwork mediationNetwork,
                             double eventRevenue, const std::string& revenueCurrency,
                             const std::map<std::string, std::string>& additionalParameters) {
    std::lock_guard<std::mutex> g(gMutex);
    // Thrown before the record is touched, so a refused report is neither listed nor counted. The
    // guard releases the mutex as the exception leaves.
    if (state().adRevenueError) throw std::runtime_error(*state().adRevenueError);
    state().adRevenue.push_back(
        {monetizationNetwork, mediationNetwork, eventRevenue, revenueCurrency, additionalParameters});
}

}  // namespace platform::appsflyer
