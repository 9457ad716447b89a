#include "sdk_hub/SDKManager.h"

#include "platform/PlayerPrefs.h"
#include "platform/ProcessState.h"

namespace davazi::sdk {

SDKManager* SDKManager::Instance = nullptr;
platform::SharedEvent<> SDKManager::CBFinishloadDing;
platform::Event<bool> SDKManager::CBPauseGame;
std::int32_t SDKManager::flagTimeScale = 0;
platform::Handle<platform::GameObject> SDKManager::PopupShowFirstAds;
int SDKManager::countShowWait4ShowFull = 0;
int SDKManager::countCloseWaitShowFull = 0;

TANDREL_PROCESS_RESET(resetSDKManagerStatics) {
    SDKManager::Instance = nullptr;
    SDKManager::CBFinishloadDing.clear();
    SDKManager::CBPauseGame.clear();
    SDKManager::flagTimeScale = 0;
    SDKManager::PopupShowFirstAds.reset();
    SDKManager::countShowWait4ShowFull = 0;
    SDKManager::countCloseWaitShowFull = 0;
}

void SDKManager::showWait4ShowFull() { ++countShowWait4ShowFull; }

void SDKManager::closeWaitShowFull() { ++countCloseWaitShowFull; }

void SDKManager::hidePopupShowFirstAds() {
    if (auto* popup = PopupShowFirstAds.get()) popup->SetActive(false);
}

void SDKManager::loadMoreGame() {
    const std::string data = platform::PlayerPrefs::GetString("my_more_game_data_mem", "");
    std::size_t start = 0;
    while (true) {
        const std::size_t end = data.find(';', start);
        MoreGameOb game;
        if (game.fromString(data.substr(start, end == std::string::npos ? std::string::npos : end - start)))
            listMoreGame.push_back(std::move(game));
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

void SDKManager::downMoreGame() {}

void SDKManager::saveMoreGame() {
    std::string data;
    for (std::size_t i = 0; i < listMoreGame.size(); ++i) {
        if (i > 0) data += ';';
        data += listMoreGame[i].ToString();
    }
    platform::PlayerPrefs::SetString("my_more_game_data_mem", data);
}

bool SDKManager::checkConnection(const std::string&, const std::string&) { return true; }

bool SDKManager::showRate() { return false; }

bool SDKManager::isShowRate(int) { return false; }

}  // namespace davazi::sdk
