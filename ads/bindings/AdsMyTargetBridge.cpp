/*
 * Forwards Awake to the shared base and registers the process reset of this bridge's statics.
 */
#include "ads/bindings/AdsMyTargetBridge.h"

#include "platform/ProcessState.h"

namespace davazi::sdk {

void AdsMyTargetBridge::Awake() { NetworkPluginBridge::Awake(); }

TANDREL_PROCESS_RESET(resetAdsMyTargetBridge) { AdsMyTargetBridge::resetStatics(); }

}  // namespace davazi::sdk
