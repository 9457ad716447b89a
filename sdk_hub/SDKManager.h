#pragma once
// The start-up hub of the SDK. One instance lives on the start scene's
// "SDKManager" object. At creation it counts the launches, remembers the version
// installed first, tests for a new calendar day and migrates the old level
// counter; at start it shows the splash bar, schedules the login event and the
// replay of the stored server events, the local notifications and the consent
// form; at the end of the splash it raises `CBFinishloadDing`. It also keeps the
// level play / level end bookkeeping and fields other subsystems share.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commerce/MoreGameOb.h"
#include "platform/Event.h"
#include "platform/Image.h"
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "sdk_hub/MediaSourceType.h"

namespace davazi::sdk {

class SplashLoadingCtr;
class PopupNoConnectionCtr;
class PopupRateCtl;
class UpdateGameController;

// Receiver of a screenshot.
using TakeScreenShootCallback = std::function<void(std::shared_ptr<platform::Texture2D>)>;

class SDKManager : public platform::Component {
public:
    // The first instance created; nullptr before.
    static SDKManager* Instance;

    // Raised when the splash has ended; subscription is safe from any thread.
    static platform::SharedEvent<> CBFinishloadDing;
    // true when a launch ad pauses the game, false when it ends. Cleared at creation.
    static platform::Event<bool> CBPauseGame;

    // The longest splash bar, in seconds; a longer stored length is cut to it.
    static constexpr std::int32_t kSplashSecondsMost = 30;

    // ---- Scene-set fields ----
    // 0: no splash bar; 1: the splash bar; other: no bar, the game calls
    // onSplashFinishLoding itself.
    int flagShowSplashLoading = 1;
    bool isAdCanvasSandbox = false;
    // true: the engine log passes exceptions only.
    bool isDisableLog = false;
    // Parent of the update popup.
    platform::Handle<platform::GameObject> canvasUpdate;
    // Parent of the splash bar.
    platform::Handle<platform::GameObject> CanvasLoading;
    // The full-screen wait overlay; child 1 is its spinner, its parent the parent of
    // the rate, no-connection and not-supported popups.
    static platform::Handle<platform::GameObject> PopupShowFirstAds;

    // ---- State ----
    platform::Handle<SplashLoadingCtr> splashLoadingCtr;
    platform::Handle<PopupNoConnectionCtr> PopupLoseConnection;
    platform::Handle<PopupRateCtl> ratePopControl;
    platform::Handle<platform::GameObject> PopupNotSupportIAP;
    TakeScreenShootCallback _cb;
    platform::Handle<UpdateGameController> updateGameController;
    std::vector<MoreGameOb> listMoreGame;
    // Clock of the launch-ad wait (seconds); 10000 means the wait is over.
    float tcheckFirstShow = 0;
    // false once the Android side reports that its launch ad opened.
    bool isAdsShowFirsted = true;
    // tcheckFirstShow at the last wait test.
    float tpreCheck = -1;
    // 0 while no launch ad pauses the game; counted up each paused frame.
    static std::int32_t flagTimeScale;
    // A new calendar day began with this launch.
    bool flagNewDay = false;
    // The per-frame launch-ad wait may act.
    static bool isAllowShowFirstOpen;
    // The retention event was named in this process.
    static bool isLogRetenrion;
    // Frame countdown of the wait overlay.
    int isShowWaitShowfull = 0;
    // 1 while the one-second pause before a launch interstitial runs.
    int stateShowFirstAds = 0;
    float timeCount4ShowFirstAds = 0;
    // Seconds of play summed over ended levels ("mem_tot_tim_gpla").
    std::int32_t totalTimePlayGame = 0;
    // Launches including this one ("mem_gl_count_play").
    std::int32_t counSessionGame = 0;
    // Install source as the attribution service reports it (this process only).
    std::string mediaName = "UnKnown";
    // Install source class and campaign ("mem_mediatype", "mem_mediacampain").
    MediaSourceType mediaType = MediaSourceType::UnKnown;
    std::string mediaCampain;
    // Font (and size factor) of localised texts whose language asks for another font.
    std::string fontReplace;
    float fontSize = 1;
    // Device time and online time in minutes at the last online reading; -1 until then.
    std::int32_t timeWhenGetOnline = -1;
    std::int32_t timeOnline = -1;
    // 1 while a level is open ("mem_status_play").
    int statusCheckFollowPlay = 0;
    // Play time of the open level, seconds.
    float duarationPlayLv = 0;
    bool isClickAd = false;
    int statusClickAd = 0;

    // ---- Lifecycle ----
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Ends the splash phase: raises CBFinishloadDing (once per launch), lets the
    // plugin's app-open ad show again and may try the launch ad.
    void onSplashFinishLoding(bool isSetAllowShowFirstOpen);
    // Whether a new calendar day began (stores today's date when it did).
    bool isNewDay();
    // Opens a level: statusplay is a Myapi::LevelPassStatus, type a Myapi::TypeDif.
    void onPlayGame(int lv, int statusplay, const std::string& where, const std::string& mode, int type);
    // Closes the open level: stateEnd is a Myapi::LevelPassStatus.
    void onEndGame(int stateEnd, const std::string& where);
    // The open level's play time grows by the unscaled frame time while the game
    // runs; the first step of the per-frame work.
    void stepLevelTimer();
    // Start-step routines: login event and log replay; local notifications.
    platform::Routine wait4loginLog();
    platform::Routine initNotify();
    // A hook that does nothing.
    void changeFrameRate();

    // Appends the stored more-games list ("my_more_game_data_mem") to listMoreGame.
    void loadMoreGame();
    // Pre-downloads the more-games images and playables (nothing yet).
    void downMoreGame();
    // Stores listMoreGame under "my_more_game_data_mem".
    void saveMoreGame();

    // Whether the game may go on (the no-connection popup shows when not).
    bool checkConnection(const std::string& title, const std::string& msg);
    // Shows the rate popup unless the player already rated; true when shown.
    bool showRate();
    // Whether the rate popup is due after this level.
    bool isShowRate(int level);

    // ---- launch ad and wait overlay ----
    // The per-frame step: the level timer (stepLevelTimer) first.
    void Update() override;
    // Tries to show the launch ad now; true when it is showing.
    bool doShowFirst(bool isSetAllowShowFirst, bool isAllow);
    // Hides the wait overlay when there is one.
    static void hidePopupShowFirstAds();
    // The wait overlay before a full-screen ad opens: shown with its spinner for at
    // most 90 frames / hidden while that countdown runs. Calls are also counted.
    static void showWait4ShowFull();
    static void closeWaitShowFull();
    // The overlay without its spinner and without a countdown.
    static void showWaitCommon();
    // The launch-ad wait is over. The per-frame wait tests this flag, never the
    // value of tcheckFirstShow, so a remote wait length of any size ends it.
    bool isWaitFirstShowOver = false;
    // Ends the launch-ad wait (tcheckFirstShow shows 10000 as well). The start step
    // calls this when no launch ad is wanted.
    void endWaitFirstShow();
    // The Android side reported that its launch ad opened.
    void onFirstAdShow();
    // An ad was tapped: no app-open ad until the app is back (or 2.5 s passed).
    void onClickAd();
    platform::Routine waitResetFlagShowOpenAds();
    platform::Routine waitResetFlagShowOpenAdsAfterOpenLink();
    // Going to the background (true) and coming back (false).
    void OnApplicationPause(bool pauseStatus) override;
    // The consent form through GameHelper::showCMP (with a log line / without).
    void checkShowCMP();
    static void ShowCMPiOS();
    // Whether the splash should be shown for the open-ad settings.
    bool isShowSplash();
    // The system's low-memory notice: an analytics event, and unused assets freed
    // when "is_unload_when_lowmem" is 1.
    void OnLowMemory();
    // Reads the screen at the end of this frame into an RGB texture for `cb`.
    void Screenshot(TakeScreenShootCallback cb);
    platform::Routine Take_a_screenshot();
    // Whether this device's identifier is one of testDeviceIds (a build setting,
    // 32 lowercase hex digits each).
    bool isDeviceTest();
    static std::vector<std::string> testDeviceIds;
    // One step of the launch-ad wait (per-frame step 2).
    void stepWaitFirstShow();

    // ---- system popups ----
    // checkConnection, showRate and isShowRate (declared above) are defined in
    // SDKManagerPopups.cpp with these.
    // Shows the no-connection popup (made on first use).
    void showPopupNotConnection(const std::string& title, const std::string& msg);
    // Opens the update popup under canvasUpdate (made on first use).
    void showUpdate(int verup, int status, const std::string& gameid, const std::string& link,
                    const std::string& title, const std::string& des);
    // Shows the purchases-not-supported popup (made on first use).
    void showNotSupportIAP();

    // Process reset: CBFinishloadDing may be raised again.
    static void resetFinishLoad();

private:
    // Instantiates the splash bar under CanvasLoading and starts its fill.
    void showSplashBar();
    // CBFinishloadDing was raised in this launch.
    static bool finishLoadRaised_;
};

}  // namespace davazi::sdk
