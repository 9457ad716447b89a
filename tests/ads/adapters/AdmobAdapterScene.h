#pragma once
// A hub scene with the two AdMob plugin adapters and their bridges over the
// simulated AdMob plugin, and helpers to read what the plugin was told.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/adapters/AdmobAdapters.h"
#include "ads/bindings/admob/AdsAdmobMyBridge.h"
#include "ads/orchestration/AdIdsConfig.h"
#include "host/Host.h"
#include "host/sim/AdPluginsSim.h"
#include "platform/PlayerPrefs.h"
#include "support/AdsHubScene.h"
#include "support/Fixture.h"

namespace admobtest {

using davazi::sdk::AD_State;
using host::sim::AdPlugins;
using host::sim::AdPluginSim;
using host::sim::PluginScript;

class AdmobAdapterTest : public EngineTest {
protected:
    testsupport::AdsHubScene scene;
    davazi::sdk::AdsAdmobMy* admob = nullptr;
    davazi::sdk::AdsAdmobMyLow* low = nullptr;

    // Placement lines and settings go into the store before this (the hub reads them at creation).
    void build(bool withLow = true) {
        scene.build({});
        auto adapters = davazi::sdk::addAdmobAdapters(*scene.hub, withLow);
        admob = adapters.admobMy;
        low = adapters.admobMyLow;
        davazi::sdk::addAdmobBridges(withLow);
    }
    void start(const PluginScript& script = fastScript()) {
        AdPlugins::setDefaultScript(host::sim::kAdmobPluginClass, script);
        scene.start();
    }
    // Loads in 500 ms, shows report 100 ms apart.
    static PluginScript fastScript() { return PluginScript{}; }

    // The plugin object of the main bridge (0) or of the second one (1).
    static std::shared_ptr<AdPluginSim> plugin(std::size_t i = 0) {
        auto all = AdPlugins::objects(host::sim::kAdmobPluginClass);
        return i < all.size() ? all[i] : nullptr;
    }
    static void script(const std::function<void(PluginScript&)>& edit, std::size_t i = 0) {
        auto p = plugin(i);
        PluginScript s = p->script();
        edit(s);
        p->setScript(s);
    }
    // The text argument `arg` of every command `method`, in order.
    static std::vector<std::string> sent(const std::string& method, std::size_t arg = 1, std::size_t i = 0) {
        std::vector<std::string> out;
        for (const auto& c : plugin(i)->commandsTo(method))
            if (arg < c.args.size())
                if (const auto* s = std::get_if<std::string>(&c.args[arg])) out.push_back(*s);
        return out;
    }
    // Makes the plugin call its listener now, as it does on its own thread.
    static void report(const std::string& method, platform::java::Args args, std::size_t i = 0) {
        plugin(i)->callListenerLater(0, method, std::move(args));
    }
};

}  // namespace admobtest
