/*
 * Takes the game from the SDK's load-finished event to each level. The event leads to CreateLevel,
 * which returns the old chasers, picks mode and screen, has the level controller lay the map and
 * then prepares the crowd. BackLevel and NextLevel move the stored level counter and take the same
 * path, while StartLevel switches the prepared level into play. The three states and onBattleStart
 * are static, shared by the whole process. An event that comes before Start is remembered and
 * replayed there.
 */
#include "game/core/flow/GameManager.h"

#include <algorithm>

#include <fmt/format.h>

#include "ads/orchestration/AdsHelper.h"
#include "foundation/GameRes.h"
#include "foundation/PlayerPrefsUtil.h"
#include "foundation/SaturatingInt.h"
#include "game/core/audio/AudioManager.h"
#include "game/core/base/Constant.h"
#include "game/core/camera/CameraController.h"
#include "game/core/level/LevelController.h"
#include "game/core/save/DataManager.h"
#include "game/core/screens/CoinDisplay.h"
#include "game/core/screens/UIManager.h"
#include "game/runner/backward/EnemyChaser.h"
#include "game/runner/backward/EnemyFactory.h"
#include "game/runner/crowd/CrowdController.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/ProcessState.h"
#include "platform/world/Pool.h"
#include "sdk_hub/FIRhelper.h"
#include "sdk_hub/SDKManager.h"

namespace Tovu {

using davazi::sdk::AdsHelper;
using davazi::sdk::FIRhelper;
using davazi::sdk::GameRes;
using davazi::sdk::Level_type;
using davazi::sdk::PlayerPrefsUtil;
using davazi::sdk::SDKManager;

GameManager::OnBattleStart GameManager::onBattleStart;

// These statics belong to the process and not to one manager, so without the reset a new start
// would see the last states and raise the event to old subscribers.
TANDREL_PROCESS_RESET(resetGameManagerStatics) {
    GameManager::GameState = GameState::MENU;
    GameManager::BattleState = BattleState::NONE;
    GameManager::GameMode = GAMEMODE::NORMAL;
    GameManager::onBattleStart.clear();
}

void GameManager::Awake() {
    Singleton<GameManager>::Awake();
    // The handler holds a handle: a raise after the manager is gone reaches nothing.
    auto self = handle<GameManager>();
    finishLoadSubscription_ = SDKManager::CBFinishloadDing.subscribe([self] {
        if (GameManager* me = self.get()) me->onFinishLoading();
    });
}

void GameManager::Start() {
    platform::Application::setTargetFrameRate(60);
    if (DataManager* dm = dataManager.get()) dm->LoadData();
    if (UIManager* ui = uiManager.get()) ui->Initialize();
    if (CrowdController* crowd = crowdController.get()) crowd->Initialize();
    if (GameRes::GetLevel(Level_type::Normal) % 3 == 0) PlayerPrefsUtil::countShowSupply(4);
    // Set before the remembered event is replayed: with the flag still false, onFinishLoading
    // would only note the wish again and build nothing.
    started_ = true;
    // A load-finished event that came before this step builds its level now.
    if (levelWanted_) {
        levelWanted_ = false;
        onFinishLoading();
    }
}

void GameManager::OnDestroy() {
    if (finishLoadSubscription_) SDKManager::CBFinishloadDing.unsubscribe(finishLoadSubscription_);
    finishLoadSubscription_ = 0;
    Singleton<GameManager>::OnDestroy();
}

void GameManager::onFinishLoading() {
    // Several early events leave one flag, so Start builds a single level for them.
    if (!started_) {
        levelWanted_ = true;
        return;
    }
    if (AdsHelper::Instance)
        AdsHelper::Instance->showBanner("start_game", davazi::sdk::AD_BANNER_POS::BOTTOM,
                                        davazi::sdk::App_Open_ad_Orien::Orien_Portraid, false, 0, 0.0f);
    CreateLevel();
}

void GameManager::StartBattle() {
    if (!onBattleStart.empty()) onBattleStart.raise();
}

void GameManager::despawnChasers() {
    EnemyFactory* factory = platform::Scene::FindObjectOfType<EnemyFactory>();
    // The factory's list replaces the stored one; without a factory, the list given earlier
    // through AddToDespawnListChaser is used.
    if (factory) AddToDespawnListChaser(factory->chasersList());
    // Only chasers that still exist and are out of the pool go back; the list
    // is then emptied, so no handle outlives its level.
    platform::Pool* pool = platform::PoolManager::Get("Character");
    // The loop walks a copy, so a change to chasers during a Despawn cannot invalidate the
    // iteration.
    const auto list = chasers;
    for (const auto& h : list) {
        EnemyChaser* chaser = h.get();
        if (!chaser || !pool) continue;
        platform::GameObject* obj = &chaser->gameObject();
        if (pool->IsSpawned(obj)) pool->Despawn(obj);
    }
    chasers.clear();
    if (factory) factory->chasersList().clear();
}

void GameManager::CreateLevel() {
    despawnChasers();
    // The mode is chosen before LoadMap, whose test setting 2 may still replace it with BACKWARD.
    GameMode = PlayerPrefsUtil::currentModeGame() != 0 ? GAMEMODE::BACKWARD : GAMEMODE::NORMAL;
    const int level = GameRes::GetLevel(Level_type::Normal);
    UIManager* ui = uiManager.get();
    if (ui) {
        ui->ShowScreen(Constant::IsRunLevel(level) ? ScreenName::MENU : ScreenName::BATTLE);
        if (CoinDisplay* coins = ui->coinDisplay.get()) coins->UpdateDisplay();
    }
    // The map comes before the crowd: LoadMap gives the crowd's movement the new course's spline,
    // or clears it for a battle level, and PrepareLevel runs with that settled.
    if (LevelController* lc = levelController.get()) lc->LoadMap();
    if (CrowdController* crowd = crowdController.get()) crowd->PrepareLevel();
    if (auto* cam = CameraController::Instance()) cam->ResetCamera();
    if (auto* audio = AudioManager::Instance()) audio->Play("music_menu", true);
    if (AdsHelper::Instance) {
        AdsHelper::Instance->showBannerCollapse("main_menu", "main_menu", davazi::sdk::AD_BANNER_POS::BOTTOM,
                                                davazi::sdk::App_Open_ad_Orien::Orien_Portraid, -1, 0.0f, 1, -1);
        AdsHelper::Instance->hideBanner(0);
    }
}

void GameManager::StartLevel() {
    // A failed connection check leaves before the banner, screen, states and music change. Without
    // an SDK manager the check is skipped.
    if (SDKManager::Instance && !SDKManager::Instance->checkConnection("", "")) return;
    if (AdsHelper::Instance) {
        AdsHelper::Instance->hideBannerCollapse(false);
        AdsHelper::Instance->showBanner("start_game", davazi::sdk::AD_BANNER_POS::BOTTOM,
                                        davazi::sdk::App_Open_ad_Orien::Orien_Portraid, false, 0, 0.0f);
    }
    // The number is padded to three digits: level 7 logs level_007_play, level 1234 logs
    // level_1234_play.
    FIRhelper::logEvent(fmt::format("level_{:03}_play", GameRes::GetLevel(Level_type::Normal)));
    if (UIManager* ui = uiManager.get()) ui->ShowScreen(ScreenName::INGAME);
    GameState = Tovu::GameState::INGAME;
    BattleState = Tovu::BattleState::NONE;
    if (auto* audio = AudioManager::Instance()) {
        audio->Stop();
        audio->Play("running", true);
    }
}

void GameManager::SwitchGameState(Tovu::GameState state) { GameState = state; }
void GameManager::SwitchBattleState(Tovu::BattleState state) { BattleState = state; }
void GameManager::SetGameMode(GAMEMODE mode) { GameMode = mode; }

void GameManager::BackLevel() {
    const int level = GameRes::GetLevel(Level_type::Normal);
    // From level 5 this stores 4; from level 1 the sum is 0 and is raised to 1, so level 1 is
    // built again.
    GameRes::SetLevel(Level_type::Normal, std::max(davazi::sdk::saturatingAdd(level, -1), 1));
    CreateLevel();
}

void GameManager::NextLevel() {
    GameRes::SetLevel(Level_type::Normal, davazi::sdk::saturatingIncrement(GameRes::GetLevel(Level_type::Normal)));
    CreateLevel();
}

// Replaces the earlier list and does not add to it; the copy does not follow later changes to the
// caller's list.
void GameManager::AddToDespawnListChaser(const std::vector<platform::Handle<EnemyChaser>>& list) { chasers = list; }

}  // namespace Tovu
