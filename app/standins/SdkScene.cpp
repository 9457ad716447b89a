/*
 * Builds the SDK and ads object tree that the app or a test starts from, switching whole groups on
 * or off by option. Control runs straight down buildSdkScene: queues first, then optional
 * downloaders and overlays, the SDK manager and its helpers, the ads hub with its adapters, and
 * last the parts that sit beside the hub. Objects are wired to each other by handles, while the
 * returned SdkScene carries plain pointers to selected components. The creation order is part of
 * the behaviour, so a new component has to be placed with care.
 */
#include "app/standins/SdkScene.h"

#include <stdexcept>

#include "ads/adapters/AdmobAdapters.h"
#include "ads/adapters/MaxAdapterScene.h"
#include "ads/in_world/AdAudioHelper.h"
#include "ads/in_world/AudiomobAd.h"
#include "ads/in_world/BillboardTemplates.h"
#include "ads/in_world/NetworkBillboards.h"
#include "ads/in_world/OdeeoAd.h"
#include "ads/orchestration/GameAdsHelperBridge.h"
#include "app/standins/ScriptedNetwork.h"
#include "commerce/HandleSub.h"
#include "commerce/InappHelper.h"
#include "foundation/AdsProcessCB.h"
#include "foundation/DownLoadUtil.h"
#include "foundation/GameHelper.h"
#include "foundation/ImageLoader.h"
#include "foundation/PopupPrefabs.h"
#include "foundation/ScreenPrefabs.h"
#include "platform/MainThreadDispatcher.h"
#include "platform/Scene.h"
#include "platform/UI.h"
#include "sdk_hub/AdjustHelper.h"
#include "sdk_hub/AnalyticCommonParam.h"
#include "sdk_hub/ApiManager.h"
#include "sdk_hub/AppsFlyerHelperScript.h"
#include "sdk_hub/FIRhelper.h"
#include "sdk_hub/SDKManager.h"
#include "sdk_hub/SdkPrefabs.h"

namespace app::standins {

namespace {
// The account key the app hands the simulated MAX SDK (a setting of the scene,
// never logged). The stand-in accepts any key.
constexpr const char* kSimulatedMaxSdkKey = "simulated-max-sdk-key";
}  // namespace

using davazi::sdk::AdsHelper;
using platform::GameObject;

// These specs are also the default value of SdkSceneOptions::networks, so a scene built without
// naming any networks gets both of them unless realAdapters is set.
std::vector<NetworkSpec> SdkSceneOptions::appNetworks() {
    return {
        {.id = 0, .name = "adsmobMy", .objectName = "ads_adsmobMy", .fillRate = 0.9f, .loadSeconds = 1.2f},
        {.id = 6, .name = "max", .objectName = "ads_max", .fillRate = 0.85f, .loadSeconds = 2.0f},
    };
}

// Returns a reference to the hub's own slot field, not a copy, so assigning through it installs an
// adapter in the hub.
AdsHelper::AdsRef& adapterSlot(AdsHelper& hub, int id) {
    if (AdsHelper::AdsRef* s = hub.slotOf(id)) return *s;
    throw std::invalid_argument("no adapter slot for network " + std::to_string(id));
}

// The slot is looked up before anything is created, so an id without a slot throws and leaves no
// stray object under the hub.
ScriptedNetwork& addScriptedNetwork(AdsHelper& hub, const NetworkSpec& spec) {
    AdsHelper::AdsRef& slot = adapterSlot(hub, spec.id);
    // An empty objectName falls back to the id: id 6 gives "ads_6".
    const std::string objectName = spec.objectName.empty() ? "ads_" + std::to_string(spec.id) : spec.objectName;
    auto* n = GameObject::Create(objectName, &hub.gameObject())->AddComponent<ScriptedNetwork>();
    n->adsType = spec.id;
    n->name = spec.name;
    // The test is for a value being present, not for it being non-zero, so an explicit 0 is
    // applied, while an unset field keeps the network's fill rate of 1 and load delay of 0.5
    // seconds.
    if (spec.fillRate) n->fillRate = *spec.fillRate;
    if (spec.loadSeconds) n->defaultScript.load.delay = *spec.loadSeconds;
    // The link goes both ways: the network gets a handle to the hub here, and the hub's slot gets
    // a handle to the network next.
    n->advhelper = hub.handle<AdsHelper>();
    slot = n->handle<davazi::sdk::AdsBase>();
    return *n;
}

SdkScene buildSdkScene(const SdkSceneOptions& o) {
    using namespace davazi::sdk;
    SdkScene scene;
    GameObject::Create(AdsProcessCB::kObjectName)->AddComponent<AdsProcessCB>();
    GameObject::Create(platform::MainThreadDispatcher::kObjectName)->AddComponent<platform::MainThreadDispatcher>();
    if (o.withDownloaders) {
        // Created before SDKManager, which asks them for the more-games files at its start.
        scene.imageLoader = GameObject::Create("ImageLoader")->AddComponent<ImageLoader>();
        scene.downloader = GameObject::Create("DownLoadUtil")->AddComponent<DownLoadUtil>();
    }

    // Both stay null when overlays are off, and the checks after SDKManager is added then leave
    // its canvas fields untouched.
    GameObject* loading = nullptr;
    GameObject* updateCanvas = nullptr;
    if (o.overlays) {
        // The SDK's overlay canvases: the splash bar and the launch-ad wait
        // overlay, and the update popup above them.
        registerSdkPrefabs();
        // The screen and popup managers, loaded on their first use.
        GamePlugins::registerScreenPrefabs();
        GamePlugins::registerPopupPrefabs();
        loading = &platform::ui::createCanvas("CanvasLoading", 30)->gameObject();
        auto* waitOverlay = platform::ui::createObject("PopupShowFirstAds", loading);
        platform::ui::createObject("bg", waitOverlay);
        platform::ui::createObject("spinner", waitOverlay);
        waitOverlay->SetActive(false);
        // A static field, so it can be set before any SDKManager exists, and it is set even when
        // withSDKManager is off.
        SDKManager::PopupShowFirstAds = waitOverlay->handle();
        updateCanvas = &platform::ui::createCanvas("CanvasUpdate", 40)->gameObject();
    }

    if (o.withSDKManager) {
        GameObject* obj = GameObject::Create("SDKManager");
        if (o.beforeSDKManager) o.beforeSDKManager(*obj);
        scene.sdk = obj->AddComponent<SDKManager>();
        // This hook runs before the two canvas fields are filled in, so it can't rely on them.
        if (o.afterSDKManager) o.afterSDKManager(*obj);
        if (loading) scene.sdk->CanvasLoading = loading->handle();
        if (updateCanvas) scene.sdk->canvasUpdate = updateCanvas->handle();
    }
    if (o.withFIRhelper) GameObject::Create("FIRhelper")->AddComponent<FIRhelper>();
    if (o.withAttribution) {
        GameObject::Create("AppsFlyerHelperScript")->AddComponent<AppsFlyerHelperScript>();
        GameObject::Create("AnalyticCommonParam")->AddComponent<AnalyticCommonParam>();
        GameObject::Create("AdjustHelper")->AddComponent<AdjustHelper>();
    }
    if (o.withGameHelper) scene.gameHelper = GameObject::Create("GameHelper")->AddComponent<GameHelper>();

    // The ads hub with its adapters as child objects (created after the hub).
    scene.hub = GameObject::Create("AdsHelper")->AddComponent<AdsHelper>();
    // When this is off, the hub's own defaults stand; the flags are not forced to false.
    if (o.hubLoadsAtStartAndClose) {
        scene.hub->isFullLoadStart = true;
        scene.hub->isGiftLoadStart = true;
        scene.hub->isFullLoadWhenClose = true;
        scene.hub->isGiftLoadWhenClose = true;
    }
    if (o.realAdapters) {
        // In the hub's slot order (0, 10, then 3, 6, 11, 8, 9, 12); the plugin
        // bridges the AdMob adapters command come right after the hub.
        addAdmobAdapters(*scene.hub);
        MaxAdaptersSetup max;
        max.sdkKey = kSimulatedMaxSdkKey;
        max.max = {.present = true, .bannerId = "a1b2c3d4e5f60001", .fullId = "a1b2c3d4e5f60002", .giftId = "a1b2c3d4e5f60003"};
        max.maxLow = {.present = true, .bannerId = "a1b2c3d4e5f60011", .fullId = "a1b2c3d4e5f60012", .giftId = "a1b2c3d4e5f60013"};
        addMaxAndAbsentAdapters(*scene.hub, max);
        addAdmobBridges();
    } else {
        // Only this branch fills scene.networks, so the map stays empty with real adapters. If two
        // specs share an id, the later one takes both the slot and the map entry.
        for (const auto& spec : o.networks) scene.networks[spec.id] = &addScriptedNetwork(*scene.hub, spec);
    }

    if (o.withBridges) {
        GameObject::Create("GameAdsHelperBridge")->AddComponent<GameAdsHelperBridge>();
        GameObject::Create("ApiManager")->AddComponent<Myapi::ApiManager>();
    }
    if (o.withBillboards) {
        const auto templates = davazi::sdk::loadBillboardTemplates();
        const auto built = davazi::sdk::buildBillboardHub(templates);
        scene.billboards = built.hub;
        scene.gadsme = built.gadsme;
        scene.testBillboards = built.test;
        // Needs the hub built just above, so withNetworkBillboards has no effect unless
        // withBillboards is set too.
        if (o.withNetworkBillboards) davazi::sdk::addNetworkAdapters(built, templates);
    }
    if (o.withAudioAds) {
        // The scheduler registers each adapter by the type the scene gives it.
        GameObject* obj = GameObject::Create("AdAudioHelper");
        auto* odeeo = GameObject::Create("OdeeoAd", obj)->AddComponent<OdeeoAd>();
        odeeo->typeAdAudio = AdAudioType::Odeeo;
        auto* audiomob = GameObject::Create("AudiomobAd", obj)->AddComponent<AudiomobAd>();
        audiomob->typeAdAudio = AdAudioType::Audiomob;
        // Added to the parent object only after both child adapters exist and have their types,
        // because the scheduler registers them by type.
        scene.audioAds = obj->AddComponent<AdAudioHelper>();
        scene.audioAds->listAdRes = {odeeo->handle<BaseAdAudio>(), audiomob->handle<BaseAdAudio>()};
    }
    if (o.withPurchases) {
        scene.inapp = GameObject::Create("InappHelper")->AddComponent<InappHelper>();
        scene.subs = GameObject::Create("HandleSub")->AddComponent<HandleSub>();
        // Both components must exist before this link is made, which is why the tracker is created
        // first.
        scene.inapp->_handleSub = scene.subs->handle<HandleSub>();
    }
    return scene;
}

}  // namespace app::standins
