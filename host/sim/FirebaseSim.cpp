// Stand-ins of the analytics vendor's services. Callbacks arrive the way the
// real ones do: the dependency check and messaging on a worker thread, the
// remote-configuration answers on the main thread (through the main-thread
// action queue). All state sits behind one lock, since both sides touch it.
#include "host/sim/FirebaseSim.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <utility>

#include "host/Executor.h"
#include "platform/Log.h"
#include "platform/MainThreadDispatcher.h"
#include "platform/ProcessState.h"
#include "platform/Time.h"

namespace fb = platform::firebase;

namespace host::sim {
namespace {

// Calls are recorded and answered from a script that the controls at the end set. Dependency
// checks, fetches and activations run as executor tasks; configuration answers are then queued for
// the main thread, while the dependency continuation runs in the task itself. Configuration values
// pass through three maps: a successful fetch copies remoteValues to fetched, an activation copies
// fetched to active, and GetValue() and Keys() look only at active. A new value therefore shows up
// only after a fetch and then an activation have finished.
constexpr std::int64_t kThrottleMs = 60'000;

struct State {
    fb::DependencyStatus dependencyStatus = fb::DependencyStatus::Available;
    std::int64_t dependencyDelayMs = 200;
    int dependencyChecks = 0;
    // Turns true after a check that found everything available or a touch of the default instance,
    // and only the process reset takes it back.
    bool appExists = false;
    int defaultInstanceTouches = 0;

    Recent<LoggedEvent> events;
    Recent<std::pair<std::string, std::string>> userProperties;
    bool tokenRegistration = false;

    std::map<std::string, std::string> remoteValues;
    bool fetchFails = false;
    fb::FetchFailureReason failureReason = fb::FetchFailureReason::Error;
    std::int64_t fetchDelayMs = 500;
    Recent<std::int64_t> fetchCacheSeconds;
    int activateCount = 0;

    fb::LastFetchStatus lastFetchStatus = fb::LastFetchStatus::Pending;
    // Describes the latest failed fetch and is kept when a later one succeeds, so read it together
    // with lastFetchStatus.
    fb::FetchFailureReason lastFailureReason = fb::FetchFailureReason::Invalid;
    std::int64_t throttledEndMillis = 0;
    std::int64_t fetchTimeMillis = 0;
    std::map<std::string, std::string> fetched;
    bool fetchedPending = false;  // fetched values not yet activated
    std::map<std::string, std::string> active;

    Recent<CustomEventRecord> customEvents;
};

// Released before callbacks run, since they may call back into these services and the mutex is not
// recursive.
std::mutex gMutex;
State& state() {
    static State s;
    return s;
}

// Runs `fn` on the main thread at the next drain of the main-thread action queue.
void onMainThread(std::function<void()> fn, const char* what) {
    // A failed enqueue is logged and swallowed so that it does not escape into the executor's
    // task; the caller's callback then never runs.
    try {
        platform::MainThreadDispatcher::Instance().Enqueue(std::function<void()>(std::move(fn)));
    } catch (const std::exception& e) {
        platform::Debug::LogException(std::string("firebase: ") + what + " lost: " + e.what());
    }
}

std::string trimmed(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r\n");
    // Blank text has to leave here, since substr() throws when its start lies past the end. For 42
    // with one space on each side, b is 1 and e is 2, so two characters are kept.
    if (b == std::string::npos) return {};
    auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

}  // namespace
}  // namespace host::sim

namespace platform::firebase {

using host::sim::gMutex;
using host::sim::state;

// The texts repeat the enumerators letter by letter, "UnavilableMissing" included. A value outside
// the enum reads as "UnavailableOther".
const char* toString(DependencyStatus s) {
    switch (s) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case DependencyStatus::UnavilableMissing: return "UnavilableMissing";
        case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    return "UnavailableOther";
}

void App::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation) {
    DependencyStatus status;
    std::int64_t delay;
    {
        std::lock_guard<std::mutex> g(gMutex);
        // Status and delay are fixed at the call; a status set while the check is under way
        // applies to the next one.
        status = state().dependencyStatus;
        delay = state().dependencyDelayMs;
        ++state().dependencyChecks;
    }
    host::Executor::post(delay, [status, continuation = std::move(continuation)] {
        // Done before the continuation runs, so RemoteConfig::exists() is already true inside it.
        // Another status leaves the flag as it was.
        if (status == DependencyStatus::Available) {
            std::lock_guard<std::mutex> g(gMutex);
            state().appExists = true;
        }
        if (continuation) continuation(status);
    });
}

void App::DefaultInstance() {
    std::lock_guard<std::mutex> g(gMutex);
    state().appExists = true;
    ++state().defaultInstanceTouches;
}

void Analytics::LogEvent(const std::string& name) { LogEvent(name, {}); }

void Analytics::LogEvent(const std::string& name, const std::vector<Parameter>& params) {
    std::lock_guard<std::mutex> g(gMutex);
    state().events.push_back(host::sim::LoggedEvent{name, params});
}

void Analytics::SetUserProperty(const std::string& name, const std::string& value) {
    std::lock_guard<std::mutex> g(gMutex);
    state().userProperties.emplace_back(name, value);
}

void Messaging::setTokenRegistrationOnInitEnabled(bool enabled) {
    std::lock_guard<std::mutex> g(gMutex);
    state().tokenRegistration = enabled;
}

SharedEvent<const TokenReceivedEventArgs&>& Messaging::TokenReceived() {
    // Lives outside State, so assigning a new State does not drop its subscribers; the process
    // reset clears it separately.
    static SharedEvent<const TokenReceivedEventArgs&> e;
    return e;
}

SharedEvent<const MessageReceivedEventArgs&>& Messaging::MessageReceived() {
    static SharedEvent<const MessageReceivedEventArgs&> e;
    return e;
}

// The whole trimmed text must be a decimal integer in the signed 64-bit range: "42" gives 42,
// while "42.5", "12abc", "+5" and an overflowing number give 0. A real 0 looks the same as
// unreadable text.
std::int64_t ConfigValue::LongValue() const {
    const std::string t = host::sim::trimmed(StringValue);
    std::int64_t v = 0;
    const char* end = t.data() + t.size();
    auto [p, ec] = std::from_chars(t.data(), end, v);
    return (ec == std::errc() && p == end && !t.empty()) ? v : 0;
}

// Trailing text gives 0 here too, but strtod accepts more forms: "1e3" is 1000 here and 0 in
// LongValue().
double ConfigValue::DoubleValue() const {
    const std::string t = host::sim::trimmed(StringValue);
    if (t.empty()) return 0.0;
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    return (end == t.c_str() + t.size()) ? v : 0.0;
}

bool ConfigValue::BooleanValue() const {
    std::string t = host::sim::trimmed(StringValue);
    // tolower() is undefined for most negative values, hence the unsigned char. " Yes " is trimmed
    // and lowered and counts as true; "2" and "enabled" are false.
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return t == "1" || t == "true" || t == "t" || t == "yes" || t == "y" || t == "on";
}

bool RemoteConfig::exists() {
    std::lock_guard<std::mutex> g(gMutex);
    return state().appExists;
}

void RemoteConfig::FetchAsync(std::int64_t cacheSeconds, std::function<void(bool)> done) {
    // cacheSeconds is only recorded; no fetch is answered from a cache. The delay is read at the
    // call, but success or failure is decided when the task runs, so setFetchFails() still affects
    // a fetch on its way.
    std::int64_t delay;
    {
        std::lock_guard<std::mutex> g(gMutex);
        state().fetchCacheSeconds.push_back(cacheSeconds);
        delay = state().fetchDelayMs;
    }
    host::Executor::post(delay, [done = std::move(done)]() mutable {
        bool ok;
        {
            std::lock_guard<std::mutex> g(gMutex);
            auto& s = state();
            ok = !s.fetchFails;
            if (ok) {
                s.lastFetchStatus = LastFetchStatus::Success;
                s.fetchTimeMillis = platform::Time::utcMillis();
                // A snapshot: values set later need another fetch, and readers see these only once
                // ActivateAsync has copied them.
                s.fetched = s.remoteValues;
                s.fetchedPending = true;
                s.throttledEndMillis = 0;
            } else {
                s.lastFetchStatus = LastFetchStatus::Failure;
                s.lastFailureReason = s.failureReason;
                // Only a throttled failure sets an end time: at UTC 1,000,000 ms it becomes
                // 1,060,000. It is there to be read; FetchAsync does not hold back later fetches
                // because of it.
                s.throttledEndMillis = s.failureReason == FetchFailureReason::Throttled
                                           ? platform::Time::utcMillis() + host::sim::kThrottleMs
                                           : 0;
            }
        }
        // ok travels by value, so this answer reports its own fetch even if another finishes
        // before the queue is drained.
        if (done) host::sim::onMainThread([done = std::move(done), ok] { done(ok); }, "fetch answer");
    });
}

void RemoteConfig::ActivateAsync(std::function<void(bool)> done) {
    host::Executor::post(0, [done = std::move(done)]() mutable {
        bool changed;
        {
            std::lock_guard<std::mutex> g(gMutex);
            auto& s = state();
            ++s.activateCount;
            // True for the first activation after a successful fetch, even if the values are the
            // same; a second one answers false. The active map is replaced whole, so keys the
            // fetch lacked disappear.
            changed = s.fetchedPending;
            if (changed) s.active = s.fetched;
            s.fetchedPending = false;
        }
        if (done) host::sim::onMainThread([done = std::move(done), changed] { done(changed); }, "activation answer");
    });
}

LastFetchStatus RemoteConfig::lastFetchStatus() {
    std::lock_guard<std::mutex> g(gMutex);
    return state().lastFetchStatus;
}

FetchFailureReason RemoteConfig::lastFetchFailureReason() {
    std::lock_guard<std::mutex> g(gMutex);
    return state().lastFailureReason;
}

std::int64_t RemoteConfig::throttledEndTimeMillis() {
    std::lock_guard<std::mutex> g(gMutex);
    return state().throttledEndMillis;
}

std::int64_t RemoteConfig::fetchTimeMillis() {
    std::lock_guard<std::mutex> g(gMutex);
    return state().fetchTimeMillis;
}

ConfigValue RemoteConfig::GetValue(const std::string& key) {
    std::lock_guard<std::mutex> g(gMutex);
    ConfigValue v;
    auto it = state().active.find(key);
    // An unknown key yields a default ConfigValue; hasValue tells it from a key whose stored text
    // is empty.
    if (it != state().active.end()) {
        v.StringValue = it->second;
        v.hasValue = true;
    }
    return v;
}

std::vector<std::string> RemoteConfig::Keys() {
    std::lock_guard<std::mutex> g(gMutex);
    std::vector<std::string> keys;
    for (auto& [k, v] : state().active) keys.push_back(k);
    return keys;
}

}  // namespace platform::firebase

namespace platform {

void CustomAnalytics::CustomEvent(const std::string& name) {
    std::lock_guard<std::mutex> g(host::sim::gMutex);
    // The flag records which overload was used, so a call with an empty dictionary stays distinct
    // from one without parameters.
    host::sim::state().customEvents.push_back(host::sim::CustomEventRecord{name, false, {}});
}

void CustomAnalytics::CustomEvent(const std::string& name, const ObjectDictionary& params) {
    std::lock_guard<std::mutex> g(host::sim::gMutex);
    host::sim::state().customEvents.push_back(host::sim::CustomEventRecord{name, true, params});
}

}  // namespace platform

// ---- Test and app controls ---------------------------------------------------

namespace host::sim {

void Firebase::setDependencyStatus(fb::DependencyStatus status, std::int64_t delayMs) {
    std::lock_guard<std::mutex> g(gMutex);
    state().dependencyStatus = status;
    state().dependencyDelayMs = delayMs;
}

int Firebase::dependencyChecks() {
    std::lock_guard<std::mutex> g(gMutex);
    return state().dependencyChecks;
}

std::vector<LoggedEvent> Firebase::events() {
    std::lock_guard<std::mutex> g(gMutex);
    return state().events;
}

std::uint64_t Firebase::eventCount() {
    std::lock_guard<std::mutex> g(gMutex);
    return state().events.total();
}

std::vector<std::string> Firebase::eventNames() {
    std::lock_guard<std::mutex> g(gMutex);
    std::vector<std::string> out;
    // Walks the record directly, since events() would lock the mutex again.
    for (auto& e : state().events) out.push_back(e.name);
    return out;
}

std::vector<std::pair<std::string, std::string>> Firebase::userProperties() {
    std::lock_guard<std::mutex> g(gMutex);
    return state().userProperties;
}

bool Firebase::tokenRegistrationEnabled() {
    std::lock_guard<std::mutex> g(gMutex);
    return state().tokenRegistration;
}

int Firebase::defaultInstanceTouches() {
    std::lock_guard<std::mutex> g(gMutex);
    return state().defaultInstanceTouches;
}

void Firebase::sendToken(const std::string& token, std::int64_t delayMs) {
    // Raised from the executor's task without the lock, whether or not token registration is
    // enabled.
    host::Executor::post(delayMs, [token] { fb::Messaging::TokenReceived().raise(fb::TokenReceivedEventArgs{token}); });
}

void Firebase::sendMessage(const std::string& from, std::map<std::string, std::string> data, std::int64_t delayMs) {
    host::Executor::post(delayMs, [args = fb::MessageReceivedEventArgs{from, std::move(data)}] {
        fb::Messaging::MessageReceived().raise(args);
    });
}

void Firebase::setRemoteValues(std::map<std::string, std::string> values) {
    std::lock_guard<std::mutex> g(gMutex);
    state().remoteValues = std::move(values);
}

void Firebase::setFetchFails(bool fails, fb::FetchFailureReason reason) {
    std::lock_guard<std::mutex> g(gMutex);
    state().fetchFails = fails;
    state().failureReason = reason;
}

void Firebase::setFetchDelayMs(std::int64_t ms) {
    std::lock_guard<std::mutex> g(gMutex);
    state().fetchDelayMs = ms;
}

int Firebase::fetchCount() {
    std::lock_guard<std::mutex> g(gMutex);
    // Taken from the total, so it keeps counting after old entries have left the bounded list.
    return static_cast<int>(state().fetchCacheSeconds.total());
}

int Firebase::activateCount() {
    std::lock_guard<std::mutex> g(gMutex);
    return state().activateCount;
}

std::vector<std::int64_t> Firebase::fetchCacheSeconds() {
    std::lock_guard<std::mutex> g(gMutex);
    return state().fetchCacheSeconds;
}

std::vector<CustomEventRecord> CustomAnalyticsLog::events() {
    std::lock_guard<std::mutex> g(gMutex);
    return state().customEvents;
}

std::vector<std::string> CustomAnalyticsLog::names() {
    std::lock_guard<std::mutex> g(gMutex);
    std::vector<std::string> out;
    for (auto& e : state().customEvents) out.push_back(e.name);
    return out;
}

// A fresh process: default answers, nothing recorded, no subscribers.
TANDREL_PROCESS_RESET(resetFirebaseSim) {
    {
        std::lock_guard<std::mutex> g(gMutex);
        state() = State{};
    }
    // These events are not part of State and need their own clearing; without it, handlers from an
    // earlier run would still be called.
    fb::Messaging::TokenReceived().clear();
    fb::Messaging::MessageReceived().clear();
}

}  // namespace host::sim
