/*
 * Builds the chosen adapters as children of the hub's object and connects both directions: the
 * adapter gets a handle to the hub, and the hub's slot gets a handle to the adapter. The MAX
 * instances also receive their key and ad-unit ids, and are handed back to the caller.
 */
#include "ads/adapters/MaxAdapterScene.h"

#include "ads/adapters/AdsIron.h"
#include "ads/adapters/AdsMax.h"
#include "ads/adapters/AdsMyTarget.h"
#include "ads/adapters/AdsMyYandex.h"
#include "ads/adapters/AdsToponMe.h"
#include "ads/orchestration/AdsHelper.h"

namespace davazi::sdk {
namespace {

template <typename T>
T* addAdapter(AdsHelper& hub, AdsHelper::AdsRef& slot, int id) {
    auto* a = platform::GameObject::Create("ads_" + std::to_string(id), &hub.gameObject())->AddComponent<T>();
    a->adsType = id;
    a->advhelper = hub.handle<AdsHelper>();
    // The slot holds the base type, whichever adapter was created; `template` is required because
    // the type of `a` depends on T.
    slot = a->template handle<AdsBase>();
    return a;
}

AdsMax* addMax(AdsHelper& hub, AdsHelper::AdsRef& slot, int id, const MaxInstanceSetup& s, const std::string& key) {
    auto* a = addAdapter<AdsMax>(hub, slot, id);
    a->android_app_id = key;
    a->android_bn_id = s.bannerId;
    a->android_full_id = s.fullId;
    a->android_gift_id = s.giftId;
    return a;
}

}  // namespace

MaxAdapters addMaxAndAbsentAdapters(AdsHelper& hub, const MaxAdaptersSetup& s) {
    // A network that is switched off leaves its slot untouched, and for MAX its returned pointer
    // stays null.
    MaxAdapters out;
    if (s.iron) addAdapter<AdsIron>(hub, hub.adsIron, 3);
    if (s.max.present) out.max = addMax(hub, hub.adsApplovinMax, 6, s.max, s.sdkKey);
    if (s.maxLow.present) out.maxLow = addMax(hub, hub.adsApplovinMaxLow, 11, s.maxLow, s.sdkKey);
    if (s.myTarget) addAdapter<AdsMyTarget>(hub, hub.adsMyTarget, 8);
    if (s.myYandex) addAdapter<AdsMyYandex>(hub, hub.adsMyYandex, 9);
    if (s.topon) addAdapter<AdsToponMe>(hub, hub.adsToponMe, 12);
    return out;
}

}  // namespace davazi::sdk
