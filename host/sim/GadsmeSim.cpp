// Stand-in of the Gadsme SDK: the SDK's static operations and the placement
// component's calls into it. All on the main thread, so nothing is locked.
#include "host/sim/GadsmeSim.h"

#include <map>

#include "host/sim/Recent.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/ProcessState.h"
#include "platform/Routine.h"

namespace gm = platform::gadsme;

namespace host::sim {
namespace {

// A script in the map wins over the default for its placement id; the remaining fields hold what
// the SDK calls last set, together with their record.
struct State {
    GadsmeScript defaultScript;
    std::map<std::string, GadsmeScript> scripts;
    bool initialized = false;
    platform::Handle<platform::Camera> camera;
    std::string consent;
    bool debugLogs = true;
    int contentRequests = 0;
    Recent<GadsmeCommand> record{GadsmeSim::kRecordCap};
};

State& state() {
    static State s;
    return s;
}

// Assigning a fresh State brings back the member initialisers in one step and drops the
// per-placement scripts; a field added to State is reset here without further code.
TANDREL_PROCESS_RESET(resetGadsmeSim) { state() = State{}; }

void note(const char* op, std::string value = {}) { state().record.push_back(GadsmeCommand{op, std::move(value)}); }

// A script set for the id replaces the default whole, not field by field. The result is a copy,
// which the content routine keeps: a script changed after a request leaves that request's delay
// and outcome as they were.
GadsmeScript scriptFor(const std::string& id) {
    auto& s = state();
    if (auto it = s.scripts.find(id); it != s.scripts.end()) return it->second;
    return s.defaultScript;
}

// The content of one placement arrives (or fails) after the scripted delay;
// the routine ends with the placement's object.
platform::Routine deliverContent(gm::GadsmePlacement* placement, GadsmeScript script) {
    co_await platform::WaitForSeconds{script.loadDelaySeconds};
    if (script.fills)
        placement->onContentLoaded.raise(placement);
    else
        placement->onContentFailed.raise(placement);
}

// A disabled or inactive placement is passed over without being counted. The counter rises before
// the delay starts, so it includes requests whose answer is pending or will be a failure.
void requestContent(gm::GadsmePlacement& placement) {
    if (!placement.isActiveAndEnabled()) return;
    ++state().contentRequests;
    placement.StartCoroutine(deliverContent(&placement, scriptFor(placement.placementId)));
}

}  // namespace

void GadsmeSim::setDefaultScript(const GadsmeScript& script) { state().defaultScript = script; }
void GadsmeSim::setScript(const std::string& placementId, const GadsmeScript& script) {
    state().scripts[placementId] = script;
}
// Raised before this returns, with no look at the script, the initialised flag or the request
// count.
void GadsmeSim::sendContentLoaded(gm::GadsmePlacement& placement) { placement.onContentLoaded.raise(&placement); }
void GadsmeSim::sendContentFailed(gm::GadsmePlacement& placement) { placement.onContentFailed.raise(&placement); }

std::vector<GadsmeCommand> GadsmeSim::commands() { return state().record; }
int GadsmeSim::count(const std::string& op) {
    int n = 0;
    for (const auto& c : state().record)
        if (c.op == op) ++n;
    return n;
}
void GadsmeSim::clearCommands() { state().record.clear(); }
bool GadsmeSim::initialized() { return state().initialized; }
platform::Camera* GadsmeSim::mainCamera() { return state().camera.get(); }
std::string GadsmeSim::consentString() { return state().consent; }
bool GadsmeSim::debugLogs() { return state().debugLogs; }
int GadsmeSim::contentRequests() { return state().contentRequests; }

}  // namespace host::sim

namespace platform::gadsme {

namespace sim = host::sim;

// Each call is recorded, but the scene is scanned on the first one only. With two placements
// enabled before Init, Init makes two requests; a second Init adds a command and leaves the count
// at 2.
void GadsmeSDK::Init() {
    sim::note("Init");
    if (sim::state().initialized) return;
    sim::state().initialized = true;
    for (auto* p : Scene::FindObjectsOfType<GadsmePlacement>()) host::sim::requestContent(*p);
}

bool GadsmeSDK::IsInitialized() { return sim::state().initialized; }

// A null camera is recorded with an empty name and replaces the stored handle with an empty one.
void GadsmeSDK::SetMainCamera(Camera* camera) {
    sim::note("SetMainCamera", camera ? camera->gameObject().name() : std::string());
    sim::state().camera = camera ? camera->handle<Camera>() : Handle<Camera>();
}

void GadsmeSDK::SetGdprConsentString(const std::string& consent) {
    sim::note("SetGdprConsentString", consent);
    sim::state().consent = consent;
}

void GadsmeSDK::SetDebugLogs(bool enabled) {
    sim::note("SetDebugLogs", enabled ? "True" : "False");
    sim::state().debugLogs = enabled;
}

// The script is looked up after the handlers have run, so a handler that calls setScript for this
// placement decides which link opens.
void GadsmePlacement::Interact() {
    sim::note("Interact", placementId);
    onInteract.raise(this);
    const std::string url = host::sim::scriptFor(placementId).clickUrl;
    if (!url.empty()) Application::OpenURL(url);
}

// Before Init just the event goes out, and Init's scan makes the request.
void GadsmePlacement::OnEnable() {
    onEnableChange.raise(this, true);
    if (sim::state().initialized) host::sim::requestContent(*this);
}

void GadsmePlacement::OnDisable() { onEnableChange.raise(this, false); }

}  // namespace platform::gadsme
