/*
 * Runs the launch sequence and tracks the level being played. Awake claims the single instance and
 * loads the saved state that Start then relies on; Start chooses how the splash ends and starts
 * the delayed logging and notification routines. onSplashFinishLoding tells the game that loading
 * is over and allows open ads again. onPlayGame and onEndGame form a pair around a flag that is
 * also kept in PlayerPrefs, so a level cut short by the end of the process can be closed at the
 * next launch.
 */
#include "sdk_hub/SDKManager.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "ads/orchestration/AdsHelper.h"
#include "foundation/DownLoadUtil.h"
#include "foundation/GameHelper.h"
#include "foundation/GameHelperAndroid.h"
#include "foundation/GameRes.h"
#include "foundation/ImageLoader.h"
#include "foundation/PlayBounds.h"
#include "foundation/SaturatingInt.h"
#include "foundation/TextUtil.h"
#include "platform/DateTime.h"
#include "platform/Device.h"
#include "platform/Java.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/ProcessState.h"
#include "platform/Resources.h"
#include "platform/Time.h"
#include "sdk_hub/AdjustHelper.h"
#include "sdk_hub/AppConfig.h"
#include "sdk_hub/FIRhelper.h"
#include "sdk_hub/LogEventApi.h"
#include "sdk_hub/NotifyObject.h"
#include "sdk_hub/SplashLoadingCtr.h"


namespace davazi::sdk {

using platform::Debug;
using platform::PlayerPrefs;

SDKManager* SDKManager::Instance = nullptr;
platform::SharedEvent<> SDKManager::CBFinishloadDing;
platform::Event<bool> SDKManager::CBPauseGame;
std::int32_t SDKManager::flagTimeScale = 0;
bool SDKManager::isAllowShowFirstOpen = true;
bool SDKManager::isLogRetenrion = false;
bool SDKManager::finishLoadRaised_ = false;

// Returns the statics to the values they are defined with above and drops the handlers of both
// events. A new static with state needs a line here too, or its value survives the reset.
TANDREL_PROCESS_RESET(resetSDKManagerStatics) {
    SDKManager::Instance = nullptr;
    SDKManager::CBFinishloadDing.clear();
    SDKManager::CBPauseGame.clear();
    SDKManager::flagTimeScale = 0;
    SDKManager::isAllowShowFirstOpen = true;
    SDKManager::isLogRetenrion = false;
    SDKManager::resetFinishLoad();
}

namespace {

// The level with at least three digits ("007", "-007", "1234").
std::string level3(int lv) {
    // Widening to 64 bits first keeps the negation of the lowest int from overflowing. The sign is
    // written outside the padding, since a width of 3 would count it and turn -7 into "-07".
    const std::int64_t v = lv;
    return v < 0 ? fmt::format("-{:03}", -v) : fmt::format("{:03}", v);
}

// "level_" + prefix + level + "_" + suffix.
std::string levelEvent(const std::string& prefix, int lv, const std::string& suffix) {
    // With mode "hard", level 7 and suffix "win" this gives "level_hard_007_win"; with an empty
    // mode it gives "level_007_win".
    return "level_" + prefix + level3(lv) + "_" + suffix;
}

std::string modePrefix(const std::string& mode) { return mode.empty() ? std::string() : mode + "_"; }

}  // namespace

void SDKManager::resetFinishLoad() { finishLoadRaised_ = false; }

// ---- Creation ----

void SDKManager::Awake() {
    Debug::setFilter(isDisableLog ? platform::LogFilter::ExceptionsOnly : platform::LogFilter::All);
    // A duplicate leaves before the saved counters are touched; otherwise its Awake would count as
    // another session.
    if (Instance != nullptr && Instance != this) {
        platform::GameObject::Destroy(&gameObject());
        return;
    }
    Instance = this;

    counSessionGame = saturatingAdd(PlayerPrefs::GetInt("mem_gl_count_play", 0), 1);
    PlayerPrefs::SetInt("mem_gl_count_play", counSessionGame);
    // Written in the first session only, so later sessions still read the version that was
    // installed first.
    if (counSessionGame == 1) PlayerPrefs::SetInt("mem_ver_app_ins", AppConfig::verapp);
    Debug::Log("mysdk: ver app install=" + std::to_string(PlayerPrefs::GetInt("mem_ver_app_ins", -1)));

    mediaType = MediaSourceType(PlayerPrefs::GetInt("mem_mediatype", std::int32_t(MediaSourceType::UnKnown)));
    mediaCampain = PlayerPrefs::GetString("mem_mediacampain", "");
    totalTimePlayGame = PlayerPrefs::GetInt("mem_tot_tim_gpla", 0);

    GameRes::transLevelOld2New();

    flagTimeScale = 0;
    updateGameController.reset();
    isShowWaitShowfull = 0;
    stateShowFirstAds = 0;
    // Handlers added to this event before Awake are lost, so subscribers must come later.
    // CBFinishloadDing is not cleared here and keeps its early ones.
    CBPauseGame.clear();
    isAllowShowFirstOpen = true;
    timeWhenGetOnline = -1;
    timeOnline = -1;
    isAdsShowFirsted = true;

    // isNewDay stores today's date as it answers, so a second call on the same day gives false;
    // the first answer is kept in the field for Start.
    flagNewDay = isNewDay();
    statusCheckFollowPlay = PlayerPrefs::GetInt("mem_status_play", 0);
    platform::GameObject::DontDestroyOnLoad(&gameObject());
}

void SDKManager::OnDestroy() {
    // The check keeps a destroyed duplicate from clearing the pointer to the live instance.
    if (Instance == this) Instance = nullptr;
}

bool SDKManager::isNewDay() {
    const platform::DateTime today = platform::DateTime::Now();
    const int y = today.year(), m = today.month(), d = today.day();
    const int sy = PlayerPrefs::GetInt("mem_year_4new", -1);
    const int sm = PlayerPrefs::GetInt("mem_month_4new", -1);
    const int sd = PlayerPrefs::GetInt("mem_day_4new", -1);
    // Compares year, then month, then day: a saved day 31 of month 3 is earlier than day 1 of
    // month 4 in the same year. The default of -1 makes the first launch a new day.
    const bool earlier = sy < y || (sy == y && (sm < m || (sm == m && sd < d)));
    // With the clock set back, the saved later date stays, and no new day is seen until the clock
    // passes it.
    if (!earlier) return false;
    Debug::Log("mysdk: SdkManager new day");
    PlayerPrefs::SetInt("mem_day_4new", d);
    PlayerPrefs::SetInt("mem_month_4new", m);
    PlayerPrefs::SetInt("mem_year_4new", y);
    return true;
}

// ---- Start ----

void SDKManager::Start() {
    Debug::Log("mysdk: sdkmanager Start deviceUniqueIdentifier=" + platform::SystemInfo::deviceUniqueIdentifier());

    // The launch-ad wait stays armed only when a launch ad is wanted.
    AdsHelper* ads = AdsHelper::Instance;
    // The null test must stay first, because the last condition reads through the pointer.
    if (ads == nullptr || AdsHelper::isRemoveAds(0) || ads->isShowOpenAds(true) <= 1) endWaitFirstShow();

    // 0 ends the splash at once, 1 shows the bar, and any other value waits for the game to call
    // onSplashFinishLoding. The two waiting paths turn open ads off, and that call turns them on
    // again.
    if (flagShowSplashLoading == 0) {
        onSplashFinishLoding(false);
    } else if (flagShowSplashLoading == 1) {
        showSplashBar();
        if (GameHelper::Instance) GameHelper::Instance->setAllowShowOpenAd(false);
    } else {
        Debug::Log(
            "mysdk: sdkmanager let call when finish loading onSplashFinishLoading "
            "!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!");
        isAllowShowFirstOpen = false;
        if (GameHelper::Instance) GameHelper::Instance->setAllowShowOpenAd(false);
    }

    StartCoroutine(wait4loginLog());
    // Must run before downMoreGame, which walks the list filled here.
    loadMoreGame();
    downMoreGame();
    // The static flag outlives this object, so a manager created later in the same process does
    // not send the retention event again.
    if (flagNewDay && !isLogRetenrion) {
        isLogRetenrion = true;
        AdjustHelper::LogEvent(AdjustEventName::Retention);
    }
    StartCoroutine(initNotify());
    // Awake loads this flag from PlayerPrefs, so 1 can mean that the last process ended inside a
    // level; that level is then reported from its saved number, mode and difficulty.
    if (statusCheckFollowPlay == 1) onEndGame(int(Myapi::LevelPassStatus::EndOther), "terminate");
    GameHelper::showCMP();
}

void SDKManager::showSplashBar() {
    // The bar raises its own floor of 2 s; a length above kSplashSecondsMost would
    // keep the player on the splash (and every later launch with it).
    const float time = float(atMostForPlay("time_splash_scr", PlayerPrefs::GetInt("time_splash_scr", 5),
                                           kSplashSecondsMost, "seconds"));
    platform::GameObject* bar = platform::Resources::Instantiate("Popup/PopupSplashLoading", CanvasLoading.get());
    if (bar == nullptr) return;
    bar->transform().setLocalPosition({});
    bar->transform().setLocalEulerAngles({});
    auto* ctr = bar->GetComponent<SplashLoadingCtr>();
    if (ctr == nullptr) {
        Debug::LogError("mysdk: sdkmanager splash bar resource has no SplashLoadingCtr");
        return;
    }
    splashLoadingCtr = ctr->handle<SplashLoadingCtr>();
    ctr->showLoading(time, false, 2);
}

platform::Routine SDKManager::wait4loginLog() {
    // The waits add up: the frame rate step comes after 0.05 s, the login event after about 2.05 s
    // and the resend of queued events after about 7.05 s. The login is thus handed over before the
    // resend starts.
    co_await platform::WaitForSeconds{0.05f};
    changeFrameRate();
    co_await platform::WaitForSeconds{2.0f};
    Myapi::LogEventApi::Instance().logLogin();
    co_await platform::WaitForSeconds{5.0f};
    Myapi::LogEventApi::Instance().pushMemLog();
}

void SDKManager::changeFrameRate() {}

platform::Routine SDKManager::initNotify() {
    co_await platform::WaitForSeconds{10.0f};
    const int v = PlayerPrefs::GetInt("mem_ver_data_noti", 0);
    plugin::Android::GameHelperAndroid::setupEnviromentNotify(platform::java::kPlayerClass, "app_icon");
    const std::optional<std::string> text = platform::Resources::LoadText("LocalNotify/Android/dataNotify");
    if (!text) co_return;
    const std::optional<NotifyObject> notify = NotifyObject::fromText(*text);
    // Only a higher version passes: with 3 saved, a text of version 3 is skipped and one of
    // version 4 is stored and handed to the plugin.
    if (!notify || notify->ver <= v) co_return;
    // Stored even when the list is empty, so that version is not processed again at the next
    // launch.
    PlayerPrefs::SetInt("mem_ver_data_noti", notify->ver);
    if (!notify->data.empty())
        plugin::Android::GameHelperAndroid::setupLocalNotifyNotify(notify->data2String());
}

// ---- End of the splash ----

void SDKManager::onSplashFinishLoding(bool isSetAllowShowFirstOpen) {
    if (isSetAllowShowFirstOpen) isAllowShowFirstOpen = true;
    // The game builds its first level on this event: once per launch.
    if (!finishLoadRaised_ && !CBFinishloadDing.empty()) {
        finishLoadRaised_ = true;
        CBFinishloadDing.raise();
    }
    if (GameHelper::Instance) GameHelper::Instance->setAllowShowOpenAd(true);
    const int showFirstOpen = PlayerPrefs::GetInt("cf_show_first_open", 1);
    // From the second session on this runs whatever the setting says; in the first it needs
    // "cf_show_first_open" to be 1, which is also the default.
    if (counSessionGame > 1 || (counSessionGame == 1 && showFirstOpen == 1)) doShowFirst(false, false);
    if (AdsHelper::Instance && AdsHelper::Instance->currConfig.OpenAdIsShowFirstOpen != 2)
        isAllowShowFirstOpen = false;
}

// ---- Level bookkeeping ----

void SDKManager::onPlayGame(int lv, int statusplay, const std::string& where, const std::string& mode, int type) {
    duarationPlayLv = 0;
    // A flag still at 1 means the previous level was never ended; this is only logged, and the new
    // level replaces the saved one.
    if (statusCheckFollowPlay == 1)
        Debug::LogError("mysdk: Follow Play game is wrong, let double check end game!!!!!!!!!!!!");
    statusCheckFollowPlay = 1;
    // onEndGame takes the level, mode and difficulty from these keys and not from its caller,
    // which lets it report a level started by an earlier process.
    PlayerPrefs::SetInt("mem_status_play", 1);
    PlayerPrefs::SetInt("mem_lv_play_4_log", lv);
    PlayerPrefs::SetString("mem_mode_play_4_log", mode);
    PlayerPrefs::SetInt("mem_dif_play_4_log", type);
    const std::string prefix = modePrefix(mode);
    FIRhelper::logEvent(levelEvent(prefix, lv, "play"));
    // A replay sends a second event beside the plain one: PlayRe on level 7 without a mode gives
    // "level_007_play" and "level_007_playre".
    if (statusplay == int(Myapi::LevelPassStatus::PlayRe))
        FIRhelper::logEvent(levelEvent(prefix, lv, "playre"));
    else if (statusplay == int(Myapi::LevelPassStatus::PlayAgain))
        FIRhelper::logEvent(levelEvent(prefix, lv, "playagain"));
    Myapi::LogEventApi::Instance().logLevel(lv, mode, Myapi::TypeDif(type), Myapi::LevelPassStatus(statusplay), 0,
                                            where);
}

void SDKManager::stepLevelTimer() {
    // A time scale near zero counts as a pause and adds nothing. Above that, real time is added in
    // full, so one second at half speed still counts as one second.
    if (statusCheckFollowPlay == 1 && platform::Time::timeScale() >= 0.00001f)
        duarationPlayLv += platform::Time::unscaledDeltaTime();
}

void SDKManager::onEndGame(int stateEnd, const std::string& where) {
    // The mismatch is only logged; the report still goes out from the saved keys, with 1 as the
    // level and difficulty when none were saved.
    if (statusCheckFollowPlay != 1)
        Debug::LogError("mysdk: Follow Play game is wrong, let double check play game!!!!!!!!!!!!");
    const int lv = PlayerPrefs::GetInt("mem_lv_play_4_log", 1);
    const std::string mode = PlayerPrefs::GetString("mem_mode_play_4_log", "");
    const int dif = PlayerPrefs::GetInt("mem_dif_play_4_log", 1);
    PlayerPrefs::SetInt("mem_status_play", 0);
    statusCheckFollowPlay = 0;
    // Whole seconds of the level, kept in range.
    const float dua = duarationPlayLv;
    std::int32_t seconds = 0;
    // Converting a float outside the int range is undefined, so NaN, infinity and negative values
    // leave 0 and large ones are capped. 75.9 gives 75.
    if (std::isfinite(dua) && dua > 0)
        seconds = dua >= float(std::numeric_limits<std::int32_t>::max()) ? std::numeric_limits<std::int32_t>::max()
                                                                           : std::int32_t(dua);
    totalTimePlayGame = saturatingAdd(totalTimePlayGame, seconds);
    PlayerPrefs::SetInt("mem_tot_tim_gpla", totalTimePlayGame);

    using Myapi::LevelPassStatus;
    const auto state = LevelPassStatus(stateEnd);
    // Stands for the states the switch does not name, such as End4Re and EndOther. The "again"
    // states send two events, so WinAgain counts under both "win" and "winagain".
    std::string word = "endother";
    std::string second;
    switch (state) {
        case LevelPassStatus::Win: word = "win"; break;
        case LevelPassStatus::WinAgain:
            word = "win";
            second = "winagain";
            break;
        case LevelPassStatus::Lose: word = "lose"; break;
        case LevelPassStatus::LoseAgain:
            word = "lose";
            second = "loseagain";
            break;
        case LevelPassStatus::Skip: word = "skip"; break;
        default: break;
    }
    const std::string prefix = modePrefix(mode);
    FIRhelper::logEvent(levelEvent(prefix, lv, word));
    if (!second.empty()) FIRhelper::logEvent(levelEvent(prefix, lv, second));
    Myapi::LogEventApi::Instance().logLevel(lv, mode, Myapi::TypeDif(dif), state, seconds, where);
    // Tests the unrounded duration: 10.5 s passes, exactly 10 s does not.
    if (dua > 10 && AdsHelper::Instance) AdsHelper::Instance->checkChangeSpecialCon();
}

// ---- More games ----

void SDKManager::loadMoreGame() {
    Debug::Log("mysdk: Sdkmanager loadMoreGame");
    const std::string data = PlayerPrefs::GetString("my_more_game_data_mem", "");
    // Pieces that fromString refuses are skipped. The rest are appended to what the list already
    // holds, so a second call would add them twice.
    for (std::string_view piece : text::split(data, ';')) {
        MoreGameOb game;
        if (game.fromString(std::string(piece))) listMoreGame.push_back(std::move(game));
    }
}

// Fills the download cache ahead of use: the button image, then for each game its
// playable ad (an image or a text document) and its icon. Nothing waits for them.
void SDKManager::downMoreGame() {
    Debug::Log("mysdk: Sdkmanager downMoreGame");
    const std::string btMore = PlayerPrefs::GetString("my_more_game_btmore_mem", "");
    // A text of 10 characters or fewer, the empty default included, is taken as no address.
    if (btMore.size() > 10) ImageLoader::loadImageTexture(btMore, 100, 100, nullptr);
    for (const auto& game : listMoreGame) {
        // A game without an address has nothing to fetch.
        if (!game.playAbleAds.empty()) {
            // A static ad is fetched as an image; any other is fetched as text only when
            // playOnClient is 1, and otherwise not at all.
            if (game.isStatic == 1) {
                DownLoadUtil::downloadImg(game.playAbleAds, "", nullptr);
            } else if (game.playOnClient == 1) {
                DownLoadUtil::downloadText(game.playAbleAds, "", nullptr);
            }
        }
        if (!game.icon.empty()) ImageLoader::loadImageTexture(game.icon, 100, 100, nullptr);
    }
}

void SDKManager::saveMoreGame() {
    Debug::Log("mysdk: Sdkmanager saveMoreGame");
    std::string data;
    for (std::size_t i = 0; i < listMoreGame.size(); ++i) {
        // The separator goes between entries only, matching the split in loadMoreGame. An empty
        // list stores an empty text, which replaces the earlier data.
        if (i > 0) data += ';';
        data += listMoreGame[i].ToString();
    }
    PlayerPrefs::SetString("my_more_game_data_mem", data);
}

}  // namespace davazi::sdk
