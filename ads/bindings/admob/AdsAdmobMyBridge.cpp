/*
 * Connects the bridge to its Java proxy in both directions. Commands go out through the proxy that
 * createPlugin makes; callbacks come in on plugin threads, pick a member function from the table,
 * and the app-open handlers pass them to queueRaise with a static event. Those events belong to
 * the class, not to one bridge object, so their subscribers stay until resetStatics clears them.
 */
#include "ads/bindings/admob/AdsAdmobMyBridge.h"

#include <fmt/format.h>

#include "ads/bindings/admob/AdsAdmobMyAndroid.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/ProcessState.h"

namespace davazi::sdk {

using Dispatch = plugin::Android::AdmobDispatch<AdsAdmobMyBridge>;
using B = AdsAdmobMyBridge;

// The position in a row is the ad-format code, so the order of the cells must not change: code 5
// in onRewarded reaches onGiftReward, while code 0 in onShowFail finds null and is dropped. The
// table is built once, on the first call, and is const afterwards, so plugin threads can read it
// without a lock.
const Dispatch& AdsAdmobMyBridge::listenerTable() {
    // Columns: banner, collapsible banner, rectangle banner, native full-screen,
    // interstitial, rewarded, native collapsible, app-open (codes 0 to 7).
    static const Dispatch table{
        .onLoaded = {&B::onBannerLoaded, &B::onBannerClLoaded, &B::onBannerRectLoaded, &B::onNtFullLoaded,
                     &B::onFullLoaded, &B::onGiftLoaded, &B::onNtClLoaded, &B::onOpenLoaded},
        .onLoadFail = {&B::onBannerLoadFail, &B::onBannerClLoadFail, &B::onBannerRectLoadFail, &B::onNtFullLoadFail,
                       &B::onFullLoadFail, &B::onGiftLoadFail, &B::onNtClLoadFail, &B::onOpenLoadFail},
        .onShowFail = {nullptr, nullptr, nullptr, &B::onNtFullFailedToShow, &B::onFullFailedToShow,
                       &B::onGiftFailedToShow, &B::onNtClFailedToShow, &B::onOpenFailedToShow},
        .onShowed = {&B::onBannerOpen, &B::onBannerClOpen, &B::onBannerRectOpen, &B::onNtFullShowed, &B::onFullShowed,
                     &B::onGiftShowed, &B::onNtClShowed, &B::onOpenShowed},
        .onImpresstion = {&B::onBannerImpression, &B::onBannerClImpression, &B::onBannerRectImpression,
                          &B::onNtFullImpresstion, &B::onFullImpresstion, &B::onGiftImpresstion, &B::onNtClImpresstion,
                          &B::onOpenImpresstion},
        .onClick = {&B::onBannerClick, &B::onBannerClClick, &B::onBannerRectClick, &B::onNtFullClick, &B::onFullClick,
                    &B::onGiftClick, &B::onNtClClick, &B::onOpenClick},
        .onDismissed = {&B::onBannerClose, &B::onBannerClClose, &B::onBannerRectClose, &B::onNtFullDismissed,
                        &B::onFullDismissed, &B::onGiftDismissed, &B::onNtClDismissed, &B::onOpenDismissed},
        .onRewarded = {nullptr, nullptr, nullptr, nullptr, nullptr, &B::onGiftReward, nullptr, nullptr},
        .onPaidEvent = {&B::onBannerPaid, &B::onBannerClPaid, &B::onBannerRectPaid, &B::onNtFullPaid, &B::onFullPaid,
                        &B::onGiftPaid, &B::onNtClPaid, &B::onOpenPaid},
    };
    return table;
}

std::shared_ptr<AdsAdmobMyIF> AdsAdmobMyBridge::createPlugin() {
    // Both pointers share one proxy. If Create throws, android_ keeps its earlier value.
    android_ = plugin::Android::AdsAdmobMyAndroid::Create();
    return android_;
}

void AdsAdmobMyBridge::setTestDevices(const std::string& testDevices) {
    // Until createPlugin has succeeded there is no proxy, and the call does nothing.
    if (android_) android_->setTestDevices(testDevices);
}

bool AdsAdmobMyBridge::showNativeFull(const std::string& placement) {
    int time = platform::PlayerPrefs::GetInt(kKeyTimeCloseNtFull, kDefaultTimeCloseNtFull);
    // A stored 45 is sent as 30 and -3 as 0, while 0 and 30 pass unchanged. The stored value is
    // not corrected, so the warning comes back at each show.
    if (time < kMinTimeCloseNtFull || time > kMaxTimeCloseNtFull) {
        const int kept = time < kMinTimeCloseNtFull ? kMinTimeCloseNtFull : kMaxTimeCloseNtFull;
        platform::Debug::LogWarning(fmt::format("mysdk: {}={} is outside {} to {} seconds; {} is used",
                                                kKeyTimeCloseNtFull, time, kMinTimeCloseNtFull, kMaxTimeCloseNtFull,
                                                kept));
        time = kept;
    }
    return plugin().showNativeFull(placement, time);
}

void AdsAdmobMyBridge::resetStatics() {
    resetShared();
    // A new app-open event needs its own clear here, or its subscribers would outlive the reset.
    onOpenAdLoaded.clear();
    onOpenAdLoadFail.clear();
    onOpenAdFailedToShow.clear();
    onOpenAdShowed.clear();
    onOpenAdClick.clear();
    onOpenAdImpresstion.clear();
    onOpenAdDismissed.clear();
    onOpenAdPaid.clear();
}

TANDREL_PROCESS_RESET(resetAdsAdmobMyBridge) { AdsAdmobMyBridge::resetStatics(); }

}  // namespace davazi::sdk
