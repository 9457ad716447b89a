#pragma once
// A test scene built by the app's own assembly of the ads part: the main-thread
// queue ("MainThreadExecutor"), the action queue, SDKManager, FIRhelper,
// GameHelper, and AdsHelper with scripted networks in the chosen slots (children
// of the AdsHelper object, "ads_<id>" named "net<id>"). Nothing runs until
// start() (or a first Engine::step). Build it before the scene's first frame:
// in a running scene the hub wakes when it is added, before its networks are
// in its slots, and is left with none (the build reports that as a failure).
//
//   AdsHubScene scene;
//   scene.build({.networks = {0, 6}});
//   scene.net(6).defaultScript.load.delay = 1.0f;
//   scene.hub->isGiftLoadStart = true;   // scene values: before the first frame
//   scene.start();
//
// SDKManager's creation keeps what the test set before start(): its
// counSessionGame (Options::sessions), flagNewDay and the stored
// "mem_gl_count_play".
//
// With Options::realAdapters the slots hold the network adapters themselves, as
// the app composes them: the two AdMob plugin adapters with their bridges over
// the simulated AdMob plugin, the two AppLovin MAX instances over the simulated
// MAX SDK and the absent networks; with Options::withOpenAdBridge the receiver
// of the Android plugins' messages (GameAdsHelperBridge) follows them.
//
// Also StateRecorder, a callback that records the AD_State sequence it receives,
// and analyticsWithPrefix, a filter of the analytics events logged.
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "ads/orchestration/AdCallBack.h"
#include "ads/orchestration/AdsHelper.h"
#include "app/standins/ScriptedNetwork.h"
#include "app/standins/SdkScene.h"

namespace davazi::sdk {
class SDKManager;
class GameHelper;
class FIRhelper;
class AdsAdmobMy;
class AdsAdmobMyLow;
class AdsMax;
// Readable states in test failures.
void PrintTo(AD_State s, std::ostream* os);
const char* stateName(AD_State s);
}  // namespace davazi::sdk

namespace testsupport {

struct AdsHubScene {
    struct Options {
        // Slot network ids: 0, 10, 3, 6, 11, 8, 9, 12 (in this order or any other).
        std::vector<int> networks;
        bool withSDKManager = true;
        int sessions = 1;  // SDKManager::counSessionGame
        bool withFIRhelper = true;
        bool withGameHelper = true;
        // The real adapters in the slots (`networks` is then ignored).
        bool realAdapters = false;
        bool withOpenAdBridge = false;
    };

    // Builds the objects; the adapters are enabled unless told otherwise later
    // (net(id).startEnabled = false before start()).
    void build(const Options& options);
    // Runs the first frame: creation and start of every component.
    void start();

    davazi::sdk::AdsHelper* hub = nullptr;
    davazi::sdk::SDKManager* sdk = nullptr;
    davazi::sdk::GameHelper* gameHelper = nullptr;
    std::map<int, app::standins::ScriptedNetwork*> networks;
    // With realAdapters: AdMob (0), the second AdMob adapter (10), MAX (6, 11).
    davazi::sdk::AdsAdmobMy* admob = nullptr;
    davazi::sdk::AdsAdmobMyLow* admobLow = nullptr;
    davazi::sdk::AdsMax* max = nullptr;
    davazi::sdk::AdsMax* maxLow = nullptr;

    app::standins::ScriptedNetwork& net(int id);
    // Forgets what every scripted network was asked.
    void clearCalls();
    // How often the scripted networks together were asked `op`.
    int totalCalls(const std::string& op) const;
    // The hub's slot field of a network id.
    static davazi::sdk::AdsHelper::AdsRef& slot(davazi::sdk::AdsHelper& hub, int id);
    // Adds a scripted network in a slot (before the first frame).
    app::standins::ScriptedNetwork& addNetwork(int id);
    // How the scene names and places the network of an id.
    static app::standins::NetworkSpec spec(int id);
};

// The analytics event names logged so far that begin with `prefix`, oldest first.
std::vector<std::string> analyticsWithPrefix(const std::string& prefix);
// The ad show events ("show_ads...") logged so far, oldest first.
inline std::vector<std::string> showEvents() { return analyticsWithPrefix("show_ads"); }

// An AdCallBack that records what it receives. Copies of the callback share the record.
class StateRecorder {
public:
    StateRecorder() : states_(std::make_shared<std::vector<davazi::sdk::AD_State>>()) {}
    davazi::sdk::AdCallBack cb() const {
        auto s = states_;
        return [s](davazi::sdk::AD_State st) { s->push_back(st); };
    }
    operator davazi::sdk::AdCallBack() const { return cb(); }
    const std::vector<davazi::sdk::AD_State>& states() const { return *states_; }
    int count(davazi::sdk::AD_State s) const;
    // "AD_SHOW,AD_CLOSE"
    std::string str() const;
    void clear() { states_->clear(); }

private:
    std::shared_ptr<std::vector<davazi::sdk::AD_State>> states_;
};

// The ways a rewarded ad ends without its reward; `setup` readies one on a
// network for the placement given.
using app::standins::ScriptedNetwork;
struct NoReward {
    const char* name;
    std::function<void(ScriptedNetwork&, const std::string&)> setup;
};
inline const std::vector<NoReward>& noRewardCases() {
    using ShowEvent = ScriptedNetwork::ShowEvent;
    static const std::vector<NoReward> cases = {
        {"nothing loaded", [](ScriptedNetwork&, const std::string&) {}},
        {"closed before the reward",
         [](ScriptedNetwork& n, const std::string& pl) {
             n.script(pl).show.timeline = {{ShowEvent::Displayed, 0.1f}, {ShowEvent::Dismissed, 1.0f}};
             n.setLoaded(ScriptedNetwork::Kind::Gift, pl);
         }},
        {"failed to show",
         [](ScriptedNetwork& n, const std::string& pl) {
             n.script(pl).show.timeline = {{ShowEvent::FailedToShow, 0.2f}};
             n.setLoaded(ScriptedNetwork::Kind::Gift, pl);
         }},
    };
    return cases;
}

}  // namespace testsupport
