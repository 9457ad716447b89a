#include "game/core/flow/GameManager.h"

#include "ads/orchestration/AdsHelper.h"
#include "platform/Log.h"
#include "platform/ProcessState.h"
#include "sdk_hub/SDKManager.h"

namespace Tovu {

using davazi::sdk::AdsHelper;
using davazi::sdk::SDKManager;

GAMEMODE GameManager::GameMode = GAMEMODE::NORMAL;

TANDREL_PROCESS_RESET(resetGameManagerStatics) { GameManager::GameMode = GAMEMODE::NORMAL; }

void GameManager::Awake() {
    // The handler holds a handle: a raise after the manager is gone reaches nothing.
    auto self = handle<GameManager>();
    finishLoadSubscription_ = SDKManager::CBFinishloadDing.subscribe([self] {
        if (GameManager* me = self.get()) me->onFinishLoading();
    });
}

void GameManager::OnDestroy() {
    if (finishLoadSubscription_) SDKManager::CBFinishloadDing.unsubscribe(finishLoadSubscription_);
    finishLoadSubscription_ = 0;
}

void GameManager::onFinishLoading() {
    if (AdsHelper::Instance)
        AdsHelper::Instance->showBanner("start_game", davazi::sdk::AD_BANNER_POS::BOTTOM,
                                        davazi::sdk::App_Open_ad_Orien::Orien_Portraid, false, 0, 0.0f);
    CreateLevel();
}

void GameManager::CreateLevel() { platform::Debug::Log("GameManager CreateLevel"); }

}  // namespace Tovu
