/*
 * Gives network adapter tests one ready scene and a few ways to read its effects. A test adjusts
 * the flags and options first, then calls build(), which creates the facade, the camera and the
 * hub, adds the adapters to that hub and runs one frame. Changes to the flags or options after
 * that have no effect on the scene. The static helpers read the simulated Java and analytics logs
 * and an adapter's pools, so results are judged from outside the adapters.
 */
#pragma once
// The billboard hub with the Adverty, Bidstack, Google immersive and house
// adapters (no Gadsme, no test adapter), a main camera and, unless asked
// otherwise, the platform facade GameHelper.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "ads/in_world/AdCanvasHelper.h"
#include "ads/in_world/AdMyHelper.h"
#include "ads/in_world/AdvertyHelper.h"
#include "ads/in_world/BidstackHelper.h"
#include "ads/in_world/BillboardTemplates.h"
#include "ads/in_world/GoogleHelper.h"
#include "ads/in_world/NetworkBillboards.h"
#include "foundation/GameHelper.h"
#include "host/Host.h"
#include "host/sim/FirebaseSim.h"
#include "host/sim/JavaSim.h"
#include "platform/Camera.h"
#include "platform/PlayerPrefs.h"
#include "support/Fixture.h"

namespace testsupport {

// Passed to the adapters through the default options below. Tests can compare against this
// constant instead of repeating the text.
inline constexpr const char* kAdvertyTestKey = "adverty-test-key-7c21";

class NetworkBillboardTest : public EngineTest {
protected:
    davazi::sdk::BillboardHub scene;
    davazi::sdk::NetworkAdapters nets;
    platform::Camera* cam = nullptr;
    davazi::sdk::GameHelper* gameHelper = nullptr;
    bool withGameHelper = true;
    // When false, the hub's mainCam is left unset, although a camera tagged MainCamera still
    // exists in the scene.
    bool hubCamera = true;
    // The lambda runs once per fixture object, so every test begins with one billboard size and
    // the test key and can change its own copy before build().
    davazi::sdk::NetworkAdapterOptions options = [] {
        davazi::sdk::NetworkAdapterOptions o;
        o.sizes = {davazi::sdk::AdCanvasSize::Size6x5};
        o.advertyApiKey = kAdvertyTestKey;
        return o;
    }();

    void build(const std::function<void()>& beforeFirstFrame = {}) {
        if (withGameHelper)
            gameHelper = platform::GameObject::Create("GameHelper")->AddComponent<davazi::sdk::GameHelper>();
        platform::GameObject* camObj = platform::GameObject::Create("Main Camera");
        camObj->tag = "MainCamera";
        cam = camObj->AddComponent<platform::Camera>();
        davazi::sdk::BillboardHubOptions o;
        o.withGadsme = false;
        o.withTest = false;
        // One set of templates serves both the hub and the adapters, so their billboards come from
        // the same specs.
        const auto templates = davazi::sdk::loadBillboardTemplates();
        scene = davazi::sdk::buildBillboardHub(templates, o);
        if (hubCamera) scene.hub->mainCam = cam->handle<platform::Camera>();
        nets = davazi::sdk::addNetworkAdapters(scene, templates, options);
        // Runs once the adapters are attached but before any frame, for set-up that the first
        // frame must already see.
        if (beforeFirstFrame) beforeFirstFrame();
        host::Engine::step();
    }

    // The arguments of the Java calls that set the app-open permission.
    static std::vector<bool> allowCalls() {
        std::vector<bool> out;
        for (const auto& c : host::sim::Java::callsTo("setAllowShowOpen"))
            if (!c.args.empty())
                if (auto* b = std::get_if<bool>(&c.args.back())) out.push_back(*b);
        return out;
    }
    static int eventsNamed(const std::string& name) {
        int n = 0;
        for (const auto& e : host::sim::CustomAnalyticsLog::names())
            if (e == name) ++n;
        return n;
    }
    // Free and in-use billboards of one adapter's Size6x5 pool.
    static std::pair<std::size_t, std::size_t> poolOf(const davazi::sdk::PooledAdCanvas& a) {
        // A size with no entry in the map counts as 0. Using find keeps the lookup from adding an
        // entry, which a const map would not allow anyway.
        auto count = [](const auto& m) -> std::size_t {
            auto it = m.find(davazi::sdk::AdCanvasSize::Size6x5);
            return it == m.end() ? 0 : it->second.listAds.size();
        };
        return {count(a.listAdsFree), count(a.listAdsUse)};
    }
};

}  // namespace testsupport
