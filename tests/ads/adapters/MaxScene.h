#pragma once
// A scene with the SDK's start-up components, the ads hub and the MAX
// instances (ids 6 and 11) plus the absent networks, over the simulated MAX SDK.
// Instance 6 requests "bn-six", "full-six", "gift-six"; instance 11 "bn-eleven",
// "full-eleven", "gift-eleven". The
// hub does not preload at its start, so what a test asks is all that loads.
#include <string>

#include "ads/adapters/AdsMax.h"
#include "ads/adapters/MaxAdapterScene.h"
#include "app/standins/SdkScene.h"
#include "host/Host.h"
#include "host/sim/MaxSdkSim.h"
#include "support/AdsHubScene.h"

namespace testsupport {

inline constexpr const char* kTestSdkKey = "test-sdk-key-3f9a";

struct MaxScene {
    davazi::sdk::AdsHelper* hub = nullptr;
    davazi::sdk::AdsMax* max = nullptr;
    davazi::sdk::AdsMax* maxLow = nullptr;

    static davazi::sdk::MaxAdaptersSetup defaultSetup() {
        davazi::sdk::MaxAdaptersSetup s;
        s.sdkKey = kTestSdkKey;
        s.max = {true, "bn-six", "full-six", "gift-six"};
        s.maxLow = {true, "bn-eleven", "full-eleven", "gift-eleven"};
        return s;
    }

    // Builds the scene and runs the first frame (creation and start).
    bool withSDKManager = true;

    void build(const davazi::sdk::MaxAdaptersSetup& setup = defaultSetup()) {
        app::standins::SdkSceneOptions o;
        o.withSDKManager = withSDKManager;
        o.networks = {};
        o.hubLoadsAtStartAndClose = false;
        auto scene = app::standins::buildSdkScene(o);
        hub = scene.hub;
        auto adapters = davazi::sdk::addMaxAndAbsentAdapters(*hub, setup);
        max = adapters.max;
        maxLow = adapters.maxLow;
        host::Engine::step();
    }
    // Builds and runs until the SDK reported itself initialised and the start-up
    // preloads it asks the hub for ended; then no placement holds an ad and the
    // SDK's record is empty.
    void buildInitialised(const davazi::sdk::MaxAdaptersSetup& setup = defaultSetup()) {
        build(setup);
        host::Engine::runFor(1.5);
        for (auto* a : {max, maxLow}) {
            if (!a) continue;
            for (auto* dic : {&a->dicPLFull, &a->dicPLGift})
                for (auto& [name, rec] : *dic) rec->isloaded = false;
        }
        host::sim::MaxSdkSim::clearCommands();
    }
};

}  // namespace testsupport
