/*
 * Connects the second AdMob bridge to its Android proxy in both directions. Commands leave through
 * the plugin object that createPlugin supplies, and listener events come back through a table of
 * member-function pointers indexed by ad-format code. The proxy header is included here and not in
 * the bridge header, because the proxy header itself includes the bridge header.
 */
#include "ads/bindings/admob/AdsAdmobMyLowBridge.h"

#include "ads/bindings/admob/AdsAdmobMyLowAndroid.h"
#include "platform/ProcessState.h"

namespace davazi::sdk {

using Dispatch = plugin::Android::AdmobDispatch<AdsAdmobMyLowBridge>;
using B = AdsAdmobMyLowBridge;

// Built once, on the first call. A cell's position is its code, so handlers must keep the column
// order: an onShowFail with code 3 selects onNtFullFailedToShow, while code 0 finds a null cell.
// The designated initializers must also follow the declaration order of AdmobDispatch.
const Dispatch& AdsAdmobMyLowBridge::listenerTable() {
    // Columns: banner, collapsible banner, rectangle banner, native full-screen,
    // interstitial, rewarded (codes 0 to 5).
    static const Dispatch table{
        .onLoaded = {&B::onBannerLoaded, &B::onBannerClLoaded, &B::onBannerRectLoaded, &B::onNtFullLoaded,
                     &B::onFullLoaded, &B::onGiftLoaded},
        .onLoadFail = {&B::onBannerLoadFail, &B::onBannerClLoadFail, &B::onBannerRectLoadFail, &B::onNtFullLoadFail,
                       &B::onFullLoadFail, &B::onGiftLoadFail},
        .onShowFail = {nullptr, nullptr, nullptr, &B::onNtFullFailedToShow, &B::onFullFailedToShow,
                       &B::onGiftFailedToShow},
        .onShowed = {&B::onBannerOpen, &B::onBannerClOpen, &B::onBannerRectOpen, &B::onNtFullShowed, &B::onFullShowed,
                     &B::onGiftShowed},
        .onImpresstion = {&B::onBannerImpression, &B::onBannerClImpression, &B::onBannerRectImpression,
                          &B::onNtFullImpresstion, &B::onFullImpresstion, &B::onGiftImpresstion},
        .onClick = {&B::onBannerClick, &B::onBannerClClick, &B::onBannerRectClick, &B::onNtFullClick, &B::onFullClick,
                    &B::onGiftClick},
        .onDismissed = {&B::onBannerClose, &B::onBannerClClose, &B::onBannerRectClose, &B::onNtFullDismissed,
                        &B::onFullDismissed, &B::onGiftDismissed},
        .onRewarded = {nullptr, nullptr, nullptr, nullptr, nullptr, &B::onGiftReward},
        .onPaidEvent = {&B::onBannerPaid, &B::onBannerClPaid, &B::onBannerRectPaid, &B::onNtFullPaid, &B::onFullPaid,
                        &B::onGiftPaid},
    };
    return table;
}

// The caller receives the proxy as the plain command interface.
std::shared_ptr<AdsAdmobMyIF> AdsAdmobMyLowBridge::createPlugin() {
    return plugin::Android::AdsAdmobMyLowAndroid::Create();
}

TANDREL_PROCESS_RESET(resetAdsAdmobMyLowBridge) { AdsAdmobMyLowBridge::resetStatics(); }

}  // namespace davazi::sdk
