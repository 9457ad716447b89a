/*
 * Assembles an ads scene for a test and offers helpers to drive it and read back what happened.
 * build() creates the objects and links two helper components around SDKManager, start() runs one
 * engine step, and only then do the values set in between pass through those helpers. The networks
 * map holds the scripted networks by id; net(), clearCalls() and totalCalls() work from it, so
 * build() has to come first. The remaining functions turn ad states and logged analytics names
 * into text or counts for assertions.
 */
#include "support/AdsHubScene.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "app/standins/SdkScene.h"
#include "host/Host.h"
#include "host/sim/FirebaseSim.h"
#include "platform/PlayerPrefs.h"
#include "platform/Scene.h"
#include "sdk_hub/SDKManager.h"

namespace davazi::sdk {

const char* stateName(AD_State s) {
    switch (s) {
        case AD_State::AD_NONE: return "AD_NONE";
        case AD_State::AD_LOAD_FAIL: return "AD_LOAD_FAIL";
        case AD_State::AD_LOAD_OK: return "AD_LOAD_OK";
        case AD_State::AD_LOAD_OK_WAIT: return "AD_LOAD_OK_WAIT";
        case AD_State::AD_SHOW_FAIL: return "AD_SHOW_FAIL";
        case AD_State::AD_SHOW: return "AD_SHOW";
        case AD_State::AD_SHOW_MISS_CB: return "AD_SHOW_MISS_CB";
        case AD_State::AD_REWARD_FAIL: return "AD_REWARD_FAIL";
        case AD_State::AD_REWARD_OK: return "AD_REWARD_OK";
        case AD_State::AD_CLOSE: return "AD_CLOSE";
    }
    // Reached only by a value outside the enumerators, such as a cast integer, so a failure
    // message still prints.
    return "AD_?";
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// AD_State.
void PrintTo(AD_State s, std::ostream* os) { *os << stateName(s); }

}  // namespace davazi::sdk

namespace testsupport {

using davazi::sdk::AdsHelper;
using app::standins::ScriptedNetwork;
using platform::GameObject;

namespace {

// The session count and new-day flag a test gives the hub before the first frame,
// and the stored launch count, survive SDKManager's creation: one instance,
// before the hub on its object, notes them; one after it puts them back.
class SdkPresets : public platform::Component {
public:
    explicit SdkPresets(bool snapshot) : snapshot_(snapshot) {}
    void Awake() override {
        if (snapshot_) {
            // sdk is linked after the component is added, so the values are read at Awake: if a
            // test changes the session count from 1 to 5 before start(), 5 is noted and later put
            // back.
            if (sdk) {
                sessions = sdk->counSessionGame;
                newDay = sdk->flagNewDay;
            }
            // GetInt gives 0 for a missing key as well as for a stored 0; this flag tells them
            // apart, so the restore deletes a key that was absent instead of storing 0.
            hadCount = platform::PlayerPrefs::HasKey(kCount);
            storedCount = platform::PlayerPrefs::GetInt(kCount, 0);
        } else if (from && from->sdk) {
            from->sdk->counSessionGame = from->sessions;
            from->sdk->flagNewDay = from->newDay;
            if (from->hadCount)
                platform::PlayerPrefs::SetInt(kCount, from->storedCount);
            else
                platform::PlayerPrefs::DeleteKey(kCount);
        }
    }
    davazi::sdk::SDKManager* sdk = nullptr;
    SdkPresets* from = nullptr;
    std::int32_t sessions = 0;
    bool newDay = false;
    bool hadCount = false;
    std::int32_t storedCount = 0;
    static constexpr const char* kCount = "mem_gl_count_play";

private:
    bool snapshot_;
};

}  // namespace

AdsHelper::AdsRef& AdsHubScene::slot(AdsHelper& hub, int id) { return app::standins::adapterSlot(hub, id); }

void AdsHubScene::build(const Options& options) {
    SdkPresets* keep = nullptr;
    SdkPresets* restore = nullptr;
    app::standins::SdkSceneOptions o;
    o.overlays = false;
    o.withSDKManager = options.withSDKManager;
    // Both callbacks write to locals by reference, so they must run inside buildSdkScene, while
    // keep and restore are alive.
    o.beforeSDKManager = [&](GameObject& obj) { keep = obj.AddComponent<SdkPresets>(true); };
    o.afterSDKManager = [&](GameObject& obj) { restore = obj.AddComponent<SdkPresets>(false); };
    o.withFIRhelper = options.withFIRhelper;
    o.withAttribution = false;
    o.withGameHelper = options.withGameHelper;
    o.hubLoadsAtStartAndClose = false;
    o.networks.clear();
    for (int id : options.networks) o.networks.push_back(spec(id));
    o.withBridges = false;
    auto scene = app::standins::buildSdkScene(o);
    hub = scene.hub;
    // In a running scene the hub wakes as soon as it is added, and takes its
    // registry from its slots before the networks are put in them.
    if (!options.networks.empty() && hub->listAds.empty() && AdsHelper::Instance == hub)
        ADD_FAILURE() << "AdsHubScene built after the scene's first frame: the hub has no network; build it before";
    gameHelper = scene.gameHelper;
    networks = scene.networks;
    // The two preset components are linked only when there is a manager; without one keep and
    // restore may still be null.
    if ((sdk = scene.sdk)) {
        restore->from = keep;
        keep->sdk = sdk;
        sdk->counSessionGame = options.sessions;
        // Lets code that goes through Instance reach the manager before the first frame.
        davazi::sdk::SDKManager::Instance = sdk;
    }
}

app::standins::NetworkSpec AdsHubScene::spec(int id) {
    app::standins::NetworkSpec s;
    s.id = id;
    s.name = "net" + std::to_string(id);
    s.objectName = "ads_" + std::to_string(id);
    return s;
}

ScriptedNetwork& AdsHubScene::addNetwork(int id) {
    auto& n = app::standins::addScriptedNetwork(*hub, spec(id));
    // A second network under the same id replaces the first in the map, and net(id) then returns
    // the newer one.
    networks[id] = &n;
    return n;
}

void AdsHubScene::start() { host::Engine::step(); }

ScriptedNetwork& AdsHubScene::net(int id) {
    // Uses find because operator[] would insert a null pointer for an unknown id, which
    // clearCalls() and totalCalls() would then dereference.
    auto it = networks.find(id);
    if (it == networks.end()) throw std::invalid_argument("no scripted network " + std::to_string(id));
    return *it->second;
}

void AdsHubScene::clearCalls() {
    for (auto& [id, n] : networks) n->clearCalls();
}

int AdsHubScene::totalCalls(const std::string& op) const {
    int total = 0;
    for (const auto& [id, n] : networks) total += n->count(op);
    return total;
}

std::vector<std::string> analyticsWithPrefix(const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& n : host::sim::CustomAnalyticsLog::names())
        if (n.starts_with(prefix)) out.push_back(n);
    return out;
}

int StateRecorder::count(davazi::sdk::AD_State s) const {
    int n = 0;
    // The comparison adds 1 or 0, so SHOW, CLOSE, SHOW counts 2 for SHOW.
    for (auto st : *states_) n += st == s;
    return n;
}

std::string StateRecorder::str() const {
    std::string out;
    for (auto st : *states_) {
        if (!out.empty()) out += ',';
        out += davazi::sdk::stateName(st);
    }
    return out;
}

}  // namespace testsupport
