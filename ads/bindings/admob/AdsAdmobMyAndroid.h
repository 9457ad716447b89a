#pragma once
// The main AdMob plugin proxy: the listener of the first Java plugin object,
// dispatching the ad-format codes 0 to 7 to AdsAdmobMyBridge.
#include <memory>
#include <string>

#include "ads/bindings/admob/AdmobPluginProxy.h"
#include "ads/bindings/admob/AdsAdmobMyBridge.h"

namespace davazi::plugin::Android {

class AdsAdmobMyAndroid final : public AdmobPluginProxy<sdk::AdsAdmobMyBridge> {
    struct Key {
        explicit Key() = default;
    };

public:
    // Makes the proxy and its Java plugin object, created with the engine's current
    // activity and this proxy as its listener. A Java failure is raised (after the
    // local handles were released).
    static std::shared_ptr<AdsAdmobMyAndroid> Create();
    explicit AdsAdmobMyAndroid(Key) {}
    // The plugin's test devices (no caller in the system but the bridge's command).
    void setTestDevices(const std::string& testDevices) { adsAdmobMy.Call("setTestDevices", testDevices); }
};

}  // namespace davazi::plugin::Android
