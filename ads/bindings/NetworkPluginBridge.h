#pragma once
// What the myTarget and Yandex bridges share: a scene component held as a
// singleton (the first one created registers itself and renames its object),
// twelve commands that do nothing in this system (the two shows answer false),
// 22 static events, and for each event a receiver that the plugin proxy calls on
// the plugin's threads and a message receiver for the plugin's iOS side.
//
// Every receiver hands its callback to the main thread (queueRaise): with
// subscribers at that moment the event is raised at the next run of
// AdsProcessCB with the captured arguments; without, it is dropped. Message
// receivers run on the main thread and still go through the queue. The three
// paid message receivers do nothing. Events are static and may be subscribed and
// unsubscribed from any thread.
#include <cstdint>
#include <memory>
#include <string>

#include "ads/bindings/BridgeInstance.h"
#include "ads/bindings/PluginEvents.h"
#include "platform/Scene.h"

namespace davazi::sdk {

template <typename Derived>
class NetworkPluginBridge : public platform::Component {
public:
    // The registered bridge while its scene object lives, else nullptr. Main thread.
    static Derived* Instance() { return instance_.get(); }
    // The registered bridge, held for the caller (the proxy's listener threads).
    static std::shared_ptr<Derived> liveFromAnyThread() { return instance_.lockFromAnyThread(); }

    // ---- Events ----
    inline static PluginEvent onBNLoaded;
    inline static PluginFailEvent onBNLoadFail;
    inline static PluginEvent onBNClose;
    inline static PluginEvent onBNOpen;
    inline static PluginEvent onBNClick;
    inline static PluginEvent onBNImpression;
    inline static PluginPaidEvent onBNPaid;
    inline static PluginEvent onInterstitialLoaded;
    inline static PluginFailEvent onInterstitialLoadFail;
    inline static PluginFailEvent onInterstitialFailedToShow;
    inline static PluginEvent onInterstitialShowed;
    inline static PluginEvent onInterstitialDismissed;
    inline static PluginEvent onInterstitialImpresstion;
    inline static PluginPaidEvent onInterstitialPaid;
    inline static PluginEvent onRewardLoaded;
    inline static PluginFailEvent onRewardLoadFail;
    inline static PluginFailEvent onRewardFailedToShow;
    inline static PluginEvent onRewardShowed;
    inline static PluginEvent onRewardDismissed;
    inline static PluginEvent onRewardImpresstion;
    inline static PluginEvent onRewardReward;
    inline static PluginPaidEvent onRewardPaid;

    // ---- Commands: idle in this system ----
    void Initialize() {}
    void addTestDevice(const std::string& /*deviceId*/) {}
    void setTestMode(bool /*isTestMode*/) {}
    void setBannerPos(int /*pos*/, int /*width*/, float /*dxCenter*/) {}
    void showBanner(const std::string& /*adsId*/, int /*pos*/, int /*width*/, int /*orien*/, bool /*iPad*/,
                    float /*dxCenter*/) {}
    void hideBanner() {}
    void clearCurrFull() {}
    void loadFull(const std::string& /*adsId*/) {}
    bool showFull() { return false; }
    void clearCurrGift() {}
    void loadGift(const std::string& /*adsId*/) {}
    bool showGift() { return false; }

    // ---- Receivers (the plugin's threads) ----
    void onBannerLoaded() { queueRaise(onBNLoaded); }
    void onBannerLoadFail(const std::string& err) { queueRaise(onBNLoadFail, err); }
    void onBannerClose() { queueRaise(onBNClose); }
    void onBannerOpen() { queueRaise(onBNOpen); }
    void onBannerClick() { queueRaise(onBNClick); }
    void onBannerImpression() { queueRaise(onBNImpression); }
    void onBannerPaid(std::int32_t precisionType, const std::string& currencyCode, std::int64_t valueMicros) {
        queueRaise(onBNPaid, precisionType, currencyCode, valueMicros);
    }
    void onFullLoaded() { queueRaise(onInterstitialLoaded); }
    void onFullLoadFail(const std::string& err) { queueRaise(onInterstitialLoadFail, err); }
    void onFullFailedToShow(const std::string& err) { queueRaise(onInterstitialFailedToShow, err); }
    void onFullShowed() { queueRaise(onInterstitialShowed); }
    void onFullDismissed() { queueRaise(onInterstitialDismissed); }
    void onFullImpresstion() { queueRaise(onInterstitialImpresstion); }
    void onFullPaid(std::int32_t precisionType, const std::string& currencyCode, std::int64_t valueMicros) {
        queueRaise(onInterstitialPaid, precisionType, currencyCode, valueMicros);
    }
    void onGiftLoaded() { queueRaise(onRewardLoaded); }
    void onGiftLoadFail(const std::string& err) { queueRaise(onRewardLoadFail, err); }
    void onGiftFailedToShow(const std::string& err) { queueRaise(onRewardFailedToShow, err); }
    void onGiftShowed() { queueRaise(onRewardShowed); }
    void onGiftDismissed() { queueRaise(onRewardDismissed); }
    void onGiftImpresstion() { queueRaise(onRewardImpresstion); }
    void onGiftReward() { queueRaise(onRewardReward); }
    void onGiftPaid(std::int32_t precisionType, const std::string& currencyCode, std::int64_t valueMicros) {
        queueRaise(onRewardPaid, precisionType, currencyCode, valueMicros);
    }

    // ---- Message receivers (main thread) ----
    void iOSCBBannerLoaded() { onBannerLoaded(); }
    void iOSCBBannerLoadFail(const std::string& err) { onBannerLoadFail(err); }
    void iOSCBBannerClose() { onBannerClose(); }
    void iOSCBBannerOpen() { onBannerOpen(); }
    void iOSCBBannerClick() { onBannerClick(); }
    void iOSCBBannerImpression() { onBannerImpression(); }
    void iOSCBBannerPaid(const std::string& /*param*/) {}
    void iOSCBFullLoaded() { onFullLoaded(); }
    void iOSCBonFullLoadFail(const std::string& err) { onFullLoadFail(err); }
    void iOSCBFullFailedToShow(const std::string& err) { onFullFailedToShow(err); }
    void iOSCBFullShowed() { onFullShowed(); }
    void iOSCBFullDismissed() { onFullDismissed(); }
    void iOSCBFullImpresstion() { onFullImpresstion(); }
    void iOSCBFullPaid(const std::string& /*param*/) {}
    void iOSCBGiftLoaded() { onGiftLoaded(); }
    void iOSCBGiftLoadFail(const std::string& err) { onGiftLoadFail(err); }
    void iOSCBGiftFailedToShow(const std::string& err) { onGiftFailedToShow(err); }
    void iOSCBGiftShowed() { onGiftShowed(); }
    void iOSCBGiftDismissed() { onGiftDismissed(); }
    void iOSCBGiftImpresstion() { onGiftImpresstion(); }
    void iOSCBGiftReward() { onGiftReward(); }
    void iOSCBGiftPaid(const std::string& /*param*/) {}

    void Awake() override {
        if (!instance_.tryRegister(static_cast<Derived&>(*this))) return;
        gameObject().setName(Derived::kObjectName);
        registerMessage("iOSCBBannerLoaded", [this](const std::string&) { iOSCBBannerLoaded(); });
        registerMessage("iOSCBBannerLoadFail", [this](const std::string& s) { iOSCBBannerLoadFail(s); });
        registerMessage("iOSCBBannerClose", [this](const std::string&) { iOSCBBannerClose(); });
        registerMessage("iOSCBBannerOpen", [this](const std::string&) { iOSCBBannerOpen(); });
        registerMessage("iOSCBBannerClick", [this](const std::string&) { iOSCBBannerClick(); });
        registerMessage("iOSCBBannerImpression", [this](const std::string&) { iOSCBBannerImpression(); });
        registerMessage("iOSCBBannerPaid", [this](const std::string& s) { iOSCBBannerPaid(s); });
        registerMessage("iOSCBFullLoaded", [this](const std::string&) { iOSCBFullLoaded(); });
        registerMessage("iOSCBonFullLoadFail", [this](const std::string& s) { iOSCBonFullLoadFail(s); });
        registerMessage("iOSCBFullFailedToShow", [this](const std::string& s) { iOSCBFullFailedToShow(s); });
        registerMessage("iOSCBFullShowed", [this](const std::string&) { iOSCBFullShowed(); });
        registerMessage("iOSCBFullDismissed", [this](const std::string&) { iOSCBFullDismissed(); });
        registerMessage("iOSCBFullImpresstion", [this](const std::string&) { iOSCBFullImpresstion(); });
        registerMessage("iOSCBFullPaid", [this](const std::string& s) { iOSCBFullPaid(s); });
        registerMessage("iOSCBGiftLoaded", [this](const std::string&) { iOSCBGiftLoaded(); });
        registerMessage("iOSCBGiftLoadFail", [this](const std::string& s) { iOSCBGiftLoadFail(s); });
        registerMessage("iOSCBGiftFailedToShow", [this](const std::string& s) { iOSCBGiftFailedToShow(s); });
        registerMessage("iOSCBGiftShowed", [this](const std::string&) { iOSCBGiftShowed(); });
        registerMessage("iOSCBGiftDismissed", [this](const std::string&) { iOSCBGiftDismissed(); });
        registerMessage("iOSCBGiftImpresstion", [this](const std::string&) { iOSCBGiftImpresstion(); });
        registerMessage("iOSCBGiftReward", [this](const std::string&) { iOSCBGiftReward(); });
        registerMessage("iOSCBGiftPaid", [this](const std::string& s) { iOSCBGiftPaid(s); });
    }
    void OnDestroy() override { instance_.unregister(static_cast<Derived&>(*this)); }

    // A fresh process: no bridge registered, no subscriber on any event.
    static void resetStatics() {
        instance_.reset();
        onBNLoaded.clear();
        onBNLoadFail.clear();
        onBNClose.clear();
        onBNOpen.clear();
        onBNClick.clear();
        onBNImpression.clear();
        onBNPaid.clear();
        onInterstitialLoaded.clear();
        onInterstitialLoadFail.clear();
        onInterstitialFailedToShow.clear();
        onInterstitialShowed.clear();
        onInterstitialDismissed.clear();
        onInterstitialImpresstion.clear();
        onInterstitialPaid.clear();
        onRewardLoaded.clear();
        onRewardLoadFail.clear();
        onRewardFailedToShow.clear();
        onRewardShowed.clear();
        onRewardDismissed.clear();
        onRewardImpresstion.clear();
        onRewardReward.clear();
        onRewardPaid.clear();
    }

private:
    inline static BridgeInstance<Derived> instance_;
};

}  // namespace davazi::sdk
