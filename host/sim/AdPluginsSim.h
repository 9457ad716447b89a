#pragma once
// The simulated ad plugins of the Java side: the maker's AdMob plugin
// ("davazi.plugin.myads.adsmob.AdsAdmobMy", any number of independent objects),
// its myTarget plugin ("davazi.plugin.myads.mytarget.AdsMyTarget") and its Yandex
// plugin ("davazi.plugin.myads.myyandex.AdsMyYandex").
//
// Each object is created with (the activity, a listener proxy of the plugin's
// listener interface) and keeps a bounded record of every command with its typed
// arguments. A method is found by its name and its argument types: another
// signature raises Java's NoSuchMethodError, and a scripted failure raises its
// message, both as platform::java::JavaException to the caller. The object
// answers as its script says: a load reports loaded or failed after a delay; a
// show of a loaded ad is accepted (true) and reports shown, impression, rewarded
// (rewarded ads; the script may move it after the dismissal, repeat it or leave
// it out), paid and dismissed, one step apart; a show of nothing, or one
// the script refuses, answers false and reports nothing. Reports reach the
// listener on the foreign-thread executor (host/Executor.h) at their simulated time.
//
// The Java side's reset clears every object and registers the classes anew.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Java.h"

namespace host::sim {

inline constexpr const char* kAdmobPluginClass = "davazi.plugin.myads.adsmob.AdsAdmobMy";
inline constexpr const char* kAdmobListener = "davazi.plugin.myads.adsmob.IFAdsAdmobMy";
inline constexpr const char* kMyTargetPluginClass = "davazi.plugin.myads.mytarget.AdsMyTarget";
inline constexpr const char* kMyTargetListener = "davazi.plugin.myads.mytarget.IFAdsMyTarget";
inline constexpr const char* kYandexPluginClass = "davazi.plugin.myads.myyandex.AdsMyYandex";
inline constexpr const char* kYandexListener = "davazi.plugin.myads.myyandex.IFAdsMyYandex";

struct PluginCommand {
    std::string method;
    platform::java::Args args;
};

struct PluginScript {
    bool loadSucceeds = true;
    std::int64_t loadDelayMs = 500;
    std::string loadError = "No fill";
    // Loads of these ad-unit ids fail whatever loadSucceeds says (AdMob plugin).
    std::vector<std::string> failingIds;
    // Shows of a loaded ad are accepted unless this is false.
    bool acceptShows = true;
    // Simulated time between a show and its first report, and between reports.
    std::int64_t showStepMs = 100;
    // Rewarded shows of the AdMob plugin: how often the reward is reported (0: the
    // ad was closed before it), and when: one step apart before the paid report
    // (negative), or this long after the dismissal, one step apart.
    int rewardReports = 1;
    std::int64_t rewardAfterDismissMs = -1;
    // The paid report of every show.
    std::int32_t precisionType = 1;
    std::string currencyCode = "USD";
    std::int64_t valueMicros = 1250;
};

class AdPluginSim : public std::enable_shared_from_this<AdPluginSim> {
public:
    // Commands kept; older ones are dropped (and counted) beyond it.
    static constexpr std::size_t kRecordCap = 4096;

    AdPluginSim(std::string className, platform::java::ObjectRef handle,
                std::shared_ptr<platform::java::JavaProxy> listener, PluginScript script);

    const std::string& className() const { return className_; }
    platform::java::ObjectRef handle() const { return handle_; }
    std::shared_ptr<platform::java::JavaProxy> listener() const { return listener_; }

    std::vector<PluginCommand> commands() const;
    std::vector<PluginCommand> commandsTo(const std::string& method) const;
    std::size_t droppedCommands() const;
    void clearCommands();

    PluginScript script() const;
    void setScript(const PluginScript& s);
    // Every later call of `method` on this object raises JavaException(message).
    void failMethod(const std::string& method, const std::string& message);
    void clearFailure(const std::string& method);

    // Calls a listener method on the plugin's thread `delayMs` of simulated time from now.
    void callListenerLater(std::int64_t delayMs, const std::string& method, platform::java::Args args);

    // ---- For the class definitions ----
    // Records the command and raises a scripted failure.
    void receive(const std::string& method, const platform::java::Args& args);
    // Loaded ads by format key and placement (set when a load reports success).
    void markLoaded(const std::string& key, bool loaded);
    bool takeLoaded(const std::string& key);
    bool isLoaded(const std::string& key) const;

private:
    const std::string className_;
    const platform::java::ObjectRef handle_;
    const std::shared_ptr<platform::java::JavaProxy> listener_;
    mutable std::mutex m_;
    PluginScript script_;
    std::vector<PluginCommand> record_;
    std::size_t dropped_ = 0;
    std::vector<std::pair<std::string, std::string>> failures_;
    std::vector<std::string> loaded_;
};

struct AdPlugins {
    // Objects of `className` made so far, oldest first.
    static std::vector<std::shared_ptr<AdPluginSim>> objects(const std::string& className);
    // The object behind a handle, or nullptr.
    static std::shared_ptr<AdPluginSim> find(platform::java::ObjectRef handle);
    // The script that new objects of `className` start with.
    static void setDefaultScript(const std::string& className, const PluginScript& script);
};

// Registers the three plugin classes with an empty record (the Java side's reset).
void installAdPlugins();

}  // namespace host::sim
