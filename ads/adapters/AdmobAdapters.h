#pragma once
// Puts the two AdMob plugin adapters into a scene: AdsAdmobMy (network 0) and
// AdsAdmobMyLow (network 10) as children of the hub's object, in the hub's slots,
// and the two plugin bridges they command on objects of their own. In start-up
// order the adapters come with the hub (call addAdmobAdapters right after the hub
// is made, in the order of the hub's other adapters) and the bridges after the
// hub and its adapters (addAdmobBridges). Before the first frame.
#include "ads/adapters/AdsAdmobMy.h"
#include "ads/adapters/AdsAdmobMyLow.h"

namespace davazi::sdk {

class AdsHelper;
class AdsAdmobMyBridge;
class AdsAdmobMyLowBridge;

struct AdmobAdapters {
    AdsAdmobMy* admobMy = nullptr;
    AdsAdmobMyLow* admobMyLow = nullptr;
};

// "ads_adsmobMy" (adsType 0) always; "ads_adsmobMyLow" (adsType 10) with `withLow`.
AdmobAdapters addAdmobAdapters(AdsHelper& hub, bool withLow = true);

struct AdmobBridges {
    AdsAdmobMyBridge* main = nullptr;
    AdsAdmobMyLowBridge* low = nullptr;
};

// The bridges' objects (each renames its object at creation).
AdmobBridges addAdmobBridges(bool withLow = true);

}  // namespace davazi::sdk
