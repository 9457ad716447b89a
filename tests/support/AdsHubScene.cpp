#include "support/AdsHubScene.h"

#include <stdexcept>

#include "foundation/AdsProcessCB.h"
#include "foundation/GameHelper.h"
#include "host/Host.h"
#include "host/sim/FirebaseSim.h"
#include "platform/MainThreadDispatcher.h"
#include "platform/PlayerPrefs.h"
#include "platform/Scene.h"
#include "sdk_hub/FIRhelper.h"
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
    return "AD_?";
}

void PrintTo(AD_State s, std::ostream* os) { *os << stateName(s); }

}  // namespace davazi::sdk

namespace testsupport {

using davazi::sdk::AdsHelper;
using host::app::ScriptedNetwork;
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
            if (sdk) {
                sessions = sdk->counSessionGame;
                newDay = sdk->flagNewDay;
            }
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

AdsHelper::AdsRef& AdsHubScene::slot(AdsHelper& hub, int id) {
    if (AdsHelper::AdsRef* s = hub.slotOf(id)) return *s;
    throw std::invalid_argument("no adapter slot for network " + std::to_string(id));
}

void AdsHubScene::build(const Options& options) {
    GameObject::Create(davazi::sdk::AdsProcessCB::kObjectName)->AddComponent<davazi::sdk::AdsProcessCB>();
    GameObject::Create(platform::MainThreadDispatcher::kObjectName)->AddComponent<platform::MainThreadDispatcher>();
    if (options.withSDKManager) {
        GameObject* obj = GameObject::Create("SDKManager");
        auto* keep = obj->AddComponent<SdkPresets>(true);
        sdk = obj->AddComponent<davazi::sdk::SDKManager>();
        obj->AddComponent<SdkPresets>(false)->from = keep;
        keep->sdk = sdk;
        sdk->counSessionGame = options.sessions;
        davazi::sdk::SDKManager::Instance = sdk;
    }
    if (options.withFIRhelper) GameObject::Create("FIRhelper")->AddComponent<davazi::sdk::FIRhelper>();
    if (options.withGameHelper) gameHelper = GameObject::Create("GameHelper")->AddComponent<davazi::sdk::GameHelper>();
    hub = GameObject::Create("AdsHelper")->AddComponent<AdsHelper>();
    for (int id : options.networks) addNetwork(id);
}

ScriptedNetwork& AdsHubScene::addNetwork(int id) {
    GameObject* parent = &hub->gameObject();
    auto* n = GameObject::Create("ads_" + std::to_string(id), parent)->AddComponent<ScriptedNetwork>();
    n->adsType = id;
    n->name = "net" + std::to_string(id);
    n->advhelper = hub->handle<AdsHelper>();
    slot(*hub, id) = n->handle<davazi::sdk::AdsBase>();
    networks[id] = n;
    return *n;
}

void AdsHubScene::start() { host::Engine::step(); }

ScriptedNetwork& AdsHubScene::net(int id) {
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
