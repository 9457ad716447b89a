#pragma once
// The proxy of the maker's Yandex ad plugin: the commands as Java calls on one
// plugin object, and the plugin's listener "davazi.plugin.myads.myyandex.IFAdsMyYandex".
#include <memory>

#include "ads/bindings/NetworkPluginProxy.h"
#include "ads/bindings/AdsMyYandexBridge.h"
#include "ads/bindings/AdsMyYandexIF.h"

namespace davazi::plugin::Android {

class AdsMyYandexAndroid final : public NetworkPluginProxy<sdk::AdsMyYandexBridge, sdk::AdsMyYandexIF> {
    struct Key {
        explicit Key() = default;
    };

public:
    static constexpr const char* AdsMyYandexName = "davazi.plugin.myads.myyandex.AdsMyYandex";
    static constexpr const char* IFAdsMyYandexName = "davazi.plugin.myads.myyandex.IFAdsMyYandex";

    // Makes the proxy and its Java plugin object (a Java failure is raised, after
    // the local handles were released). Sends no command.
    static std::shared_ptr<AdsMyYandexAndroid> Create();
    explicit AdsMyYandexAndroid(Key) : NetworkPluginProxy(AdsMyYandexName, IFAdsMyYandexName) {}

    // The plugin's Java object.
    platform::java::JavaObject& adsMyYandex() { return plugin_; }
};

}  // namespace davazi::plugin::Android
