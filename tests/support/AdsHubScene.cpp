#include "support/AdsHubScene.h"

#include <stdexcept>

#include "foundation/AdsProcessCB.h"
#include "foundation/GameHelper.h"
#include "host/Host.h"
#include "platform/MainThreadDispatcher.h"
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

AdsHelper::AdsRef& AdsHubScene::slot(AdsHelper& hub, int id) {
    switch (id) {
        case 0: return hub.adsAdmobMy;
        case 10: return hub.adsAdmobMyLower;
        case 3: return hub.adsIron;
        case 6: return hub.adsApplovinMax;
        case 11: return hub.adsApplovinMaxLow;
        case 8: return hub.adsMyTarget;
        case 9: return hub.adsMyYandex;
        case 12: return hub.adsToponMe;
        default: throw std::invalid_argument("no adapter slot for network " + std::to_string(id));
    }
}

void AdsHubScene::build(const Options& options) {
    GameObject::Create(davazi::sdk::AdsProcessCB::kObjectName)->AddComponent<davazi::sdk::AdsProcessCB>();
    GameObject::Create(platform::MainThreadDispatcher::kObjectName)->AddComponent<platform::MainThreadDispatcher>();
    if (options.withSDKManager) {
        sdk = GameObject::Create("SDKManager")->AddComponent<davazi::sdk::SDKManager>();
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
