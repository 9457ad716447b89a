/*
 * Plays three ad plugins for the simulated Java side, driven by scripts instead of real ad
 * networks. installAdPlugins empties a shared registry and defines the classes; constructing one
 * adds an AdPluginSim to that registry under its handle. A method call finds its object by handle,
 * is recorded, has its argument types checked, and then runs a Behaviour. Load and show behaviours
 * copy the object's script and post timed tasks to the executor, which mark ads as loaded and call
 * the listener. One mutex guards the registry and another guards each object's mutable state, so
 * game calls and executor tasks can overlap.
 */
#include "host/sim/AdPluginsSim.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <map>
#include <utility>
#include <variant>

#include "host/Executor.h"
#include "host/sim/JavaSim.h"
#include "platform/Log.h"

namespace host::sim {

using platform::java::Args;
using platform::java::JavaException;
using platform::java::JavaProxy;
using platform::java::ObjectRef;
using platform::java::Value;

// ------------------------------------------------------------------ one object

AdPluginSim::AdPluginSim(std::string className, ObjectRef handle, std::shared_ptr<JavaProxy> listener,
                         PluginScript script)
    : className_(std::move(className)), handle_(handle), listener_(std::move(listener)), script_(std::move(script)) {}

// Returns a copy made under the lock, so a caller can walk it while further calls are being
// recorded.
std::vector<PluginCommand> AdPluginSim::commands() const {
    std::lock_guard<std::mutex> g(m_);
    return record_;
}

std::vector<PluginCommand> AdPluginSim::commandsTo(const std::string& method) const {
    std::lock_guard<std::mutex> g(m_);
    std::vector<PluginCommand> out;
    for (const auto& c : record_)
        if (c.method == method) out.push_back(c);
    return out;
}

std::size_t AdPluginSim::droppedCommands() const {
    std::lock_guard<std::mutex> g(m_);
    return dropped_;
}

// Resets the drop count together with the record, so droppedCommands counts from the last clear.
void AdPluginSim::clearCommands() {
    std::lock_guard<std::mutex> g(m_);
    record_.clear();
    dropped_ = 0;
}

// Hands out a copy, so a behaviour that reads it once works with one consistent script even if
// setScript runs meanwhile. Reports already posted keep the values they were built with.
PluginScript AdPluginSim::script() const {
    std::lock_guard<std::mutex> g(m_);
    return script_;
}

void AdPluginSim::setScript(const PluginScript& s) {
    std::lock_guard<std::mutex> g(m_);
    script_ = s;
}

void AdPluginSim::failMethod(const std::string& method, const std::string& message) {
    std::lock_guard<std::mutex> g(m_);
    // Removing the old entry first keeps at most one per method. Without it, receive would stop at
    // the oldest entry and go on raising the earlier message.
    std::erase_if(failures_, [&](const auto& f) { return f.first == method; });
    failures_.emplace_back(method, message);
}

void AdPluginSim::clearFailure(const std::string& method) {
    std::lock_guard<std::mutex> g(m_);
    std::erase_if(failures_, [&](const auto& f) { return f.first == method; });
}

void AdPluginSim::callListenerLater(std::int64_t delayMs, const std::string& method, Args args) {
    // The task owns copies of the listener pointer, the method name and the arguments and needs
    // nothing from this object, so it can still run after a reset has dropped the plugin from the
    // registry.
    host::Executor::post(delayMs, [listener = listener_, method, args = std::move(args)] {
        // A listener's exception is logged here and goes no further, so it does not unwind into
        // the executor that runs the task.
        try {
            listener->invoke(method, args);
        } catch (const std::exception& e) {
            platform::Debug::LogException(e);
        } catch (...) {
            platform::Debug::LogException("java: a listener raised an unknown exception in " + method);
        }
    });
}

void AdPluginSim::receive(const std::string& method, const Args& args) {
    std::lock_guard<std::mutex> g(m_);
    // At the cap the oldest entry makes room before the new one is added: the 4097th command since
    // a clear pushes out the first and sets dropped_ to 1.
    if (record_.size() >= kRecordCap) {
        record_.erase(record_.begin());
        ++dropped_;
    }
    record_.push_back(PluginCommand{method, args});
    // Checked after recording, so a call that is made to fail still appears in commands(). The
    // lock is released as the exception unwinds.
    for (const auto& [m, message] : failures_)
        if (m == method) throw JavaException(message);
}

void AdPluginSim::markLoaded(const std::string& key, bool loaded) {
    std::lock_guard<std::mutex> g(m_);
    // Erasing first keeps a key in the list at most once, so two loads followed by one show leave
    // nothing loaded. It also means that a failed load removes an ad loaded earlier under the same
    // key.
    std::erase(loaded_, key);
    if (loaded) loaded_.push_back(key);
}

bool AdPluginSim::takeLoaded(const std::string& key) {
    std::lock_guard<std::mutex> g(m_);
    // Test and removal happen under one lock, so of two simultaneous shows only one can get the
    // ad.
    return std::erase(loaded_, key) != 0;
}

bool AdPluginSim::isLoaded(const std::string& key) const {
    std::lock_guard<std::mutex> g(m_);
    return std::find(loaded_.begin(), loaded_.end(), key) != loaded_.end();
}

// ------------------------------------------------------------------ registry

namespace {

// The mutex guards both containers. AdPlugins::find releases it before the object's own lock is
// taken in receive, so the two locks are not nested; keep it that way when adding code here.
struct Registry {
    std::mutex m;
    std::vector<std::shared_ptr<AdPluginSim>> objects;
    std::map<std::string, PluginScript> defaults;
};

Registry& registry() {
    static Registry r;
    return r;
}

// The Java type letters of the arguments: Z boolean, I int, J long, F float,
// D double, S String, L object (a proxy too).
std::string signatureOf(const Args& args) {
    // The letters follow argument order: a call with ("home", 0, 1, 2, true, 1.0f) gives "SIIIZF".
    // A call without arguments gives a string with no letters.
    std::string s;
    for (const auto& a : args) {
        s += std::visit(
            [](const auto& v) -> char {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, bool>)
                    return 'Z';
                else if constexpr (std::is_same_v<T, std::int32_t>)
                    return 'I';
                else if constexpr (std::is_same_v<T, std::int64_t>)
                    return 'J';
                else if constexpr (std::is_same_v<T, float>)
                    return 'F';
                else if constexpr (std::is_same_v<T, double>)
                    return 'D';
                else if constexpr (std::is_same_v<T, std::string>)
                    return 'S';
                else if constexpr (std::is_same_v<T, std::monostate>)
                    return 'S';  // a null String
                else
                    return 'L';
            },
            a);
    }
    return s;
}

// Falls back to an empty string when the argument is absent or is not a string, which covers a
// null String: signatureOf accepts that as S, but it holds no text. The result may refer into the
// argument list, so callers copy it before posting tasks.
const std::string& text(const Args& a, std::size_t i) {
    static const std::string kNone;
    const auto* s = i < a.size() ? std::get_if<std::string>(&a[i]) : nullptr;
    return s ? *s : kNone;
}

using Behaviour = std::function<Value(AdPluginSim&, const Args&)>;
struct Method {
    std::vector<std::string> signatures;  // accepted argument type strings
    Behaviour behaviour;
};

// Defines `className`: its constructor (activity, listener of `listenerInterface`)
// and its methods, each checked against its signatures on the object it was called on.
void defineClass(const std::string& className, const std::string& listenerInterface,
                 std::map<std::string, Method> methods) {
    Java::defineClass(className);
    Java::onCallWithSelf(
        className, kConstructor, [className, listenerInterface](ObjectRef self, const Args& a) -> Value {
            // Both pointers stay null unless there are exactly two arguments, so a wrong count and
            // a wrong type end in the same NoSuchMethodError.
            const auto* activity = a.size() == 2 ? std::get_if<ObjectRef>(&a[0]) : nullptr;
            const auto* listener = a.size() == 2 ? std::get_if<std::shared_ptr<JavaProxy>>(&a[1]) : nullptr;
            if (!activity || !listener)
                throw JavaException("java.lang.NoSuchMethodError: " + className + ".<init>(" + signatureOf(a) + ")");
            // Rejecting a null proxy here is what lets callListenerLater use the listener without
            // a check.
            if (!*listener || (*listener)->interfaceName() != listenerInterface)
                throw JavaException("java.lang.ClassCastException: the listener is not a " + listenerInterface);
            auto& r = registry();
            std::lock_guard<std::mutex> g(r.m);
            // The default script is copied into the new object, so a later setDefaultScript does
            // not alter it. Without a default, the object starts with PluginScript's own initial
            // values.
            const auto it = r.defaults.find(className);
            r.objects.push_back(std::make_shared<AdPluginSim>(className, self, *listener,
                                                              it == r.defaults.end() ? PluginScript{} : it->second));
            return std::monostate{};
        });
    for (auto& entry : methods) {
        const std::string& name = entry.first;
        Java::onCallWithSelf(className, name, [className, name, m = std::move(entry.second)](ObjectRef self, const Args& a) {
            // Holding the shared pointer keeps the object alive for the whole call, even if a
            // reset empties the registry meanwhile. Handles made before a reset are no longer
            // found and raise the exception below.
            auto plugin = AdPlugins::find(self);
            if (!plugin) throw JavaException("java.lang.NullPointerException: no " + className + " behind the handle");
            // Runs before the signature check, so a call with wrong argument types is recorded
            // too, and a scripted failure wins over NoSuchMethodError.
            plugin->receive(name, a);
            if (std::find(m.signatures.begin(), m.signatures.end(), signatureOf(a)) == m.signatures.end())
                throw JavaException("java.lang.NoSuchMethodError: " + className + "." + name + "(" + signatureOf(a) +
                                    ")");
            return m.behaviour ? m.behaviour(*plugin, a) : Value{};
        });
    }
}

// For commands that need no simulated effect. They still pass through receive and the signature
// check, so tests can see them and make them fail.
Value nothing(AdPluginSim&, const Args&) { return std::monostate{}; }

// ---- The AdMob plugin: every report carries (typeAds, placement, adId). ----

std::string admobKey(int code, const std::string& placement) { return std::to_string(code) + "/" + placement; }

// The code serves both as the first argument of the reports and as part of the loaded key, so a
// format's load, show and forget must be given the same one. Placement "main" is "4/main" for one
// format and "5/main" for another, and the two do not disturb each other.
Behaviour admobLoad(int code) {
    return [code](AdPluginSim& p, const Args& a) -> Value {
        const std::string placement = text(a, 0), adId = text(a, 1);
        // Success is settled from the script as it stands at the call; changing the script during
        // the delay affects only later loads.
        const PluginScript s = p.script();
        const bool ok = s.loadSucceeds &&
                        std::find(s.failingIds.begin(), s.failingIds.end(), adId) == s.failingIds.end();
        // The load's outcome is known when its report is due.
        host::Executor::post(s.loadDelayMs, [plugin = p.shared_from_this(), key = admobKey(code, placement),
                                             ok] { plugin->markLoaded(key, ok); });
        // Posted after the marking task with the same delay. A listener that shows the ad from
        // inside onLoaded depends on the marking having run first, so keep this order.
        if (ok)
            p.callListenerLater(s.loadDelayMs, "onLoaded", {code, placement, adId});
        else
            p.callListenerLater(s.loadDelayMs, "onLoadFail", {code, placement, adId, s.loadError});
        return std::monostate{};
    };
}

// The reports of an accepted show, one step apart.
void admobShowReports(AdPluginSim& p, int code, const std::string& placement, bool fullScreen) {
    // With the default step of 100, a rewarded show reports shown at 100, impression at 200,
    // reward at 300, paid at 400 and dismissed at 500. With rewardReports at 0 the loop adds
    // nothing, and paid and dismissed move up to 300 and 400.
    const PluginScript s = p.script();
    const std::string adId = "sim-" + placement;
    std::int64_t t = s.showStepMs;
    auto next = [&](const char* method, Args args) {
        p.callListenerLater(t, method, std::move(args));
        t += s.showStepMs;
    };
    const bool rewarded = code == 5;
    const bool rewardFirst = s.rewardAfterDismissMs < 0;
    next("onShowed", {code, placement, adId});
    next("onImpresstion", {code, placement, adId});
    if (rewarded && rewardFirst)
        for (int i = 0; i < s.rewardReports; ++i) next("onRewarded", {code, placement, adId});
    next("onPaidEvent", {code, placement, adId, s.precisionType, s.currencyCode, s.valueMicros});
    if (fullScreen) next("onDismissed", {code, placement, adId});
    if (!rewarded || rewardFirst) return;
    // With a step of 100 and rewardAfterDismissMs of 250, the dismissal is at 400 and t stands at
    // 500; adding 250 - 100 gives 650, which is 250 after the dismissal. A second reward would
    // follow at 750.
    t += s.rewardAfterDismissMs - s.showStepMs;  // `t` was one step past the dismissal
    for (int i = 0; i < s.rewardReports; ++i) next("onRewarded", {code, placement, adId});
}

Behaviour admobShow(int code) {
    return [code](AdPluginSim& p, const Args& a) -> Value {
        const std::string placement = text(a, 0);
        // The order matters: a show refused by the script returns before takeLoaded and leaves the
        // ad loaded for a later try. An accepted show uses the ad up, so the next one answers
        // false until another load succeeds.
        if (!p.script().acceptShows || !p.takeLoaded(admobKey(code, placement))) return false;
        admobShowReports(p, code, placement, true);
        return true;
    };
}

Behaviour admobShowBanner(int code) {
    return [code](AdPluginSim& p, const Args& a) -> Value {
        const std::string placement = text(a, 0);
        // Only looks at the loaded mark without taking it, so one loaded banner can be shown
        // repeatedly. A refused show is silent, as the method returns no value to the caller.
        if (p.script().acceptShows && p.isLoaded(admobKey(code, placement)))
            admobShowReports(p, code, placement, false);
        return std::monostate{};
    };
}

Behaviour forget(int code) {
    return [code](AdPluginSim& p, const Args& a) -> Value {
        // Removes an ad that has already loaded. It does not cancel a pending load, whose task
        // still sets the mark when it runs.
        p.markLoaded(admobKey(code, text(a, 0)), false);
        return std::monostate{};
    };
}

void defineAdmob() {
    const std::vector<std::string> none{""};
    defineClass(kAdmobPluginClass, kAdmobListener,
                {
                    {"Initialize", {{"", "Z"}, nothing}},
                    {"setTestDevices", {{"S"}, nothing}},
                    {"loadOpenAd", {{"SS"}, admobLoad(7)}},
                    {"showOpenAd", {{"S"}, admobShow(7)}},
                    {"showBanner", {{"SIIIZF"}, admobShowBanner(0)}},
                    {"loadBanner", {{"SSZ"}, admobLoad(0)}},
                    {"hideBanner", {none, nothing}},
                    {"destroyBanner", {none, nothing}},
                    {"showBannerCl", {{"SIIIZF"}, admobShowBanner(1)}},
                    {"loadBannerCl", {{"SSZ"}, admobLoad(1)}},
                    {"hideBannerCl", {none, nothing}},
                    {"destroyBannerCl", {none, nothing}},
                    {"showBannerRect", {{"SIFFF"}, admobShowBanner(2)}},
                    {"loadBannerRect", {{"SS"}, admobLoad(2)}},
                    {"hideBannerRect", {none, nothing}},
                    {"destroyBannerRect", {none, nothing}},
                    {"loadNativeFull", {{"SS"}, admobLoad(3)}},
                    {"showNativeFull", {{"SI"}, admobShow(3)}},
                    {"clearCurrFull", {{"S"}, forget(4)}},
                    {"loadFull", {{"SS"}, admobLoad(4)}},
                    {"showFull", {{"S"}, admobShow(4)}},
                    {"clearCurrGift", {{"S"}, forget(5)}},
                    {"loadGift", {{"SS"}, admobLoad(5)}},
                    {"showGift", {{"S"}, admobShow(5)}},
                });
}

// ---- The myTarget and Yandex plugins: one listener method per format and event. ----

Behaviour networkLoad(const std::string& format) {  // "Full" or "Gift"
    // The arguments are ignored and the key is the format alone, so an object holds at most one
    // "Full" and one "Gift" ad. The script's failingIds play no part here.
    return [format](AdPluginSim& p, const Args&) -> Value {
        const PluginScript s = p.script();
        host::Executor::post(s.loadDelayMs, [plugin = p.shared_from_this(), format, ok = s.loadSucceeds] {
            plugin->markLoaded(format, ok);
        });
        if (s.loadSucceeds)
            p.callListenerLater(s.loadDelayMs, "on" + format + "Loaded", {});
        else
            p.callListenerLater(s.loadDelayMs, "on" + format + "LoadFail", {s.loadError});
        return std::monostate{};
    };
}

Behaviour networkShow(const std::string& format) {
    return [format](AdPluginSim& p, const Args&) -> Value {
        const PluginScript s = p.script();
        // As with the AdMob shows, a script refusal comes first and leaves the ad loaded.
        if (!s.acceptShows || !p.takeLoaded(format)) return false;
        std::int64_t t = s.showStepMs;
        auto next = [&](const std::string& event, Args args) {
            p.callListenerLater(t, "on" + format + event, std::move(args));
            t += s.showStepMs;
        };
        next("Showed", {});
        next("Impresstion", {});
        // The reward comes once, between impression and paid, whatever the script's reward
        // settings say. With a step of 100, a "Gift" show is dismissed at 500 and a "Full" show at
        // 400.
        if (format == "Gift") next("Reward", {});
        next("PaidEvent", {s.precisionType, s.currencyCode, s.valueMicros});
        next("Dismissed", {});
        return true;
    };
}

// Load and show are a single command here, so the outcome depends on loadSucceeds alone: no loaded
// mark is set or read, and acceptShows is not consulted.
Value networkShowBanner(AdPluginSim& p, const Args&) {
    const PluginScript s = p.script();
    if (!s.loadSucceeds) {
        p.callListenerLater(s.loadDelayMs, "onBannerLoadFail", {s.loadError});
        return std::monostate{};
    }
    // The first report waits for the load delay and the others follow by the show step: with the
    // defaults, loaded at 500, open at 600, impression at 700 and paid at 800.
    std::int64_t t = s.loadDelayMs;
    for (const char* event : {"onBannerLoaded", "onBannerOpen", "onBannerImpression"}) {
        p.callListenerLater(t, event, {});
        t += s.showStepMs;
    }
    p.callListenerLater(t, "onBannerPaidEvent", {s.precisionType, s.currencyCode, s.valueMicros});
    return std::monostate{};
}

Behaviour forgetFormat(const std::string& format) {
    return [format](AdPluginSim& p, const Args&) -> Value {
        p.markLoaded(format, false);
        return std::monostate{};
    };
}

// Both networks share this method table and differ only in class name and listener interface, so a
// change here affects both.
void defineNetwork(const std::string& className, const std::string& listener) {
    const std::vector<std::string> none{""};
    defineClass(className, listener,
                {
                    {"Initialize", {{"", "Z"}, nothing}},
                    {"addTestDevice", {{"S"}, nothing}},
                    {"setTestMode", {{"Z"}, nothing}},
                    {"setBannerPos", {{"IIF"}, nothing}},
                    {"showBanner", {{"SIIIZF"}, networkShowBanner}},
                    {"hideBanner", {none, nothing}},
                    {"clearCurrFull", {none, forgetFormat("Full")}},
                    {"loadFull", {{"S"}, networkLoad("Full")}},
                    {"showFull", {none, networkShow("Full")}},
                    {"clearCurrGift", {none, forgetFormat("Gift")}},
                    {"loadGift", {{"S"}, networkLoad("Gift")}},
                    {"showGift", {none, networkShow("Gift")}},
                });
}

}  // namespace

std::vector<std::shared_ptr<AdPluginSim>> AdPlugins::objects(const std::string& className) {
    auto& r = registry();
    std::lock_guard<std::mutex> g(r.m);
    std::vector<std::shared_ptr<AdPluginSim>> out;
    for (const auto& o : r.objects)
        if (o->className() == className) out.push_back(o);
    return out;
}

std::shared_ptr<AdPluginSim> AdPlugins::find(ObjectRef handle) {
    auto& r = registry();
    std::lock_guard<std::mutex> g(r.m);
    for (const auto& o : r.objects)
        if (o->handle() == handle) return o;
    return nullptr;
}

// Set it after installAdPlugins, which clears the defaults, and before the object is constructed.
// Objects that already exist need setScript instead.
void AdPlugins::setDefaultScript(const std::string& className, const PluginScript& script) {
    auto& r = registry();
    std::lock_guard<std::mutex> g(r.m);
    r.defaults[className] = script;
}

void installAdPlugins() {
    {
        // The inner block releases the registry lock before the classes are defined, so no call
        // into the Java simulation is made while holding it. Tasks posted earlier own what they
        // use and still run after this clearing.
        auto& r = registry();
        std::lock_guard<std::mutex> g(r.m);
        r.objects.clear();
        r.defaults.clear();
    }
    defineAdmob();
    defineNetwork(kMyTargetPluginClass, kMyTargetListener);
    defineNetwork(kYandexPluginClass, kYandexListener);
}

}  // namespace host::sim
