/*
 * Sends banner loads to an absent network's failing answer and holds the start-up handler, which
 * marks the adapter ready and queues splash preloads before telling the hub that initialisation
 * succeeded.
 */
#include "ads/adapters/AdsIron.h"

#include <fmt/format.h>

#include "ads/orchestration/AdsHelper.h"
#include "foundation/AdsProcessCB.h"
#include "platform/Log.h"
#include "platform/ProcessState.h"

namespace davazi::sdk {

void AdsIron::loadBanner(const std::string& placement, bool isCollapse, AdCallBack cb) {
    if (!getPlBanner(placement, 0)) {
        fail(cb);
        return;
    }
    AbsentNetworkAdapter::loadBanner(placement, isCollapse, std::move(cb));
}

void AdsIron::checkInit() {
    platform::Debug::Log(fmt::format("mysdk: ads iron checkInit isCallInit={}", isCallInit ? "True" : "False"));
    isCallInit = true;
}

void AdsIron::SdkInitializationCompletedEvent() {
    platform::Debug::Log("mysdk: ads iron SdkInitializationCompletedEvent");
    isAdsInited = true;
    platform::Handle<AdsBase> me = handle<AdsBase>();
    AdsProcessCB::EnqueueFromAnyThread(
        [me] {
            // Both pointers are looked up when the queue runs, not when the event arrives, because
            // adapter or hub may be gone 0.1 s later; then nothing is preloaded or announced.
            AdsBase* a = me.get();
            AdsHelper* h = AdsHelper::Instance;
            if (!a || !h) return;
            h->loadFull4ThisTurn(PLFullSplash, false, 99, false, nullptr);
            h->loadGift4ThisTurn(PLFullSplash, 99, nullptr);
            h->onAdsInitSuc();
        },
        0.1f);
}

TANDREL_PROCESS_RESET(resetAdsIron) { AdsIron::isCallInit = false; }

}  // namespace davazi::sdk
