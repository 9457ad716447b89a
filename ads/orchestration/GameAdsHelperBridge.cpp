/*
 * Turns text messages from the native side into ad, consent and focus actions. Awake makes one
 * bridge the instance and binds message names to handlers. Open-ad handlers queue their work
 * through post, while the rest change stored preferences, raise the consent event or move the
 * hub's state on. The open-ad path goes through several refusals, tries ad sources in an order set
 * by OpenAdShowtype and pauses the game, with resumeCallBack as the counterpart. The hub and the
 * helpers are reached through static instances that may be null, so they are tested before use.
 */
#include "ads/orchestration/GameAdsHelperBridge.h"

#include <cstdint>
#include <string>

#include "ads/orchestration/AdsHelper.h"
#include "foundation/AdsProcessCB.h"
#include "foundation/GameHelper.h"
#include "foundation/GameHelperAndroid.h"
#include "foundation/TextUtil.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/ProcessState.h"
#include "platform/Time.h"
#include "sdk_hub/FIRhelper.h"
#include "sdk_hub/SDKManager.h"

namespace davazi::sdk {

using platform::Debug;
using platform::PlayerPrefs;

GameAdsHelperBridge* GameAdsHelperBridge::Instance = nullptr;
platform::SharedEvent<int, const std::string&> GameAdsHelperBridge::CBRequestGDPR;

// Puts the statics back to their starting state. Clearing the event also drops its subscribers, so
// code that listens for consent has to subscribe again afterwards.
TANDREL_PROCESS_RESET(resetGameAdsHelperBridgeStatics) {
    GameAdsHelperBridge::Instance = nullptr;
    GameAdsHelperBridge::CBRequestGDPR.clear();
}

namespace {

constexpr const char* kKeyShowCmp = "mem_show_CMP";
constexpr const char* kKeyAllowTrack = "user_allow_track_ads";
constexpr const char* kKeyOpenAdId = "mem_df0_open_id";
constexpr const char* kSplashPlacement = "full_splash";
constexpr float kCheckCloseErrDelay = 2.0f;

// With no subscriber the report is dropped: nothing here stores it for a later one.
void raiseGdpr(int state, const std::string& data) {
    if (!GameAdsHelperBridge::CBRequestGDPR.empty()) GameAdsHelperBridge::CBRequestGDPR.raise(state, data);
}

bool splashNetworkFirst(int type) { return type == 0 || type == 2; }

}  // namespace

void GameAdsHelperBridge::unityOnNotShowCMP() {
    Debug::Log("mysdk: GameAdsHelperBridge unityOnNotShowCMP");
    raiseGdpr(0, "0");
}

// ---------------------------------------------------------------- lifecycle

void GameAdsHelperBridge::Awake() {
    // A second bridge leaves here before it is renamed or registers a handler, so one message is
    // not handled twice.
    if (Instance != nullptr) return;
    Instance = this;
    gameObject().setName(kObjectName);

    registerMessage("showOpenAd", [this](const std::string& d) { showOpenAd(d); });
    registerMessage("showOpenAdsRe", [this](const std::string& d) { showOpenAdsRe(d); });
    registerMessage("onShowOpenNative", [this](const std::string& d) { onShowOpenNative(d); });
    registerMessage("onOpenAdPaidEvent", [this](const std::string& d) { onOpenAdPaidEvent(d); });
    registerMessage("requestIDFACallBack", [this](const std::string& d) { requestIDFACallBack(d); });
    registerMessage("gameIsBecomeActive", [this](const std::string& d) { gameIsBecomeActive(d); });
    registerMessage("gameIsResignActive", [this](const std::string& d) { gameIsResignActive(d); });
    registerMessage("onshowCmp", [this](const std::string&) { onshowCmp(); });
    registerMessage("AndroidCBOnShowCMP", [this](const std::string& d) { AndroidCBOnShowCMP(d); });
    registerMessage("AndroidCBCMP", [this](const std::string& d) { AndroidCBCMP(d); });
    registerMessage("iOSCBOnShowCMP", [this](const std::string& d) { iOSCBOnShowCMP(d); });
    registerMessage("iOSCBCMP", [this](const std::string& d) { iOSCBCMP(d); });
    // gameIsBecomeActive starts this delayed call by name, so the text has to match the one passed
    // to Invoke.
    registerMethod("waitCheckAdsCloseErr", [this] { waitCheckAdsCloseErr(); });
}

void GameAdsHelperBridge::OnDestroy() {
    // A later copy being destroyed must not clear the pointer to the first bridge.
    if (Instance == this) Instance = nullptr;
}

// ---------------------------------------------------------------- open-ad messages (posted)

void GameAdsHelperBridge::post(void (GameAdsHelperBridge::*work)(const std::string&),
                               const std::string& description) {
    // The task may run after this object is gone, so it holds a handle and looks the bridge up
    // when it runs. The text is captured by value because the caller's reference may have ended by
    // then.
    auto self = handle<GameAdsHelperBridge>();
    AdsProcessCB::Instance().Enqueue([self, work, description] {
        if (auto* bridge = self.get()) (bridge->*work)(description);
    });
}

void GameAdsHelperBridge::showOpenAd(const std::string& description) {
    post(&GameAdsHelperBridge::_showOpenAds, description);
}

void GameAdsHelperBridge::showOpenAdsRe(const std::string& description) {
    post(&GameAdsHelperBridge::_showOpenAdsRe, description);
}

void GameAdsHelperBridge::onShowOpenNative(const std::string& description) {
    post(&GameAdsHelperBridge::_onShowOpenNative, description);
}

void GameAdsHelperBridge::onOpenAdPaidEvent(const std::string& description) {
    post(&GameAdsHelperBridge::_onOpenAdPaid, description);
}

// ---------------------------------------------------------------- open-ad flow

void GameAdsHelperBridge::pauseGame() {
    // The flag, the time scale and the pause event change together here, and resumeCallBack undoes
    // the same three. A change on one side needs the matching change on the other.
    SDKManager::flagTimeScale = 1;
    platform::Time::setTimeScale(0.0f);
    if (!SDKManager::CBPauseGame.empty()) SDKManager::CBPauseGame.raise(true);
}

const AdCallBack& GameAdsHelperBridge::resumeCallBack() {
    // Built once, on first use, and captures nothing, so the returned reference stays valid for
    // later requests. States other than a close or a failed show leave the pause in place.
    static const AdCallBack cb = [](AD_State state) {
        if (state != AD_State::AD_CLOSE && state != AD_State::AD_SHOW_FAIL) return;
        SDKManager::flagTimeScale = 0;
        platform::Time::setTimeScale(1.0f);
        if (!SDKManager::CBPauseGame.empty()) SDKManager::CBPauseGame.raise(false);
    };
    return cb;
}

void GameAdsHelperBridge::_showOpenAds(const std::string& description) {
    Debug::Log("mysdk: ads open call _showOpenAds=" + description);
    AdsHelper* hub = AdsHelper::Instance;
    const bool showing = hub != nullptr && hub->isAdsShowing;
    bool allowed = true;
    if (GameHelper* helper = GameHelper::Instance) {
        allowed = helper->isAlowShowOpen;
        // A false isAlowShowOpen blocks one open ad only: this call is refused and the flag goes
        // back to true for the next. It is used up even when the call would be refused anyway, for
        // example because an ad is on screen.
        if (!allowed) helper->isAlowShowOpen = true;
    }
    Debug::Log(std::string("mysdk: ads open _showOpenAds isAdsShowing=") + (showing ? "True" : "False"));
    if (showing || !allowed || hub == nullptr) return;
    // Back to the front because a full-screen ad just closed: no second ad right after it.
    if (hub->isFullScreenJustClosed()) {
        Debug::Log("mysdk: ads open _showOpenAds a full-screen ad closed just now, none shown");
        return;
    }
    if (hub->isShowOpenAds(false) <= 0) return;

    const int type = hub->currConfig.OpenAdShowtype;
    if (splashNetworkFirst(type) && hub->showOpenAds()) {
        pauseGame();
        return;
    }
    // Types 0 and 2 get here only after the hub's open ad failed to show, so it is not tried again
    // below. Type 3 goes interstitial, hub open ad, then the plugin's own ad; type 4 stops after
    // the first two.
    bool shown = hub->showFull(kSplashPlacement, 99, 0, false, true, false, resumeCallBack(), false, false);
    if (!splashNetworkFirst(type) && !shown) shown = hub->showOpenAds();
    if (shown) {
        pauseGame();
    } else if (type == 3) {
        plugin::Android::GameHelperAndroid::showAppOpenAd(false);
    }
}

void GameAdsHelperBridge::_showOpenAdsRe(const std::string& description) {
    Debug::Log("mysdk: ads open call _showOpenAdsRe=" + description);
    AdsHelper* hub = AdsHelper::Instance;
    // Without a hub _showOpenAds shows nothing, but it still logs and uses up a one-time block
    // held in GameHelper.
    if (hub == nullptr || hub->currConfig.OpenAdShowtype == 2) _showOpenAds(description);
}

void GameAdsHelperBridge::_onShowOpenNative(const std::string& description) {
    Debug::Log("mysdk: call _onShowOpenNative=" + description);
    if (description.empty()) return;
    if (description == "onAdClose") {
        FIRhelper::logEvent("show_ads_open_" + description);
        // The plugin's own open ad left the screen.
        if (AdsHelper::Instance != nullptr) AdsHelper::Instance->noteFullScreenClosed();
    } else if (description == "onFirstAdOpen") {
        // The plugin showed the launch ad itself: the start-up hub stops waiting for one.
        if (SDKManager::Instance != nullptr) SDKManager::Instance->onFirstAdShow();
    }
}

void GameAdsHelperBridge::_onOpenAdPaid(const std::string& description) {
    const auto parts = text::split(description, ';');
    // "1;USD;2500" is reported as precision 1, currency USD and 2500 micros, that is 0.0025 USD. A
    // text with another number of parts is ignored as a whole, while an unreadable number is
    // reported as 0.
    if (parts.size() != 3) return;
    const int precision = text::parseInteger<int>(parts[0]).value_or(0);
    const std::string currency(parts[1]);
    const std::int64_t valueMicros = text::parseInteger<std::int64_t>(parts[2]).value_or(0);
    const std::string fallbackId = AdsHelper::Instance != nullptr ? AdsHelper::Instance->OpenAdIdAndroid : "";
    const std::string adUnitId = PlayerPrefs::GetString(kKeyOpenAdId, fallbackId);
    FIRhelper::logEventAdsPaidAdmob(kOpenAdFormat, adUnitId, precision, currency, valueMicros);
}

// ---------------------------------------------------------------- tracking and focus (at once)

void GameAdsHelperBridge::requestIDFACallBack(const std::string& description) {
    Debug::Log("mysdk: GameAdsHelperBridge requestIDFACallBack=" + description);
    if (!description.empty()) {
        // A '3' anywhere in the answer stores 1, and other text stores -1. An empty answer leaves
        // the stored choice as it was.
        if (description.find('3') != std::string::npos) {
            PlayerPrefs::SetInt(kKeyAllowTrack, 1);
            if (GameHelper::Instance != nullptr) GameHelper::Instance->getAdsIdentify();
        } else {
            PlayerPrefs::SetInt(kKeyAllowTrack, -1);
        }
    }
    // Runs for empty answers too, and after the preference is written, so the new value is already
    // stored when initAds starts.
    if (AdsHelper::Instance != nullptr) AdsHelper::Instance->initAds();
}

void GameAdsHelperBridge::gameIsResignActive(const std::string&) {
    Debug::Log("GameAdsHelperBridge gameIsResignActive");
    AdsHelper* hub = AdsHelper::Instance;
    if (hub == nullptr) return;
    // Status 1 becomes 2 when the app leaves the front, and gameIsBecomeActive acts only on 2. A
    // status that was not 1 at this moment is left alone.
    if (hub->statuschekAdsFullErr == 1) hub->statuschekAdsFullErr = 2;
    if (hub->statuschekAdsGiftErr == 1) hub->statuschekAdsGiftErr = 2;
}

void GameAdsHelperBridge::gameIsBecomeActive(const std::string&) {
    Debug::Log("GameAdsHelperBridge gameIsBecomeActive");
    AdsHelper* hub = AdsHelper::Instance;
    if (hub == nullptr) return;
    if (hub->statuschekAdsFullErr == 2) Invoke("waitCheckAdsCloseErr", kCheckCloseErrDelay);
    if (hub->statuschekAdsGiftErr == 2) Invoke("waitCheckAdsCloseErr", kCheckCloseErrDelay);
}

void GameAdsHelperBridge::waitCheckAdsCloseErr() {
    Debug::Log("GameAdsHelperBridge waitCheckAdsCloseErr");
    if (AdsHelper::Instance != nullptr) AdsHelper::Instance->waitStatusAdsCloseErr();
}

// ---------------------------------------------------------------- consent (at once)

void GameAdsHelperBridge::onshowCmp() { PlayerPrefs::SetInt(kKeyShowCmp, 1); }

// Shared by the Android and iOS messages. Unlike onshowCmp, whose name differs only in case, it
// also raises the consent event.
void GameAdsHelperBridge::onShowCmp(const char* logLine, const std::string& description) {
    Debug::Log(logLine);
    PlayerPrefs::SetInt(kKeyShowCmp, 1);
    raiseGdpr(0, description);
}

// The consent string is personal data: the log gets its length only.
void GameAdsHelperBridge::onCmp(const char* logPrefix, const std::string& description) {
    // The plugin hands the text over as UTF-8, the platform's own encoding: it passes unchanged.
    const std::string& consent = description;
    Debug::Log(std::string(logPrefix) + "<" + std::to_string(consent.size()) + " bytes>");
    raiseGdpr(1, consent);
}

void GameAdsHelperBridge::AndroidCBOnShowCMP(const std::string& description) {
    onShowCmp("mysdk: GameAdsHelperBridge AndroidCBOnShowCMP", description);
}

void GameAdsHelperBridge::AndroidCBCMP(const std::string& description) {
    onCmp("mysdk: GameAdsHelperBridge AndroidCBCMP=", description);
}

void GameAdsHelperBridge::iOSCBOnShowCMP(const std::string& description) {
    onShowCmp("mysdk: GameAdsHelperBridge iOSCBOnShowCMP", description);
}

void GameAdsHelperBridge::iOSCBCMP(const std::string& description) {
    onCmp("mysdk: GameAdsHelperBridge iOSCBCMP=", description);
}

}  // namespace davazi::sdk
