#pragma once
// Recording, scriptable stand-in of the AppLovin MAX SDK (platform/MaxSdk.h).
//
// The SDK works on the host executor (its own thread) at simulated times; its
// engine package hands each notification to the main thread as a message to
// the scene object "MaxSdkCallbacks" (made by the stand-in on the first command),
// where the events are raised at the start of a frame. So InitializeSdk reports
// in a later frame, and a load reports after its scripted delay.
//
// Per ad-unit id a script says whether a load fills (and after how long), the
// ad information it brings, and how a show goes (its timeline of notifications;
// a show of an ad that is not ready fails to display). Every command is recorded
// (the last kRecordCap of them); the SDK key is kept but never recorded, printed
// or handed out: tests compare it with sdkKeyIs(). Everything is cleared to its
// defaults by the process reset. Every operation may be called from any thread.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/MaxSdk.h"

namespace host::sim {

struct MaxCommand {
    std::string op;         // "CreateBanner", "LoadInterstitial", ...
    std::string adUnitId;   // empty for the start commands
    std::string value;      // position, width, "key=value", ... as text
};

struct MaxShowStep {
    enum class Event { Displayed, RevenuePaid, Reward, Clicked, Hidden, DisplayFailed };
    Event event;
    std::int64_t delayMs;  // after the show command
};

struct MaxUnitScript {
    bool loadSucceeds = true;
    std::int64_t loadDelayMs = 500;
    platform::max::ErrorInfo loadError{204, "No Fill"};
    std::string networkName = "AppLovin";
    std::string networkPlacement = "sim_placement";
    double revenue = 0.0015;
    // Notifications of a show of a ready ad (the reward only for rewarded ads).
    std::vector<MaxShowStep> showTimeline{{MaxShowStep::Event::Displayed, 100},
                                          {MaxShowStep::Event::RevenuePaid, 150},
                                          {MaxShowStep::Event::Reward, 300},
                                          {MaxShowStep::Event::Hidden, 400}};
    platform::max::ErrorInfo displayError{-23, "Ad not ready"};
    // Banner height in density-independent pixels (for the layout rectangle).
    float bannerHeightDp = 50;
};

struct MaxBannerState {
    bool created = false;
    bool shown = false;
    std::int32_t position = -1;
    float width = 0;  // 0: never set
    std::map<std::string, std::string> extras;
    int creations = 0;
};

struct MaxSdkSim {
    static constexpr std::size_t kRecordCap = 4096;
    static constexpr const char* kCallbackObject = "MaxSdkCallbacks";

    // ---- Script ----
    // Delay of the initialised notification after InitializeSdk (default 300 ms).
    static void setInitDelayMs(std::int64_t ms);
    static void setCountryCode(const std::string& code);  // default "us"
    static void setTablet(bool tablet);                     // default false
    static void setDefaultScript(const MaxUnitScript& script);
    static void setScript(const std::string& adUnitId, const MaxUnitScript& script);
    static MaxUnitScript scriptFor(const std::string& adUnitId);

    // ---- Notifications sent by hand (as the SDK would, `delayMs` from now) ----
    enum class Kind { Banner, Interstitial, Rewarded };
    enum class Notice { Loaded, LoadFailed, Displayed, DisplayFailed, Clicked, Reward, Hidden, RevenuePaid };
    static void send(Kind kind, Notice notice, const std::string& adUnitId, std::int64_t delayMs = 0,
                     std::optional<platform::max::AdInfo> info = std::nullopt);

    // ---- Record ----
    static std::vector<MaxCommand> commands();
    static std::vector<MaxCommand> commandsOf(const std::string& op);
    static int count(const std::string& op);
    static void clearCommands();
    static bool sdkKeyIs(const std::string& key);
    static bool sdkKeySet();
    static int initializeCalls();
    static MaxBannerState banner(const std::string& adUnitId);
    static bool interstitialReady(const std::string& adUnitId);
    static bool rewardedReady(const std::string& adUnitId);
};

}  // namespace host::sim
