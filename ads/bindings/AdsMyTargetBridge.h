#pragma once
// The bridge of the maker's myTarget ad plugin, idle in this system: its commands do
// nothing and it builds no proxy; the callback path through AdsMyTargetAndroid is complete.
#include <memory>

#include "ads/bindings/NetworkPluginBridge.h"
#include "ads/bindings/AdsMyTargetIF.h"

namespace davazi::sdk {

class AdsMyTargetBridge : public NetworkPluginBridge<AdsMyTargetBridge> {
public:
    static constexpr const char* kObjectName = "AdsMyTargetBridge";
    static constexpr const char* kProxyName = "AdsMyTargetAndroid";

    // Registers and renames (see NetworkPluginBridge). Defined out of line, so that
    // every program using the bridge links its process reset.
    void Awake() override;

    // A command target; nothing in this system sets it, and no command consults it.
    std::shared_ptr<AdsMyTargetIF> adsMyTargetIF;
};

}  // namespace davazi::sdk
