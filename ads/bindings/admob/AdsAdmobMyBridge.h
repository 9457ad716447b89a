#pragma once
// The scene component through which the adapters use the maker's AdMob plugin
// (network id 0): the shared AdMob bridge (AdmobBridgeCore) plus the app-open ad
// (its commands, events and handlers), setTestDevices, and the close-button
// delay of the native full-screen ad taken from "cf_time_close_ntfull".
#include <memory>
#include <string>

#include "ads/bindings/admob/AdmobBridgeCore.h"

namespace davazi::plugin::Android {
class AdsAdmobMyAndroid;
template <typename Bridge>
struct AdmobDispatch;
}  // namespace davazi::plugin::Android

namespace davazi::sdk {

class AdsAdmobMyBridge : public AdmobBridgeCore<AdsAdmobMyBridge> {
public:
    static constexpr const char* kObjectName = "AdsAdmobMyBridge";
    static constexpr const char* kProxyName = "AdsAdmobMyAndroid";
    // The store key of the native full-screen ad's close-button delay (seconds).
    static constexpr const char* kKeyTimeCloseNtFull = "cf_time_close_ntfull";
    static constexpr int kDefaultTimeCloseNtFull = 5;
    // The delay is kept within these bounds, so that the ad can always be closed.
    static constexpr int kMinTimeCloseNtFull = 0;
    static constexpr int kMaxTimeCloseNtFull = 30;

    // The proxy's dispatch by ad-format code (0 to 7).
    static const plugin::Android::AdmobDispatch<AdsAdmobMyBridge>& listenerTable();

    // ---- App-open ad (code 7) events ----
    // Open (code 7)
    inline static AdEvent onOpenAdLoaded;
    inline static AdFailEvent onOpenAdLoadFail;
    inline static AdFailEvent onOpenAdFailedToShow;
    inline static AdEvent onOpenAdShowed;
    inline static AdEvent onOpenAdClick;
    inline static AdEvent onOpenAdImpresstion;
    inline static AdEvent onOpenAdDismissed;
    inline static AdPaidEvent onOpenAdPaid;

    // ---- Commands of this bridge only (main thread) ----
    void setTestDevices(const std::string& testDevices);
    void loadOpenAd(const std::string& placement, const std::string& adsId) { plugin().loadOpenAd(placement, adsId); }
    bool showOpenAd(const std::string& placement) { return plugin().showOpenAd(placement); }
    // Sends the stored close-button delay (default 5, kept within 0 to 30).
    bool showNativeFull(const std::string& placement);

    // ---- App-open ad handlers (the plugin's threads) ----
    // Open (code 7)
    void onOpenLoaded(const std::string& placement, const std::string& adsId) {
        queueRaise(onOpenAdLoaded, placement, adsId);
    }
    void onOpenLoadFail(const std::string& placement, const std::string& adsId, const std::string& err) {
        queueRaise(onOpenAdLoadFail, placement, adsId, err);
    }
    void onOpenFailedToShow(const std::string& placement, const std::string& adsId, const std::string& err) {
        queueRaise(onOpenAdFailedToShow, placement, adsId, err);
    }
    void onOpenShowed(const std::string& placement, const std::string& adsId) {
        queueRaise(onOpenAdShowed, placement, adsId);
    }
    void onOpenClick(const std::string& placement, const std::string& adsId) {
        queueRaise(onOpenAdClick, placement, adsId);
    }
    void onOpenImpresstion(const std::string& placement, const std::string& adsId) {
        queueRaise(onOpenAdImpresstion, placement, adsId);
    }
    void onOpenDismissed(const std::string& placement, const std::string& adsId) {
        queueRaise(onOpenAdDismissed, placement, adsId);
    }
    void onOpenPaid(const std::string& placement, const std::string& adsId, std::int32_t precisionType,
                    const std::string& currencyCode, std::int64_t valueMicros) {
        queueRaise(onOpenAdPaid, placement, adsId, precisionType, currencyCode, valueMicros);
    }

    // A fresh process: no bridge, no subscriber.
    static void resetStatics();

private:
    friend class AdmobBridgeCore<AdsAdmobMyBridge>;
    std::shared_ptr<AdsAdmobMyIF> createPlugin();
    // The proxy itself, for setTestDevices (the command interface has no such operation).
    std::shared_ptr<plugin::Android::AdsAdmobMyAndroid> android_;
};

}  // namespace davazi::sdk
