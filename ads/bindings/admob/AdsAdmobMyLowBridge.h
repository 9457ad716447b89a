#pragma once
// The second AdMob plugin instance's bridge (network id 10): the shared AdMob
// bridge (AdmobBridgeCore) over a second, independent plugin object. It knows the
// ad-format codes 0 to 5 only (its proxy drops 6 and 7; the native-collapsible
// handlers exist and raise their events when called directly), has no app-open
// ad and no setTestDevices, and sends the caller's close-button delay.
#include <memory>
#include <string>

#include "ads/bindings/admob/AdmobBridgeCore.h"

namespace davazi::plugin::Android {
template <typename Bridge>
struct AdmobDispatch;
}  // namespace davazi::plugin::Android

namespace davazi::sdk {

class AdsAdmobMyLowBridge : public AdmobBridgeCore<AdsAdmobMyLowBridge> {
public:
    static constexpr const char* kObjectName = "AdsAdmobMyLowBridge";
    static constexpr const char* kProxyName = "AdsAdmobMyLowAndroid";

    // The proxy's dispatch by ad-format code (0 to 5; 6 and 7 have no cells).
    static const plugin::Android::AdmobDispatch<AdsAdmobMyLowBridge>& listenerTable();

    // Sends `timeShowBtClose` unchanged.
    bool showNativeFull(const std::string& placement, int timeShowBtClose) {
        return plugin().showNativeFull(placement, timeShowBtClose);
    }

    // A fresh process: no bridge, no subscriber.
    static void resetStatics() { resetShared(); }

private:
    friend class AdmobBridgeCore<AdsAdmobMyLowBridge>;
    std::shared_ptr<AdsAdmobMyIF> createPlugin();
};

}  // namespace davazi::sdk
