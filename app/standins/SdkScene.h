#pragma once
// The SDK and ads part of the scene, assembled in start-up order: the
// main-thread queue ("MainThreadExecutor"), the platform's action queue, the
// image and file downloaders, the SDK's overlay canvases, SDKManager, FIRhelper,
// the attribution helpers, GameHelper, AdsHelper with scripted networks in its
// adapter slots (children of the AdsHelper object), GameAdsHelperBridge,
// ApiManager, the billboard hub, the audio-ad scheduler, and the purchase
// component with its subscription tracker. The app builds its
// scene with it and tests build theirs with it, leaving out what they do not need.
// Nothing runs until the first frame.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ads/orchestration/AdsHelper.h"

namespace platform {
class GameObject;
}
namespace davazi::sdk {
class AdAudioHelper;
class AdCanvasHelper;
class AdTestHelper;
class DownLoadUtil;
class GadsmeHelper;
class GameHelper;
class HandleSub;
class ImageLoader;
class InappHelper;
class SDKManager;
}  // namespace davazi::sdk

namespace app::standins {

class ScriptedNetwork;

struct NetworkSpec {
    int id = 0;                // adapter slot: 0, 10, 3, 6, 11, 8, 9, 12
    std::string name;          // the network's name
    std::string objectName;    // empty: "ads_<id>"
    std::optional<float> fillRate;     // unset: the scripted network's default
    std::optional<float> loadSeconds;  // unset: the default script's load delay
};

struct SdkSceneOptions {
    // ImageLoader and DownLoadUtil (objects of those names), after the queues.
    bool withDownloaders = false;
    // "CanvasLoading" (with the launch-ad wait overlay "PopupShowFirstAds") and
    // "CanvasUpdate" given to SDKManager, and the SDK's, the screen and the popup
    // prefabs registered.
    bool overlays = true;
    bool withSDKManager = true;
    // Called with SDKManager's object just before and just after its component
    // is added (components placed around it run their hooks before and after it).
    std::function<void(platform::GameObject&)> beforeSDKManager;
    std::function<void(platform::GameObject&)> afterSDKManager;
    bool withFIRhelper = true;
    // AppsFlyerHelperScript, AnalyticCommonParam and AdjustHelper.
    bool withAttribution = true;
    bool withGameHelper = true;
    // The hub loads interstitial and rewarded ads at its start and after each close.
    bool hubLoadsAtStartAndClose = true;
    std::vector<NetworkSpec> networks = appNetworks();
    // The network adapters themselves in place of scripted networks: the two
    // AdMob plugin adapters with their bridges, the two AppLovin MAX instances
    // and the absent networks, over the simulated plugin and SDK. `networks`
    // is then ignored.
    bool realAdapters = false;
    // GameAdsHelperBridge and ApiManager.
    bool withBridges = true;
    // The billboard hub ("AdCanvasHelper") with the Gadsme and test adapters
    // and the shipped billboard templates, after the bridges.
    bool withBillboards = false;
    // With the billboards, the Adverty, Bidstack, Google immersive and house
    // adapters after the Gadsme and test adapters.
    bool withNetworkBillboards = false;
    // The audio-ad scheduler ("AdAudioHelper") with its Odeeo and Audiomob
    // adapters as child objects, after the billboards.
    bool withAudioAds = false;
    // InappHelper and HandleSub (objects of those names), the helper's
    // _handleSub pointing at the tracker, after the bridges.
    bool withPurchases = false;

    // The app's two simulated networks, in the AdMob and MAX slots, with
    // plausible fill and timing until real adapters exist.
    static std::vector<NetworkSpec> appNetworks();
};

struct SdkScene {
    davazi::sdk::SDKManager* sdk = nullptr;
    davazi::sdk::ImageLoader* imageLoader = nullptr;
    davazi::sdk::DownLoadUtil* downloader = nullptr;
    davazi::sdk::InappHelper* inapp = nullptr;
    davazi::sdk::HandleSub* subs = nullptr;
    davazi::sdk::GameHelper* gameHelper = nullptr;
    davazi::sdk::AdsHelper* hub = nullptr;
    std::map<int, ScriptedNetwork*> networks;  // by network id
    davazi::sdk::AdCanvasHelper* billboards = nullptr;
    davazi::sdk::GadsmeHelper* gadsme = nullptr;
    davazi::sdk::AdTestHelper* testBillboards = nullptr;
    davazi::sdk::AdAudioHelper* audioAds = nullptr;
};

SdkScene buildSdkScene(const SdkSceneOptions& options = {});

// Adds a scripted network to the hub's slot of its id, as a child of the hub's
// object (before the first frame). Throws std::invalid_argument for an id with no slot.
ScriptedNetwork& addScriptedNetwork(davazi::sdk::AdsHelper& hub, const NetworkSpec& spec);

// The hub's slot field of a network id; throws std::invalid_argument for an id with no slot.
davazi::sdk::AdsHelper::AdsRef& adapterSlot(davazi::sdk::AdsHelper& hub, int id);

}  // namespace app::standins
