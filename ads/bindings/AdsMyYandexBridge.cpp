/*
 * Forwards Awake to the shared base and registers the process reset of this bridge's statics.
 */
#include "ads/bindings/AdsMyYandexBridge.h"

#include "platform/ProcessState.h"

namespace davazi::sdk {

void AdsMyYandexBridge::Awake() { NetworkPluginBridge::Awake(); }

TANDREL_PROCESS_RESET(resetAdsMyYandexBridge) { AdsMyYandexBridge::resetStatics(); }

}  // namespace davazi::sdk
