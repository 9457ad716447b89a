// Stand-in of the AppLovin MAX SDK. Its work runs on the host executor; each
// notification leaves the worker thread as a message (JSON text) to the scene
// object "MaxSdkCallbacks", whose component raises the platform's events on the
// main thread. All state sits behind one lock; no event is raised under it.
#include "host/sim/MaxSdkSim.h"

#include <fmt/format.h>

#include <mutex>
#include <nlohmann/json.hpp>
#include <utility>

#include "host/Executor.h"
#include "host/sim/Recent.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/ProcessState.h"
#include "platform/Scene.h"

namespace mx = platform::max;
using nlohmann::json;

namespace host::sim {
namespace {

// Awake registers under this name and forward sends to it. If the two differ, a notification never
// reaches dispatch.
constexpr const char* kForwardMethod = "ForwardEvent";

// One slot per ad unit id, kept in State::banners even after DestroyBanner. Keeping it lets
// generation go on counting: create gives 1, destroy 2, the next create 3, so a report still
// waiting with 1 no longer matches. Erasing the slot would restart the count at 1 and let that old
// report through.
struct BannerSlot {
    MaxBannerState st;
    std::uint64_t generation = 0;  // a new creation makes older load reports stale
};

// Read and written under gMutex. The initialisers here are also what the process reset restores,
// since it assigns a fresh State.
struct State {
    std::int64_t initDelayMs = 300;
    std::string countryCode = "us";
    bool tablet = false;
    MaxUnitScript defaultScript;
    // A script stored here replaces defaultScript as a whole for its unit; the two are not merged
    // field by field.
    std::map<std::string, MaxUnitScript> scripts;

    std::string sdkKey;  // never recorded nor printed
    // Tells "never set" from "set to an empty text". InitializeSdk needs both this flag and a
    // non-empty key before it reports success.
    bool keySet = false;
    // Written by the task InitializeSdk posts, so it keeps its old value until the init delay has
    // passed.
    bool initialized = false;
    int initializeCalls = 0;
    // Bounded by kRecordCap; commandsOf and count see just the entries it still holds.
    Recent<MaxCommand> record{MaxSdkSim::kRecordCap};
    std::map<std::string, BannerSlot> banners;
    // A missing entry and a false one mean the same: nothing to show. A successful load sets true,
    // a failed load or a show sets false.
    std::map<std::string, bool> interReady;
    std::map<std::string, bool> rewardReady;
};

std::mutex gMutex;
// Takes no lock itself: callers hold gMutex around each use of the reference. Locking here would
// deadlock them, as std::mutex is not recursive.
State& state() {
    static State s;
    return s;
}

// Every event the component raises, cleared by the reset.
struct Events {
    // Not covered by gMutex. The MaxSdkCallbacks accessors hand out references to these members,
    // and dispatch raises them.
    platform::Event<const mx::SdkConfiguration&> sdkInitialized;
    mx::AdInfoEvent bnLoaded, bnClicked, bnRevenue;
    mx::ErrorEvent bnLoadFailed;
    mx::AdInfoEvent inLoaded, inDisplayed, inHidden, inRevenue;
    mx::ErrorEvent inLoadFailed;
    mx::DisplayFailedEvent inDisplayFailed;
    mx::AdInfoEvent rwLoaded, rwDisplayed, rwClicked, rwHidden, rwRevenue;
    mx::ErrorEvent rwLoadFailed;
    mx::DisplayFailedEvent rwDisplayFailed;
    mx::RewardEvent rwReward;
};
// The object lives as long as the process, and the reset assigns new contents in place. A
// reference from an accessor therefore stays valid, but handlers have to be added again.
Events& events() {
    static Events e;
    return e;
}

// Call with gMutex held. It returns a copy, so callers can use the script after unlocking and
// later script changes do not touch a load or show already started. An unknown id gets the default
// without an entry being added.
MaxUnitScript scriptLocked(const State& s, const std::string& id) {
    if (auto it = s.scripts.find(id); it != s.scripts.end()) return it->second;
    return s.defaultScript;
}

// Call with gMutex held, since it appends to the shared record without locking.
void note(const char* op, const std::string& id = {}, std::string value = {}) {
    state().record.push_back(MaxCommand{op, id, std::move(value)});
}

// Gives the part before the dot in the event text, so "Banner" and "Loaded" make "Banner.Loaded".
// dispatch compares these texts literally; a name changed here has to change there too.
const char* kindName(MaxSdkSim::Kind k) {
    switch (k) {
        case MaxSdkSim::Kind::Banner: return "Banner";
        case MaxSdkSim::Kind::Interstitial: return "Interstitial";
        case MaxSdkSim::Kind::Rewarded: return "Rewarded";
    }
    return "?";
}

// Gives the part after the dot. Not every pairing has a branch in dispatch: "Banner.Hidden" or
// "Interstitial.Clicked", for example, ends in its unknown-notification warning.
const char* noticeName(MaxSdkSim::Notice n) {
    switch (n) {
        case MaxSdkSim::Notice::Loaded: return "Loaded";
        case MaxSdkSim::Notice::LoadFailed: return "LoadFailed";
        case MaxSdkSim::Notice::Displayed: return "Displayed";
        case MaxSdkSim::Notice::DisplayFailed: return "DisplayFailed";
        case MaxSdkSim::Notice::Clicked: return "Clicked";
        case MaxSdkSim::Notice::Reward: return "Reward";
        case MaxSdkSim::Notice::Hidden: return "Hidden";
        case MaxSdkSim::Notice::RevenuePaid: return "RevenuePaid";
    }
    return "?";
}

// Goes into AdInfo as data for the handlers and plays no part in routing. The texts differ from
// kindName: an interstitial is "INTER" here.
const char* formatOf(MaxSdkSim::Kind k) {
    switch (k) {
        case MaxSdkSim::Kind::Banner: return "BANNER";
        case MaxSdkSim::Kind::Interstitial: return "INTER";
        case MaxSdkSim::Kind::Rewarded: return "REWARDED";
    }
    return "";
}

// Fills the fields by position, so the order has to follow the declaration of AdInfo.
mx::AdInfo infoFrom(const MaxUnitScript& sc, MaxSdkSim::Kind kind, const std::string& id) {
    return mx::AdInfo{id, formatOf(kind), sc.networkName, sc.networkPlacement, sc.revenue};
}

// The keys have to match those read by infoOf. A key renamed on one side alone raises no error;
// the field just arrives with its default.
json toJson(const mx::AdInfo& i) {
    return json{{"unit", i.AdUnitIdentifier},
                {"format", i.AdFormat},
                {"network", i.NetworkName},
                {"netPlacement", i.NetworkPlacement},
                {"revenue", i.Revenue}};
}
// The reverse of toJson. An absent key leaves empty text or 0.0, so an empty object gives a blank
// AdInfo.
mx::AdInfo infoOf(const json& j) {
    mx::AdInfo i;
    i.AdUnitIdentifier = j.value("unit", "");
    i.AdFormat = j.value("format", "");
    i.NetworkName = j.value("network", "");
    i.NetworkPlacement = j.value("netPlacement", "");
    i.Revenue = j.value("revenue", 0.0);
    return i;
}

// The engine package's hand-over: a message to the callbacks object (any thread).
void forward(json message) { platform::SendMessageToObject(MaxSdkSim::kCallbackObject, kForwardMethod, message.dump()); }

// A notification leaving the SDK's thread `delayMs` from now. `stillValid`, run
// on that thread under the lock, may drop it (a banner destroyed meanwhile).
void sendLater(std::int64_t delayMs, json message, std::function<bool(State&)> stillValid = nullptr) {
    // The message is moved into the task and, because the lambda is mutable, moved on again into
    // forward without a copy.
    host::Executor::post(delayMs, [message = std::move(message), stillValid = std::move(stillValid)]() mutable {
        {
            // The inner block ends the lock before forward runs, so the message is never sent with
            // gMutex held.
            std::lock_guard<std::mutex> g(gMutex);
            // Asked when the delay is over, not when the task is posted, so it sees what happened
            // in between. With no check given, the message is sent unconditionally.
            if (stillValid && !stillValid(state())) return;
        }
        forward(std::move(message));
    });
}

// Builds the text that dispatch takes apart. The error is copied into the JSON, so `err` has to
// live only for this call and may point into a caller's local script.
json notice(MaxSdkSim::Kind kind, MaxSdkSim::Notice n, const std::string& id, const mx::AdInfo& info,
            const mx::ErrorInfo* err = nullptr) {
    // For a banner "u1" that loaded: {"event":"Banner.Loaded","id":"u1","info":{...}}. The "error"
    // key is present only when an error was passed.
    json j{{"event", fmt::format("{}.{}", kindName(kind), noticeName(n))}, {"id", id}, {"info", toJson(info)}};
    if (err) j["error"] = json{{"code", err->Code}, {"message", err->Message}};
    return j;
}

// The component of the engine package that raises the events on the main thread.
class MaxSdkCallbacksReceiver : public platform::Component {
public:
    // Ties the message name to dispatch. Without this registration the object would exist but
    // raise no events.
    void Awake() override {
        registerMessage(kForwardMethod, [](const std::string& text) { dispatch(text); });
    }

    // Raises at most one event per message, chosen by the exact event text. A new notification
    // needs its own branch here as well as its name in kindName or noticeName.
    static void dispatch(const std::string& text) {
        // The false argument turns parse exceptions off: malformed text gives a discarded value,
        // which fails the is_object test below, as an array or a bare number does.
        const json j = json::parse(text, nullptr, false);
        if (!j.is_object()) {
            platform::Debug::LogWarning("MaxSdkCallbacks: unreadable notification dropped");
            return;
        }
        const std::string ev = j.value("event", "");
        const std::string id = j.value("id", "");
        // "Sdk.Initialized" carries no info, so the empty object stands in and yields a blank
        // AdInfo.
        const mx::AdInfo info = infoOf(j.value("info", json::object()));
        // Keeps its defaults when the message has no error object; only the LoadFailed and
        // DisplayFailed branches pass it on.
        mx::ErrorInfo err;
        if (auto e = j.find("error"); e != j.end() && e->is_object()) {
            err.Code = e->value("code", 0);
            err.Message = e->value("message", "");
        }
        Events& E = events();
        if (ev == "Sdk.Initialized") {
            mx::SdkConfiguration cfg{j.value("ok", true), j.value("country", "")};
            // gMutex is not held while handlers run, so a handler may call MaxSdk methods, for
            // example load the next ad on Hidden, without a deadlock.
            E.sdkInitialized.raise(cfg);
        } else if (ev == "Banner.Loaded") E.bnLoaded.raise(id, info);
        else if (ev == "Banner.LoadFailed") E.bnLoadFailed.raise(id, err);
        else if (ev == "Banner.Clicked") E.bnClicked.raise(id, info);
        else if (ev == "Banner.RevenuePaid") E.bnRevenue.raise(id, info);
        else if (ev == "Interstitial.Loaded") E.inLoaded.raise(id, info);
        else if (ev == "Interstitial.LoadFailed") E.inLoadFailed.raise(id, err);
        else if (ev == "Interstitial.Displayed") E.inDisplayed.raise(id, info);
        else if (ev == "Interstitial.DisplayFailed") E.inDisplayFailed.raise(id, err, info);
        else if (ev == "Interstitial.Hidden") E.inHidden.raise(id, info);
        else if (ev == "Interstitial.RevenuePaid") E.inRevenue.raise(id, info);
        else if (ev == "Rewarded.Loaded") E.rwLoaded.raise(id, info);
        else if (ev == "Rewarded.LoadFailed") E.rwLoadFailed.raise(id, err);
        else if (ev == "Rewarded.Displayed") E.rwDisplayed.raise(id, info);
        else if (ev == "Rewarded.DisplayFailed") E.rwDisplayFailed.raise(id, err, info);
        else if (ev == "Rewarded.Clicked") E.rwClicked.raise(id, info);
        else if (ev == "Rewarded.Reward") E.rwReward.raise(id, mx::Reward{"coins", 1}, info);
        else if (ev == "Rewarded.Hidden") E.rwHidden.raise(id, info);
        else if (ev == "Rewarded.RevenuePaid") E.rwRevenue.raise(id, info);
        else platform::Debug::LogWarning(fmt::format("MaxSdkCallbacks: unknown notification {}", ev));
    }
};

// The engine package makes its callbacks object on first use (main thread).
void ensureCallbackObject() {
    // Looked up by name on each call, so repeated calls reuse the one object. Callers run this
    // before posting work, so that the receiver exists when the first report arrives.
    if (platform::GameObject::Find(MaxSdkSim::kCallbackObject)) return;
    auto* o = platform::GameObject::Create(MaxSdkSim::kCallbackObject);
    o->AddComponent<MaxSdkCallbacksReceiver>();
}

// A full-screen load: readiness is set on the SDK's thread, then the report goes out.
void loadFullScreen(MaxSdkSim::Kind kind, const std::string& id) {
    // Copied under the lock and then captured by value: delay, outcome and ad details are those in
    // force when the load was requested.
    MaxUnitScript sc;
    {
        std::lock_guard<std::mutex> g(gMutex);
        note(kind == MaxSdkSim::Kind::Interstitial ? "LoadInterstitial" : "LoadRewardedAd", id);
        sc = scriptLocked(state(), id);
    }
    ensureCallbackObject();
    const bool inter = kind == MaxSdkSim::Kind::Interstitial;
    host::Executor::post(sc.loadDelayMs, [kind, id, sc, inter] {
        {
            std::lock_guard<std::mutex> g(gMutex);
            auto& ready = inter ? state().interReady : state().rewardReady;
            // Written before the report goes out, so a Loaded handler that asks for readiness
            // already sees true. The result overwrites the old value: a failed load also clears an
            // ad that was ready.
            ready[id] = sc.loadSucceeds;
        }
        if (sc.loadSucceeds) {
            forward(notice(kind, MaxSdkSim::Notice::Loaded, id, infoFrom(sc, kind, id)));
        } else {
            // AdInfo is blank on failure, so the unit id reaches handlers only through `id`. The
            // error pointer refers to the task's own copy of the script.
            forward(notice(kind, MaxSdkSim::Notice::LoadFailed, id, mx::AdInfo{}, &sc.loadError));
        }
    });
}

// Uses up the ready ad, then posts either one DisplayFailed or the script's whole timeline.
// Readiness is decided at the call, not when the notices go out.
void showFullScreen(MaxSdkSim::Kind kind, const std::string& id) {
    const bool inter = kind == MaxSdkSim::Kind::Interstitial;
    MaxUnitScript sc;
    bool ready = false;
    {
        std::lock_guard<std::mutex> g(gMutex);
        note(inter ? "ShowInterstitial" : "ShowRewardedAd", id);
        sc = scriptLocked(state(), id);
        auto& r = inter ? state().interReady : state().rewardReady;
        // operator[] adds a false entry for a unit that was never loaded, which then counts as not
        // ready. Reading and clearing under one lock means two shows cannot both use the same ad.
        ready = r[id];
        r[id] = false;  // a shown ad is used up
    }
    ensureCallbackObject();
    const mx::AdInfo info = infoFrom(sc, kind, id);
    if (!ready) {
        // Leaves through the executor like other notices, with no delay, and skips the timeline.
        sendLater(0, notice(kind, MaxSdkSim::Notice::DisplayFailed, id, info, &sc.displayError));
        return;
    }
    using E = MaxShowStep::Event;
    // Each delay counts from the show call, not from the step before: steps of 100 and 500 go out
    // at 100 and 500, not at 100 and 600. An empty timeline uses up the ad and reports nothing.
    for (const MaxShowStep& step : sc.showTimeline) {
        MaxSdkSim::Notice n = MaxSdkSim::Notice::Displayed;
        switch (step.event) {
            case E::Displayed: n = MaxSdkSim::Notice::Displayed; break;
            case E::RevenuePaid: n = MaxSdkSim::Notice::RevenuePaid; break;
            case E::Reward:
                // Interstitials have no Reward or Clicked event, so these steps are left out.
                // `continue` acts on the for loop, past the sendLater below.
                if (inter) continue;
                n = MaxSdkSim::Notice::Reward;
                break;
            case E::Clicked:
                if (inter) continue;
                n = MaxSdkSim::Notice::Clicked;
                break;
            case E::Hidden: n = MaxSdkSim::Notice::Hidden; break;
            case E::DisplayFailed: n = MaxSdkSim::Notice::DisplayFailed; break;
        }
        sendLater(step.delayMs, notice(kind, n, id, info, n == MaxSdkSim::Notice::DisplayFailed ? &sc.displayError : nullptr));
    }
}

}  // namespace

// ---- Stand-in controls ----

void MaxSdkSim::setInitDelayMs(std::int64_t ms) {
    // Read when InitializeSdk is called; an initialization already under way keeps its earlier
    // delay.
    std::lock_guard<std::mutex> g(gMutex);
    state().initDelayMs = ms;
}
void MaxSdkSim::setCountryCode(const std::string& code) {
    // InitializeSdk copies the code for its event, while GetSdkConfiguration reads it afresh. A
    // change after InitializeSdk therefore shows only in the latter.
    std::lock_guard<std::mutex> g(gMutex);
    state().countryCode = code;
}
void MaxSdkSim::setTablet(bool tablet) {
    std::lock_guard<std::mutex> g(gMutex);
    state().tablet = tablet;
}
void MaxSdkSim::setDefaultScript(const MaxUnitScript& script) {
    // Applies to units without a script of their own, from their next load, show or banner
    // creation on.
    std::lock_guard<std::mutex> g(gMutex);
    state().defaultScript = script;
}
void MaxSdkSim::setScript(const std::string& adUnitId, const MaxUnitScript& script) {
    std::lock_guard<std::mutex> g(gMutex);
    state().scripts[adUnitId] = script;
}
// Locks gMutex itself; code already holding it has to use scriptLocked instead.
MaxUnitScript MaxSdkSim::scriptFor(const std::string& adUnitId) {
    std::lock_guard<std::mutex> g(gMutex);
    return scriptLocked(state(), adUnitId);
}

// Sends a single notice and leaves the state alone: a Loaded sent this way does not make
// interstitialReady true. It passes no validity check, so a banner notice goes out even when the
// banner was destroyed.
void MaxSdkSim::send(Kind kind, Notice n, const std::string& adUnitId, std::int64_t delayMs,
                     std::optional<mx::AdInfo> info) {
    MaxUnitScript sc = scriptFor(adUnitId);
    // A given info is sent as it is, even if its unit differs from adUnitId; otherwise it is built
    // from the unit's script.
    const mx::AdInfo i = info ? *info : infoFrom(sc, kind, adUnitId);
    const mx::ErrorInfo* err = nullptr;
    if (n == Notice::LoadFailed) err = &sc.loadError;
    if (n == Notice::DisplayFailed) err = &sc.displayError;
    sendLater(delayMs, notice(kind, n, adUnitId, i, err));
}

std::vector<MaxCommand> MaxSdkSim::commands() {
    std::lock_guard<std::mutex> g(gMutex);
    // A copy, so the caller can walk it while further commands are recorded.
    return std::vector<MaxCommand>(state().record);
}
std::vector<MaxCommand> MaxSdkSim::commandsOf(const std::string& op) {
    std::vector<MaxCommand> out;
    // Filters the copy from commands(), which has already released the lock. Matching is on the
    // exact op text and keeps the recorded order.
    for (auto& c : commands())
        if (c.op == op) out.push_back(c);
    return out;
}
int MaxSdkSim::count(const std::string& op) { return static_cast<int>(commandsOf(op).size()); }
void MaxSdkSim::clearCommands() {
    std::lock_guard<std::mutex> g(gMutex);
    state().record.clear();
}
// Answers yes or no rather than handing out the key. It is false before SetSdkKey, even for an
// empty `key`.
bool MaxSdkSim::sdkKeyIs(const std::string& key) {
    std::lock_guard<std::mutex> g(gMutex);
    return state().keySet && state().sdkKey == key;
}
bool MaxSdkSim::sdkKeySet() {
    std::lock_guard<std::mutex> g(gMutex);
    return state().keySet;
}
int MaxSdkSim::initializeCalls() {
    std::lock_guard<std::mutex> g(gMutex);
    return state().initializeCalls;
}
MaxBannerState MaxSdkSim::banner(const std::string& adUnitId) {
    std::lock_guard<std::mutex> g(gMutex);
    // find rather than operator[], so asking about an unknown unit gives a default state without
    // creating a slot.
    auto it = state().banners.find(adUnitId);
    return it == state().banners.end() ? MaxBannerState{} : it->second.st;
}
bool MaxSdkSim::interstitialReady(const std::string& adUnitId) {
    std::lock_guard<std::mutex> g(gMutex);
    auto it = state().interReady.find(adUnitId);
    // A query adds no entry, unlike showFullScreen.
    return it != state().interReady.end() && it->second;
}
bool MaxSdkSim::rewardedReady(const std::string& adUnitId) {
    std::lock_guard<std::mutex> g(gMutex);
    auto it = state().rewardReady.find(adUnitId);
    return it != state().rewardReady.end() && it->second;
}

// Assigning whole fresh objects restores each field, including ones added later. The events are
// replaced after the lock is released, as they are not guarded by it.
TANDREL_PROCESS_RESET(resetMaxSdkSim) {
    {
        std::lock_guard<std::mutex> g(gMutex);
        state() = State{};
    }
    events() = Events{};
}

}  // namespace host::sim

// ---- The platform interface ----
namespace platform::max {

using host::sim::MaxSdkSim;
using host::sim::events;
using host::sim::gMutex;
using host::sim::note;
using host::sim::state;

void MaxSdk::SetSdkKey(const std::string& sdkKey) {
    std::lock_guard<std::mutex> g(gMutex);
    state().sdkKey = sdkKey;
    state().keySet = true;
    note("SetSdkKey");  // the key itself stays out of the record
}

// Without a usable key the event is still raised, with ok false, and initialized ends up false.
// SetSdkKey therefore has to come first; setting it during the delay does not help, as the key is
// checked at the call.
void MaxSdk::InitializeSdk() {
    std::int64_t delay = 0;
    std::string country;
    bool keySet = false;
    {
        std::lock_guard<std::mutex> g(gMutex);
        note("InitializeSdk");
        ++state().initializeCalls;
        delay = state().initDelayMs;
        country = state().countryCode;
        keySet = state().keySet && !state().sdkKey.empty();
    }
    host::sim::ensureCallbackObject();
    host::Executor::post(delay, [country, keySet] {
        {
            std::lock_guard<std::mutex> g(gMutex);
            // Set before the event leaves, so a handler calling IsInitialized gets the same answer
            // as the event's ok value.
            state().initialized = keySet;
        }
        host::sim::forward(json{{"event", "Sdk.Initialized"}, {"ok", keySet}, {"country", country}});
    });
}

bool MaxSdk::IsInitialized() {
    std::lock_guard<std::mutex> g(gMutex);
    return state().initialized;
}

SdkConfiguration MaxSdk::GetSdkConfiguration() {
    std::lock_guard<std::mutex> g(gMutex);
    // The country stays empty until initialization has succeeded.
    return SdkConfiguration{state().initialized, state().initialized ? state().countryCode : std::string{}};
}

bool MaxSdk::IsTablet() {
    std::lock_guard<std::mutex> g(gMutex);
    return state().tablet;
}

// Creating an existing banner again restarts it: hidden, at the new position, with earlier reports
// made stale. Width and extras set before are kept.
void MaxSdk::CreateBanner(const std::string& adUnitId, std::int32_t position) {
    host::sim::MaxUnitScript sc;
    std::uint64_t gen = 0;
    {
        std::lock_guard<std::mutex> g(gMutex);
        note("CreateBanner", adUnitId, std::to_string(position));
        auto& slot = state().banners[adUnitId];
        slot.st.created = true;
        slot.st.shown = false;
        slot.st.position = position;
        ++slot.st.creations;
        // The new number goes both into the slot and, through `gen`, into the check that guards
        // this creation's reports.
        gen = ++slot.generation;
        sc = host::sim::scriptLocked(state(), adUnitId);
    }
    host::sim::ensureCallbackObject();
    using K = MaxSdkSim::Kind;
    using N = MaxSdkSim::Notice;
    // Runs inside sendLater's task with gMutex held, so it uses the State passed in and must not
    // lock. The id and number are captured by value because the task outlives this call.
    auto live = [adUnitId, gen](host::sim::State& s) {
        auto it = s.banners.find(adUnitId);
        return it != s.banners.end() && it->second.generation == gen && it->second.st.created;
    };
    if (sc.loadSucceeds) {
        const AdInfo info = host::sim::infoFrom(sc, K::Banner, adUnitId);
        host::sim::sendLater(sc.loadDelayMs, host::sim::notice(K::Banner, N::Loaded, adUnitId, info), live);
        // Posted after Loaded with the same delay; creation alone triggers the revenue notice,
        // whether or not the banner is shown.
        host::sim::sendLater(sc.loadDelayMs, host::sim::notice(K::Banner, N::RevenuePaid, adUnitId, info), live);
    } else {
        host::sim::sendLater(sc.loadDelayMs,
                             host::sim::notice(K::Banner, N::LoadFailed, adUnitId, AdInfo{}, &sc.loadError), live);
    }
}

void MaxSdk::SetBannerWidth(const std::string& adUnitId, float width) {
    std::lock_guard<std::mutex> g(gMutex);
    note("SetBannerWidth", adUnitId, fmt::format("{}", width));
    // May come before CreateBanner: operator[] makes a slot with created still false, and the
    // width is there when the banner is created.
    state().banners[adUnitId].st.width = width;
}

void MaxSdk::SetBannerExtraParameter(const std::string& adUnitId, const std::string& key, const std::string& value) {
    std::lock_guard<std::mutex> g(gMutex);
    note("SetBannerExtraParameter", adUnitId, key + "=" + value);
    // Setting the same key again replaces its value, while the record keeps both commands.
    state().banners[adUnitId].st.extras[key] = value;
}

void MaxSdk::UpdateBannerPosition(const std::string& adUnitId, std::int32_t position) {
    std::lock_guard<std::mutex> g(gMutex);
    note("UpdateBannerPosition", adUnitId, std::to_string(position));
    state().banners[adUnitId].st.position = position;
}

void MaxSdk::ShowBanner(const std::string& adUnitId) {
    std::lock_guard<std::mutex> g(gMutex);
    note("ShowBanner", adUnitId);
    auto& st = state().banners[adUnitId].st;
    // Showing a banner that was not created has no effect later on: shown stays false, and
    // CreateBanner clears it too. The order has to be create, then show.
    st.shown = st.created;
}

void MaxSdk::HideBanner(const std::string& adUnitId) {
    std::lock_guard<std::mutex> g(gMutex);
    note("HideBanner", adUnitId);
    state().banners[adUnitId].st.shown = false;
}

// Marks the slot instead of erasing it, keeping the creation count. Raising generation drops load
// reports still waiting.
void MaxSdk::DestroyBanner(const std::string& adUnitId) {
    std::lock_guard<std::mutex> g(gMutex);
    note("DestroyBanner", adUnitId);
    auto& slot = state().banners[adUnitId];
    slot.st.created = false;
    slot.st.shown = false;
    ++slot.generation;
}

// Gives the rectangle in screen pixels. At 420 dpi the scale is 2.625, so on a 1080 by 1920 screen
// a banner with no width set and a 50 dp height is 840 by 131.25, at x 120 and, when at the
// bottom, y 1788.75.
Rect MaxSdk::GetBannerLayout(const std::string& adUnitId) {
    host::sim::MaxBannerState st;
    float heightDp = 50;
    {
        std::lock_guard<std::mutex> g(gMutex);
        auto it = state().banners.find(adUnitId);
        // An uncreated or destroyed banner has an empty rectangle; a hidden one still has its
        // layout.
        if (it == state().banners.end() || !it->second.st.created) return Rect{};
        st = it->second.st;
        heightDp = host::sim::scriptLocked(state(), adUnitId).bannerHeightDp;
    }
    float dpi = platform::Screen::dpi();
    // With no usable dpi, one dp counts as one pixel.
    if (dpi <= 0) dpi = 160;
    const float scale = dpi / 160.0f;
    const float sw = static_cast<float>(platform::Screen::width());
    const float sh = static_cast<float>(platform::Screen::height());
    const float w = (st.width > 0 ? st.width : 320.0f) * scale;
    const float h = heightDp * scale;
    // Relies on the top positions having the lowest values, up to TopRight; a larger value is
    // placed at the bottom. Left and right make no difference, as x is always centred.
    const float y = st.position <= TopRight ? 0.0f : sh - h;
    return Rect{(sw - w) / 2, y, w, h};
}

void MaxSdk::LoadInterstitial(const std::string& adUnitId) {
    host::sim::loadFullScreen(MaxSdkSim::Kind::Interstitial, adUnitId);
}
// Takes no lock here, because interstitialReady locks gMutex itself.
bool MaxSdk::IsInterstitialReady(const std::string& adUnitId) { return MaxSdkSim::interstitialReady(adUnitId); }
void MaxSdk::ShowInterstitial(const std::string& adUnitId) {
    host::sim::showFullScreen(MaxSdkSim::Kind::Interstitial, adUnitId);
}
void MaxSdk::LoadRewardedAd(const std::string& adUnitId) {
    host::sim::loadFullScreen(MaxSdkSim::Kind::Rewarded, adUnitId);
}
bool MaxSdk::IsRewardedAdReady(const std::string& adUnitId) { return MaxSdkSim::rewardedReady(adUnitId); }
void MaxSdk::ShowRewardedAd(const std::string& adUnitId) {
    host::sim::showFullScreen(MaxSdkSim::Kind::Rewarded, adUnitId);
}

// These accessors return the very objects dispatch raises, so a handler added through one is
// called from there. Subscribe before starting a load or show to be sure of its reports.
Event<const SdkConfiguration&>& MaxSdkCallbacks::OnSdkInitializedEvent() { return events().sdkInitialized; }
AdInfoEvent& MaxSdkCallbacks::Banner::OnAdLoadedEvent() { return events().bnLoaded; }
ErrorEvent& MaxSdkCallbacks::Banner::OnAdLoadFailedEvent() { return events().bnLoadFailed; }
AdInfoEvent& MaxSdkCallbacks::Banner::OnAdClickedEvent() { return events().bnClicked; }
AdInfoEvent& MaxSdkCallbacks::Banner::OnAdRevenuePaidEvent() { return events().bnRevenue; }
AdInfoEvent& MaxSdkCallbacks::Interstitial::OnAdLoadedEvent() { return events().inLoaded; }
ErrorEvent& MaxSdkCallbacks::Interstitial::OnAdLoadFailedEvent() { return events().inLoadFailed; }
AdInfoEvent& MaxSdkCallbacks::Interstitial::OnAdDisplayedEvent() { return events().inDisplayed; }
DisplayFailedEvent& MaxSdkCallbacks::Interstitial::OnAdDisplayFailedEvent() { return events().inDisplayFailed; }
AdInfoEvent& MaxSdkCallbacks::Interstitial::OnAdHiddenEvent() { return events().inHidden; }
AdInfoEvent& MaxSdkCallbacks::Interstitial::OnAdRevenuePaidEvent() { return events().inRevenue; }
AdInfoEvent& MaxSdkCallbacks::Rewarded::OnAdLoadedEvent() { return events().rwLoaded; }
ErrorEvent& MaxSdkCallbacks::Rewarded::OnAdLoadFailedEvent() { return events().rwLoadFailed; }
DisplayFailedEvent& MaxSdkCallbacks::Rewarded::OnAdDisplayFailedEvent() { return events().rwDisplayFailed; }
AdInfoEvent& MaxSdkCallbacks::Rewarded::OnAdDisplayedEvent() { return events().rwDisplayed; }
AdInfoEvent& MaxSdkCallbacks::Rewarded::OnAdClickedEvent() { return events().rwClicked; }
RewardEvent& MaxSdkCallbacks::Rewarded::OnAdReceivedRewardEvent() { return events().rwReward; }
AdInfoEvent& MaxSdkCallbacks::Rewarded::OnAdHiddenEvent() { return events().rwHidden; }
AdInfoEvent& MaxSdkCallbacks::Rewarded::OnAdRevenuePaidEvent() { return events().rwRevenue; }

}  // namespace platform::max
