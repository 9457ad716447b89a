#pragma once
// The proxy of the maker's myTarget ad plugin: the commands as Java calls on one
// plugin object, and the plugin's listener "davazi.plugin.myads.mytarget.IFAdsMyTarget".
#include <memory>

#include "ads/bindings/NetworkPluginProxy.h"
#include "ads/bindings/AdsMyTargetBridge.h"
#include "ads/bindings/AdsMyTargetIF.h"

namespace davazi::plugin::Android {

class AdsMyTargetAndroid final : public NetworkPluginProxy<sdk::AdsMyTargetBridge, sdk::AdsMyTargetIF> {
    struct Key {
        explicit Key() = default;
    };

public:
    static constexpr const char* AdsMyTargetName = "davazi.plugin.myads.mytarget.AdsMyTarget";
    static constexpr const char* IFAdsMyTargetName = "davazi.plugin.myads.mytarget.IFAdsMyTarget";

    // Makes the proxy and its Java plugin object (a Java failure is raised, after
    // the local handles were released). Sends no command.
    static std::shared_ptr<AdsMyTargetAndroid> Create();
    explicit AdsMyTargetAndroid(Key) : NetworkPluginProxy(AdsMyTargetName, IFAdsMyTargetName) {}

    // The plugin's Java object.
    platform::java::JavaObject& adsMyTarget() { return plugin_; }
};

}  // namespace davazi::plugin::Android
