#pragma once
// The bridge of the maker's Yandex ad plugin, idle in this system: its commands do
// nothing and it builds no proxy; the callback path through AdsMyYandexAndroid is complete.
#include <memory>

#include "ads/bindings/NetworkPluginBridge.h"
#include "ads/bindings/AdsMyYandexIF.h"

namespace davazi::sdk {

class AdsMyYandexBridge : public NetworkPluginBridge<AdsMyYandexBridge> {
public:
    static constexpr const char* kObjectName = "AdsMyYandexBridge";
    static constexpr const char* kProxyName = "AdsMyYandexAndroid";

    // Registers and renames (see NetworkPluginBridge). Defined out of line, so that
    // every program using the bridge links its process reset.
    void Awake() override;

    // A command target; nothing in this system sets it, and no command consults it.
    std::shared_ptr<AdsMyYandexIF> adsMyYandexIF;
};

}  // namespace davazi::sdk
