#include "ads/orchestration/GameAdsHelperBridge.h"

#include "platform/Log.h"
#include "platform/ProcessState.h"

namespace davazi::sdk {

platform::SharedEvent<int, const std::string&> GameAdsHelperBridge::CBRequestGDPR;

TANDREL_PROCESS_RESET(resetGameAdsHelperBridgeStatics) { GameAdsHelperBridge::CBRequestGDPR.clear(); }

void GameAdsHelperBridge::unityOnNotShowCMP() {
    platform::Debug::Log("mysdk: GameAdsHelperBridge unityOnNotShowCMP");
    if (!CBRequestGDPR.empty()) CBRequestGDPR.raise(0, "0");
}

}  // namespace davazi::sdk
