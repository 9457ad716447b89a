// Stand-in of the Adverty in-world ad service. Main thread only: its runner
// component raises the due events at its update, in due order (then in the
// order scheduled). The API key is kept apart from the record.
#include "host/sim/AdvertySim.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <utility>

#include "host/sim/Recent.h"
#include "platform/Camera.h"
#include "platform/Log.h"
#include "platform/ProcessState.h"
#include "platform/Time.h"

namespace av = platform::adverty;

namespace host::sim {
namespace {

// Settings and SDK calls change one process-wide state and leave a record entry; what the service
// would answer later becomes a pending entry with a due time on the monotonic clock. The runner
// component takes the due entries at its update and raises the session or unit event they carry. A
// delivered activation schedules scripts for the units enabled at that moment, and a unit enabled
// during a session schedules its own. Scripted entries are checked once more at delivery, so one
// whose unit is disabled or whose session has ended by then is dropped.
struct Pending {
    std::int64_t due = 0;
    std::uint64_t seq = 0;
    bool isSession = false;
    AdvertySim::Session session = AdvertySim::Session::Activated;
    AdvertySim::Unit unitEvent = AdvertySim::Unit::Activated;
    platform::Handle<av::AdvertyUnit> unit;
    // A scripted unit event needs its unit still enabled in this session.
    bool scripted = false;
    std::uint64_t session_generation = 0;
};

struct State {
    bool sessionActivates = true;
    std::int64_t sessionDelayMs = 300;
    AdvertyUnitScript defaultUnit;
    std::map<std::string, AdvertyUnitScript> unitScripts;

    std::string apiKey;  // never recorded nor printed
    bool keySet = false;
    bool sandbox = false;
    av::AdvertyPlatform platformChoice = av::AdvertyPlatform::Mobile;
    bool restrict = false;
    platform::Handle<platform::Component> camera;
    std::optional<av::UserData> userData;
    int initCalls = 0;
    bool sessionActive = false;
    // Goes up when a termination is delivered, not when a session activates. An entry stamped 0
    // stays dropped after a termination makes this 1, even if a later activation sets
    // sessionActive again.
    std::uint64_t generation = 0;  // a new session makes older scripted events stale
    Recent<AdvertyCommand> record;
    // In enabling order, each unit once. Handles are held because a unit may be destroyed while
    // listed; its entry then resolves to null.
    std::vector<platform::Handle<av::AdvertyUnit>> enabled;
    std::vector<Pending> pending;
    std::uint64_t seq = 0;
    platform::Handle<platform::GameObject> runner;
};

State& simState() {
    static State s;
    return s;
}

struct Events {
    av::SessionEvent sessionFailed, sessionTerminated, sessionActivated;
    av::UnitEvent unitActivated, unitFailed, unitDeactivated, unitViewed, adDelivered, adCompleted;
};
Events& events() {
    static Events e;
    return e;
}

void note(const char* op, std::string value = {}) { simState().record.push_back(AdvertyCommand{op, std::move(value)}); }

const char* platformName(av::AdvertyPlatform p) {
    switch (p) {
        case av::AdvertyPlatform::Mobile: return "Mobile";
        case av::AdvertyPlatform::AR: return "AR";
        case av::AdvertyPlatform::VR: return "VR";
    }
    return "?";
}

const char* ageName(av::AgeSegment a) {
    switch (a) {
        case av::AgeSegment::Undefined: return "Undefined";
        case av::AgeSegment::Unknown: return "Unknown";
        case av::AgeSegment::Below18: return "Below18";
        case av::AgeSegment::From18To24: return "From18To24";
        case av::AgeSegment::From25To34: return "From25To34";
        case av::AgeSegment::From35To44: return "From35To44";
        case av::AgeSegment::From45To54: return "From45To54";
        case av::AgeSegment::From55To64: return "From55To64";
        case av::AgeSegment::Above64: return "Above64";
    }
    return "?";
}

const char* genderName(av::Gender g) {
    switch (g) {
        case av::Gender::Undefined: return "Undefined";
        case av::Gender::Unknown: return "Unknown";
        case av::Gender::Male: return "Male";
        case av::Gender::Female: return "Female";
    }
    return "?";
}

// An exact name match replaces the default script as a whole; fields are not merged. The script is
// read at scheduling, so a later change leaves pending entries alone.
AdvertyUnitScript scriptFor(const av::AdvertyUnit& u) {
    const State& s = simState();
    if (auto it = s.unitScripts.find(u.unitName); it != s.unitScripts.end()) return it->second;
    return s.defaultUnit;
}

class AdvertyRunner : public platform::Component {
public:
    void Update() override;
};

// Checks the handle, not a flag, so a runner whose object is gone is made again by the next
// scheduled event.
void ensureRunner() {
    State& s = simState();
    if (s.runner) return;
    auto* o = platform::GameObject::Create(AdvertySim::kRunnerObject);
    o->AddComponent<AdvertyRunner>();
    s.runner = o->handle();
}

// Takes its own copy of the entry and stamps it, so a caller can reuse the same one for a second
// event. A negative delay counts as 0: at clock 1000, delays of -5 and 300 give due times 1000 and
// 1300.
void schedule(Pending p, std::int64_t delayMs) {
    State& s = simState();
    p.due = platform::Time::monotonicMillis() + std::max<std::int64_t>(0, delayMs);
    p.seq = ++s.seq;
    s.pending.push_back(std::move(p));
    ensureRunner();
}

// Queues the unit's outcome and, if its script asks for it, a later view. With delayMs 800 and
// viewedAfterMs 200, the activation falls due after 800 ms and the view after 1000 ms. Both carry
// the current generation, which lets deliver() drop them once that session has ended.
void scheduleUnit(av::AdvertyUnit* unit) {
    const AdvertyUnitScript sc = scriptFor(*unit);
    Pending p;
    p.unit = unit->handle<av::AdvertyUnit>();
    p.scripted = true;
    p.session_generation = simState().generation;
    p.unitEvent = sc.activates ? AdvertySim::Unit::Activated : AdvertySim::Unit::ActivationFailed;
    schedule(p, sc.delayMs);
    // A failing script yields no view. With viewedAfterMs 0 both entries can share a due time, and
    // the higher seq keeps the view second.
    if (sc.activates && sc.viewedAfterMs >= 0) {
        p.unitEvent = AdvertySim::Unit::Viewed;
        schedule(p, sc.delayMs + sc.viewedAfterMs);
    }
}

bool isEnabled(const av::AdvertyUnit* u) {
    for (const auto& h : simState().enabled)
        if (h.get() == u) return true;
    return false;
}

av::UnitEvent& unitEventOf(AdvertySim::Unit e) {
    Events& E = events();
    switch (e) {
        case AdvertySim::Unit::Activated: return E.unitActivated;
        case AdvertySim::Unit::ActivationFailed: return E.unitFailed;
        case AdvertySim::Unit::Deactivated: return E.unitDeactivated;
        case AdvertySim::Unit::Viewed: return E.unitViewed;
        case AdvertySim::Unit::AdDelivered: return E.adDelivered;
        case AdvertySim::Unit::AdCompleted: return E.adCompleted;
    }
    return E.unitActivated;
}

void deliver(const Pending& p) {
    State& s = simState();
    if (p.isSession) {
        switch (p.session) {
            case AdvertySim::Session::Activated:
                s.sessionActive = true;
                events().sessionActivated.raise();
                // Every unit enabled now gets its scripted activation.
                for (const auto& h : std::vector<platform::Handle<av::AdvertyUnit>>(s.enabled))
                    if (auto* u = h.get()) scheduleUnit(u);
                break;
            case AdvertySim::Session::ActivationFailed:
                s.sessionActive = false;
                events().sessionFailed.raise();
                break;
            case AdvertySim::Session::Terminated:
                s.sessionActive = false;
                // Counted up before the handlers run, so scripted entries later in the same batch
                // are stale too, whatever the handlers do.
                ++s.generation;
                events().sessionTerminated.raise();
                break;
        }
        return;
    }
    av::AdvertyUnit* u = p.unit.get();
    if (!u) return;  // its object is gone
    // Only scripted entries have to pass these tests. An event sent by hand reaches its live unit
    // even if that is disabled or no session is active.
    if (p.scripted && (p.session_generation != s.generation || !s.sessionActive || !isEnabled(u))) return;
    unitEventOf(p.unitEvent).raise(u);
}

// Works in two passes: first it moves the due entries out, then it delivers them. Handlers can
// schedule more events, which appends to the pending list and could invalidate an iterator still
// walking it.
void AdvertyRunner::Update() {
    const std::int64_t now = platform::Time::monotonicMillis();
    // Events due now, in due order; events they schedule wait for a later frame.
    std::vector<Pending> due;
    auto& pending = simState().pending;
    // An entry due exactly now is taken: at clock 1000, those due at 900 and 1000 leave and one
    // due at 1001 stays.
    for (auto it = pending.begin(); it != pending.end();) {
        if (it->due <= now) {
            due.push_back(std::move(*it));
            it = pending.erase(it);
        } else {
            ++it;
        }
    }
    // The list is in scheduling order, not due order. Entries with (due, seq) of (500, 2), (500,
    // 3) and (400, 4) are delivered as 4, 2, 3.
    std::sort(due.begin(), due.end(),
              [](const Pending& a, const Pending& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
    for (const Pending& p : due) deliver(p);
}

}  // namespace

// ---- Stand-in controls ----

void AdvertySim::setSessionActivates(bool activates) { simState().sessionActivates = activates; }
void AdvertySim::setSessionDelayMs(std::int64_t ms) { simState().sessionDelayMs = ms; }
void AdvertySim::setDefaultUnitScript(const AdvertyUnitScript& script) { simState().defaultUnit = script; }
void AdvertySim::setUnitScript(const std::string& unitName, const AdvertyUnitScript& script) {
    simState().unitScripts[unitName] = script;
}

// The session state moves when the runner delivers the entry, not at this call, so even a delay of
// 0 waits for an update.
void AdvertySim::send(Session event, std::int64_t delayMs) {
    Pending p;
    p.isSession = true;
    p.session = event;
    schedule(p, delayMs);
}

void AdvertySim::send(Unit event, av::AdvertyUnit* unit, std::int64_t delayMs) {
    if (!unit) return;
    Pending p;
    p.unitEvent = event;
    p.unit = unit->handle<av::AdvertyUnit>();
    schedule(p, delayMs);
}

std::vector<AdvertyCommand> AdvertySim::commands() { return std::vector<AdvertyCommand>(simState().record); }
std::vector<AdvertyCommand> AdvertySim::commandsOf(const std::string& op) {
    std::vector<AdvertyCommand> out;
    for (auto& c : commands())
        if (c.op == op) out.push_back(c);
    return out;
}
// Counts kept entries only; commands pushed out by the record limit or removed by clearCommands()
// are missing.
int AdvertySim::count(const std::string& op) { return static_cast<int>(commandsOf(op).size()); }
void AdvertySim::clearCommands() { simState().record.clear(); }
bool AdvertySim::apiKeyIs(const std::string& key) { return simState().keySet && simState().apiKey == key; }
bool AdvertySim::apiKeySet() { return simState().keySet; }
bool AdvertySim::sandboxMode() { return simState().sandbox; }
av::AdvertyPlatform AdvertySim::platformChoice() { return simState().platformChoice; }
bool AdvertySim::restrictUserData() { return simState().restrict; }
// The downcast holds because SetMainCamera() alone sets this handle, and only from a camera. Null
// when none was set or it is gone.
platform::Camera* AdvertySim::mainCamera() { return static_cast<platform::Camera*>(simState().camera.get()); }
std::optional<av::UserData> AdvertySim::userData() { return simState().userData; }
int AdvertySim::initCalls() { return simState().initCalls; }
bool AdvertySim::sessionActive() { return simState().sessionActive; }
std::vector<av::AdvertyUnit*> AdvertySim::enabledUnits() {
    std::vector<av::AdvertyUnit*> out;
    for (const auto& h : simState().enabled)
        if (auto* u = h.get()) out.push_back(u);
    return out;
}

std::string AdvertySim::describe(const av::UserData& d) {
    std::string text = fmt::format("age={} gender={}", ageName(d.ageSegment), genderName(d.gender));
    if (d.consentString) text += " consent=" + *d.consentString;
    return text;
}

TANDREL_PROCESS_RESET(resetAdvertySim) {
    // Drops scripts, key, pending entries and the runner handle together, so the next scheduled
    // event makes a new runner.
    simState() = State{};
    // Assigned in place: references handed out earlier stay valid, but their subscribers are gone.
    events() = Events{};
}

}  // namespace host::sim

// ---- The platform interface ----
namespace platform::adverty {

using host::sim::AdvertySim;
using host::sim::events;
using host::sim::note;
using host::sim::simState;

void AdvertySettings::SetSandboxMode(bool on) {
    simState().sandbox = on;
    note("SetSandboxMode", on ? "true" : "false");
}

void AdvertySettings::SetPlatform(AdvertyPlatform p) {
    simState().platformChoice = p;
    note("SetPlatform", host::sim::platformName(p));
}

void AdvertySettings::SetRestrictUserDataCollection(bool on) {
    simState().restrict = on;
    note("SetRestrictUserDataCollection", on ? "true" : "false");
}

void AdvertySettings::SetAPIKey(const std::string& apiKey) {
    simState().apiKey = apiKey;
    simState().keySet = true;
    note("SetAPIKey");  // the key itself stays out of the record
}

void AdvertySettings::SetMainCamera(Camera* camera) {
    simState().camera = camera ? camera->handle<Component>() : Handle<Component>();
    note("SetMainCamera", camera ? camera->gameObject().name() : std::string("none"));
}

void AdvertySdk::Init(const UserData& userData) {
    auto& s = simState();
    ++s.initCalls;
    s.userData = userData;
    note("Init", AdvertySim::describe(userData));
    // Key and script are judged at the call, so a key set after Init does not rescue this attempt.
    // A failure is answered after the same delay.
    const bool ok = s.sessionActivates && s.keySet && !s.apiKey.empty();
    AdvertySim::send(ok ? AdvertySim::Session::Activated : AdvertySim::Session::ActivationFailed, s.sessionDelayMs);
}

void AdvertySdk::SetUserData(const UserData& userData) {
    simState().userData = userData;
    note("SetUserData", AdvertySim::describe(userData));
}

void AdvertyUnit::OnEnable() {
    auto& s = simState();
    if (host::sim::isEnabled(this)) return;
    s.enabled.push_back(handle<AdvertyUnit>());
    // Without an active session the unit is only listed, and the activation schedules its script
    // when it is delivered.
    if (s.sessionActive) host::sim::scheduleUnit(this);
}

// Also sweeps out entries whose unit is gone. Pending events are left in place, since deliver()
// looks at this list again before raising a scripted one.
void AdvertyUnit::OnDisable() {
    auto& en = simState().enabled;
    en.erase(std::remove_if(en.begin(), en.end(),
                            [this](const Handle<AdvertyUnit>& h) { return !h || h.get() == this; }),
             en.end());
}

SessionEvent& AdvertyEvents::SessionActivationFailed() { return events().sessionFailed; }
SessionEvent& AdvertyEvents::SessionTerminated() { return events().sessionTerminated; }
SessionEvent& AdvertyEvents::SessionActivated() { return events().sessionActivated; }
UnitEvent& AdvertyEvents::UnitActivated() { return events().unitActivated; }
UnitEvent& AdvertyEvents::UnitActivationFailed() { return events().unitFailed; }
UnitEvent& AdvertyEvents::UnitDeactivated() { return events().unitDeactivated; }
UnitEvent& AdvertyEvents::UnitViewed() { return events().unitViewed; }
UnitEvent& AdvertyEvents::AdDelivered() { return events().adDelivered; }
UnitEvent& AdvertyEvents::AdCompleted() { return events().adCompleted; }

}  // namespace platform::adverty
