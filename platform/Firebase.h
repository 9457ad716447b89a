#pragma once
// The analytics vendor's services: dependency check, analytics, messaging and
// remote configuration. The host provides recording, scriptable stand-ins.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "platform/Event.h"

namespace platform::firebase {

enum class DependencyStatus {
    Available = 0,
    UnavailableDisabled = 1,
    UnavailableInvalid = 2,
    UnavilableMissing = 3,
    UnavailablePermission = 4,
    UnavailableUpdaterequired = 5,
    UnavailableUpdating = 6,
    UnavailableOther = 7,
};
const char* toString(DependencyStatus s);

struct App {
    // Runs the dependency check; `continuation` is called later on another thread.
    static void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation);
    // Touches the default application object (any thread).
    static void DefaultInstance();
};

struct Parameter {
    std::string name;
    std::variant<std::string, std::int64_t, double> value;
};

struct Analytics {
    static constexpr const char* EventLogin = "login";
    static constexpr const char* EventAdImpression = "ad_impression";
    static constexpr const char* ParameterAdPlatform = "ad_platform";
    static constexpr const char* ParameterAdSource = "ad_source";
    static constexpr const char* ParameterAdFormat = "ad_format";
    static constexpr const char* ParameterAdUnitName = "ad_unit_name";
    static constexpr const char* ParameterCurrency = "currency";
    static constexpr const char* ParameterValue = "value";

    static void LogEvent(const std::string& name);
    static void LogEvent(const std::string& name, const std::vector<Parameter>& params);
    static void SetUserProperty(const std::string& name, const std::string& value);
};

struct TokenReceivedEventArgs {
    std::string Token;
};
struct MessageReceivedEventArgs {
    std::string From;
    std::map<std::string, std::string> Data;
};

struct Messaging {
    static void setTokenRegistrationOnInitEnabled(bool enabled);
    // Raised on the messaging thread.
    static SharedEvent<const TokenReceivedEventArgs&>& TokenReceived();
    static SharedEvent<const MessageReceivedEventArgs&>& MessageReceived();
};

enum class LastFetchStatus { Success = 0, Failure = 1, Pending = 2 };
enum class FetchFailureReason { Invalid = 0, Throttled = 1, Error = 2 };

struct ConfigValue {
    std::string StringValue;
    bool hasValue = false;
    std::int64_t LongValue() const;  // 0 when the text is not a whole number
    double DoubleValue() const;      // 0 when the text is not a number
    // True for "1", "true", "t", "yes", "y", "on" (any case), false otherwise.
    bool BooleanValue() const;
};

struct RemoteConfig {
    // Whether the remote-configuration instance exists: once the default application
    // object was touched or a dependency check answered Available.
    static bool exists();
    // Fetches with the given cache age; `done(success)` runs on the main thread.
    static void FetchAsync(std::int64_t cacheSeconds, std::function<void(bool)> done);
    // Activates the fetched values; `done(changed)` runs on the main thread.
    static void ActivateAsync(std::function<void(bool)> done);
    // Pending until a fetch completed.
    static LastFetchStatus lastFetchStatus();
    static FetchFailureReason lastFetchFailureReason();
    // When a throttled client may fetch again (0 when not throttled).
    static std::int64_t throttledEndTimeMillis();
    // UTC time of the last successful fetch (0 before one).
    static std::int64_t fetchTimeMillis();
    // The activated value of `key` (no value, empty text, when the key is absent).
    static ConfigValue GetValue(const std::string& key);
    // The activated keys, sorted.
    static std::vector<std::string> Keys();
};

}  // namespace platform::firebase
