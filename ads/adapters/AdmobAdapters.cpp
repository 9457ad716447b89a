/*
 * Builds the scene objects for AdMob in two steps. The adapters become children of the hub's
 * object and are linked both ways: the adapter gets a handle to the hub, and the hub's slot gets a
 * handle to the adapter. The bridges are created without a parent.
 */
#include "ads/adapters/AdmobAdapters.h"

#include "ads/bindings/admob/AdsAdmobMyBridge.h"
#include "ads/bindings/admob/AdsAdmobMyLowBridge.h"
#include "ads/orchestration/AdsHelper.h"
#include "platform/Scene.h"

namespace davazi::sdk {

AdmobAdapters addAdmobAdapters(AdsHelper& hub, bool withLow) {
    AdmobAdapters out;
    out.admobMy = platform::GameObject::Create("ads_adsmobMy", &hub.gameObject())->AddComponent<AdsAdmobMy>();
    out.admobMy->adsType = 0;
    out.admobMy->advhelper = hub.handle<AdsHelper>();
    hub.adsAdmobMy = out.admobMy->handle<AdsBase>();
    // Without the low network the hub's slot is left as it was and the returned admobMyLow stays
    // null.
    if (withLow) {
        out.admobMyLow =
            platform::GameObject::Create("ads_adsmobMyLow", &hub.gameObject())->AddComponent<AdsAdmobMyLow>();
        out.admobMyLow->adsType = 10;
        out.admobMyLow->advhelper = hub.handle<AdsHelper>();
        hub.adsAdmobMyLower = out.admobMyLow->handle<AdsBase>();
    }
    return out;
}

AdmobBridges addAdmobBridges(bool withLow) {
    AdmobBridges out;
    out.main = platform::GameObject::Create(AdsAdmobMyBridge::kObjectName)->AddComponent<AdsAdmobMyBridge>();
    if (withLow)
        out.low = platform::GameObject::Create(AdsAdmobMyLowBridge::kObjectName)->AddComponent<AdsAdmobMyLowBridge>();
    return out;
}

}  // namespace davazi::sdk
