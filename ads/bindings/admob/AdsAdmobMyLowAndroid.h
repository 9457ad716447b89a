#pragma once
// The second AdMob plugin proxy: the listener of a second Java plugin object of
// the same class, dispatching the ad-format codes 0 to 5 to AdsAdmobMyLowBridge
// (6, 7 and any other code are dropped).
#include <memory>
#include <string>

#include "ads/bindings/admob/AdmobPluginProxy.h"
#include "ads/bindings/admob/AdsAdmobMyLowBridge.h"

namespace davazi::plugin::Android {

class AdsAdmobMyLowAndroid final : public AdmobPluginProxy<sdk::AdsAdmobMyLowBridge> {
    struct Key {
        explicit Key() = default;
    };

public:
    // Makes the proxy and its Java plugin object, created with the engine's current
    // activity and this proxy as its listener. A Java failure is raised (after the
    // local handles were released).
    static std::shared_ptr<AdsAdmobMyLowAndroid> Create();
    explicit AdsAdmobMyLowAndroid(Key) {}
};

}  // namespace davazi::plugin::Android
