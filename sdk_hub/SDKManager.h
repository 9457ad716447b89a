#pragma once
// The start-up hub of the SDK: the load-finished event, the launch-ad pause and
// the fields other subsystems share. No hub instance exists yet.
#include <cstdint>
#include <string>
#include <vector>

#include "commerce/MoreGameOb.h"
#include "platform/Event.h"
#include "platform/Scene.h"
#include "sdk_hub/MediaSourceType.h"

namespace davazi::sdk {

class SDKManager : public platform::Component {
public:
    static SDKManager* Instance;

    // Raised once the splash has ended; subscription is safe from any thread.
    static platform::SharedEvent<> CBFinishloadDing;
    // true when a launch ad pauses the game, false when it ends.
    static platform::Event<bool> CBPauseGame;
    // 0 while no launch ad pauses the game.
    static std::int32_t flagTimeScale;
    // The full-screen wait overlay shown while the launch ad opens.
    static platform::Handle<platform::GameObject> PopupShowFirstAds;
    // Hides the wait overlay when there is one.
    static void hidePopupShowFirstAds();
    // The wait overlay before a full-screen ad opens: shown / hidden (no overlay yet;
    // the calls are counted for their callers' checks).
    static void showWait4ShowFull();
    static void closeWaitShowFull();
    static int countShowWait4ShowFull;
    static int countCloseWaitShowFull;

    bool isAdCanvasSandbox = false;
    // Launches including this one.
    std::int32_t counSessionGame = 0;
    // A new calendar day began with this launch.
    bool flagNewDay = false;
    // Seconds of play summed over ended levels.
    std::int32_t totalTimePlayGame = 0;
    // Online time and device time in minutes at the last online reading; -1 until then.
    std::int32_t timeOnline = -1;
    std::int32_t timeWhenGetOnline = -1;
    std::vector<MoreGameOb> listMoreGame;
    // Install source as the attribution service reports it (this process only).
    std::string mediaName = "UnKnown";
    // Install source class and campaign ("mem_mediatype", "mem_mediacampain").
    MediaSourceType mediaType = MediaSourceType::UnKnown;
    std::string mediaCampain;

    // Appends the stored more-games list ("my_more_game_data_mem") to listMoreGame.
    void loadMoreGame();
    // Pre-downloads the more-games images and playables (nothing yet).
    void downMoreGame();
    // Stores listMoreGame under "my_more_game_data_mem".
    void saveMoreGame();

    // Whether the game may go on (always yet: no connection popup exists).
    bool checkConnection(const std::string& title, const std::string& msg);
    // Shows the rate popup; true when shown (never yet).
    bool showRate();
    // Whether the rate popup is due after this level (never yet).
    bool isShowRate(int level);
};

}  // namespace davazi::sdk
