/*
 * Gives the game one entry point for device services, stored settings, store links and the ad
 * shown at launch. Awake registers the first instance and restores its codes from the preferences;
 * Start then asks Android for whatever is still absent. Those answers arrive as messages, update
 * the fields at once and queue the saving and the follow-up work on the main thread. Most other
 * methods forward to GameHelperAndroid, while the launch ad chooses between the native open ad and
 * the full-screen ads of AdsHelper.
 */
#include "foundation/GameHelper.h"

#include <exception>

#include <fmt/format.h>

#include "ads/orchestration/AdsHelper.h"
#include "ads/orchestration/GameAdsHelperBridge.h"
#include "foundation/GameHelperAndroid.h"
#include "foundation/MutilLanguage.h"
#include "foundation/SdkUtil.h"
#include "foundation/TextUtil.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/MainThreadDispatcher.h"
#include "platform/PlayerPrefs.h"
#include "platform/ProcessState.h"
#include "platform/Time.h"
#include "sdk_hub/FIRhelper.h"
#include "sdk_hub/SDKManager.h"

namespace davazi::sdk {

using davazi::plugin::Android::GameHelperAndroid;
using platform::Debug;
using platform::PlayerPrefs;

namespace {

// Both the initialisers and the process reset read these, so starting and reset values stay the
// same. As constant pointers they are ready before the strings below are constructed.
const char* const kDefaultUrlStoreMarket = "market://details?id={0}";
const char* const kDefaultUrlStoreWeb = "https://play.google.com/store/apps/details?id={0}";
const char* const kDefaultUrlFanpageApp = "fb://page/{0}";
const char* const kDefaultUrlFanpageWeb = "https://www.facebook.com/{0}";
const char* const kDefaultPackageSocialApp = "com.facebook.katana";

// Puts `value` in place of every "{0}" of `form` (the value is not itself a format).
std::string fillForm(const std::string& form, const std::string& value) { return text::replaceAll(form, "{0}", value); }

struct Vibration {
    int amplitude;
    int length;
};

// The error, success and warning kinds share amplitude -1 and differ only in length: 70, 60 and
// 50. An enumerator without a case gets {60, 35}.
Vibration vibrationOf(Type_vibreate type) {
    switch (type) {
        case Vib_Max: return {100, 200};
        case Vib_Error: return {-1, 70};
        case Vib_Success: return {-1, 60};
        case Vib_Waring: return {-1, 50};
        case Vib_Light: return {70, 40};
        case Vib_Medium: return {85, 55};
        case Vib_Heavy: return {100, 70};
        default: return {60, 35};
    }
}

// Ends a launch ad: the overlay goes, the game runs again.
void onLaunchAdState(AD_State state) {
    // A failed show must resume the game just as a close does, or time would stay stopped. The
    // time scale is restored before the listeners hear that the pause is over.
    if (state == AD_State::AD_SHOW_FAIL || state == AD_State::AD_CLOSE) {
        SDKManager::hidePopupShowFirstAds();
        SDKManager::flagTimeScale = 0;
        platform::Time::setTimeScale(1.0f);
        if (!SDKManager::CBPauseGame.empty()) SDKManager::CBPauseGame.raise(false);
    } else if (state == AD_State::AD_SHOW) {
        // While the ad is on screen only the overlay goes; the time scale waits for the close.
        SDKManager::hidePopupShowFirstAds();
    }
}

}  // namespace

std::string GameHelper::urlStoreMarket = kDefaultUrlStoreMarket;
std::string GameHelper::urlStoreWeb = kDefaultUrlStoreWeb;
std::string GameHelper::urlFanpageApp = kDefaultUrlFanpageApp;
std::string GameHelper::urlFanpageWeb = kDefaultUrlFanpageWeb;
std::string GameHelper::packageSocialApp = kDefaultPackageSocialApp;
GameHelper* GameHelper::Instance = nullptr;
bool GameHelper::isShowCMP = false;

TANDREL_PROCESS_RESET(resetGameHelperStatics) {
    GameHelper::Instance = nullptr;
    GameHelper::isShowCMP = false;
    GameHelper::urlStoreMarket = kDefaultUrlStoreMarket;
    GameHelper::urlStoreWeb = kDefaultUrlStoreWeb;
    GameHelper::urlFanpageApp = kDefaultUrlFanpageApp;
    GameHelper::urlFanpageWeb = kDefaultUrlFanpageWeb;
    GameHelper::packageSocialApp = kDefaultPackageSocialApp;
}

// The launch callback is kept as a member because showAppOpenAdFirst hands the same one to either
// way of showing a full-screen ad.
GameHelper::GameHelper() : cbShowFirst_(&onLaunchAdState) {
    // Android's answers are dispatched by these strings, so renaming a method does not change the
    // message it receives.
    registerMessage("HandleGetCountryCode", [this](const std::string& d) { HandleGetCountryCode(d); });
    registerMessage("HandleGetAdsIdentify", [this](const std::string& d) { HandleGetAdsIdentify(d); });
}

void GameHelper::Awake() {
    // A later instance leaves the registered one alone and keeps its own default fields.
    if (Instance) return;
    Instance = this;
    deviceid = platform::SystemInfo::deviceUniqueIdentifier();
    countryCode = PlayerPrefs::GetString("mem_countryCode", "");
    languageCode = PlayerPrefs::GetString("mem_languageCode", CountryDefault);
    const std::string storedAdsId = PlayerPrefs::GetString("key_ads_identify", "");
    isAlowShowOpen = true;
    // An all-zero advertising id counts as none.
    AdsIdentify = storedAdsId.rfind("0000000", 0) == 0 ? std::string() : storedAdsId;
    // This replaces the stored language read above with the device's current one and saves it.
    getLanguageCode();
    // The fallback applies in memory only, since getLanguageCode has already saved what it
    // received.
    if (languageCode.empty()) languageCode = CountryDefault;
    MutilLanguage::Instance().initRes();
}

void GameHelper::Start() {
    // The ads are first configured with the stored country; HandleGetCountryCode configures them
    // again if the answer differs.
    if (AdsHelper::Instance) AdsHelper::Instance->configWithRegion(false);
    if (countryCode.empty() || countryCode == CountryDefault) GameHelperAndroid::getCountryCode(false);
    // An id that Awake dropped is empty by now, so it is requested again like one that was never
    // stored.
    if (AdsIdentify.size() <= 1) {
        Debug::Log("mysdk: call getAdsIdentify");
        GameHelperAndroid::getAdsIdentify();
    }
}

void GameHelper::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

std::int64_t GameHelper::CurrentTimeMilisReal() { return GameHelperAndroid::CurrentTimeMilisReal(); }

void GameHelper::getLanguageCode() {
    languageCode = text::toLowerAscii(GameHelperAndroid::getLanguageCode());
    Debug::Log("mysdk: getLanguageCode=" + languageCode);
    PlayerPrefs::SetString("mem_languageCode", languageCode);
}

void GameHelper::getCountryCode() { GameHelperAndroid::getCountryCode(false); }

void GameHelper::getAdsIdentify() {
    Debug::Log("mysdk: call getAdsIdentify");
    GameHelperAndroid::getAdsIdentify();
}

void GameHelper::HandleGetCountryCode(const std::string& description) {
    // Taken before the overwrite, because the queued step compares the two codes. With "vn"
    // stored, an answer of "VN" becomes "vn" and causes no new ad configuration, though it is
    // still saved.
    const std::string oldCode = countryCode;
    countryCode = text::toLowerAscii(description);
    // The queued work holds a handle instead of this, as the object may be destroyed before the
    // queue runs; the handle then gives null and the work is dropped.
    auto self = handle<GameHelper>();
    platform::MainThreadDispatcher::Instance().Enqueue([self, oldCode] {
        GameHelper* me = self.get();
        if (!me) return;
        Debug::Log("mysdk: countryCode=" + me->countryCode);
        PlayerPrefs::SetString("mem_countryCode", me->countryCode);
        if (FIRhelper::Instance) FIRhelper::Instance->Invoke("checkCoty", 30);
        if (oldCode != me->countryCode && AdsHelper::Instance) AdsHelper::Instance->configWithRegion(false);
    });
}

void GameHelper::HandleGetAdsIdentify(const std::string& description) {
    // Kept exactly as received; the test for leading zeros is made when Awake reads the stored id
    // on a later start.
    AdsIdentify = description;
    Debug::Log("mysdk: AdsIdentify=" + AdsIdentify);
    auto self = handle<GameHelper>();
    platform::MainThreadDispatcher::Instance().Enqueue([self] {
        if (GameHelper* me = self.get()) PlayerPrefs::SetString("key_ads_identify", me->AdsIdentify);
    });
}

// True means that a full-screen ad was shown through AdsHelper or its adsAdmobMyLower. The native
// open ad gives false even when it was requested, so false does not mean that nothing will appear.
bool GameHelper::showAppOpenAdFirst() {
    Debug::Log(fmt::format("mysdk: ads open showAppOpenAdFirst isAlowShowOpen={}", isAlowShowOpen ? "True" : "False"));
    AdsHelper* hub = AdsHelper::Instance;
    if (!isAlowShowOpen || !hub || hub->isShowOpenAds(true) < 1) {
        // A cleared flag therefore blocks one attempt only: this call re-arms it for the next.
        isAlowShowOpen = true;
        return false;
    }
    const int type = PlayerPrefs::GetInt("cf_open_ad_type", 0);
    // Types 0, 2 and 4 use the native ad alone, and an unset preference counts as 0. Type 3 tries
    // the full-screen ad first and falls back to the native one; the remaining types have no
    // fallback.
    if (type == 0 || type == 2 || type == 4) {
        GameHelperAndroid::showAppOpenAd(true);
        return false;
    }
    // With the new flow on, adsAdmobMyLower gets the first try, and its failure falls through to
    // the general showFull.
    if (hub->isNewlogFirtOpen == 1 && hub->adsAdmobMyLower) {
        if (hub->adsAdmobMyLower->showFull(AdsBase::PLFullSplash, cbShowFirst_)) return true;
    }
    const bool shown = hub->showFull(AdsBase::PLFullSplash, 99, 0, false, false, false, cbShowFirst_, false, false);
    if (type == 3 && !shown) GameHelperAndroid::showAppOpenAd(true);
    return shown;
}

void GameHelper::loadAppOpenAdFull4First() {
    AdsHelper* hub = AdsHelper::Instance;
    // Type 0 goes straight to the native ad in showAppOpenAdFirst, so no full-screen ad is loaded
    // for it.
    if (hub && hub->isShowOpenAds(true) > 0 && PlayerPrefs::GetInt("cf_open_ad_type", 0) != 0)
        hub->loadFull4ThisTurn(AdsBase::PLFullSplash, true, 99, false, nullptr);
}

void GameHelper::setFlagAdShowing() {
    AdsHelper* hub = AdsHelper::Instance;
    // Without a hub the open ad is allowed. With one, a showing ad or a cleared isAlowShowOpen
    // forbids it: isAdsShowing true gives false whatever the other flag says.
    const bool allowed = !hub || (!hub->isAdsShowing && isAlowShowOpen);
    setAllowShowOpenAd(allowed);
}

void GameHelper::setAllowShowOpenAd(bool isShowopen) {
    SdkUtil::logd("GameHelper setAllowShowOpenAd=", isShowopen);
    GameHelperAndroid::setAllowShowOpen(isShowopen);
}

void GameHelper::configAppOpenAd(int typeShow, int showat, int isShowFirstOpen, int deltime, const std::string& adid) {
    GameHelperAndroid::configAppOpenAd(typeShow, showat, isShowFirstOpen, deltime, adid);
}

void GameHelper::setRemoveAds4OpenAds(int isRemove) { GameHelperAndroid::setRemoveAds4OpenAds(isRemove); }

bool GameHelper::isOpenAdLoaded() { return GameHelperAndroid::isOpenAdLoaded(); }

bool GameHelper::showCMP() {
    // The static flag covers this process and the preference earlier runs. The bridge is told when
    // the form is skipped, so that path is reported too.
    if (isShowCMP || PlayerPrefs::GetInt("mem_show_CMP", 0) > 0) {
        GameAdsHelperBridge::unityOnNotShowCMP();
        return false;
    }
    // Set before the native call, so a second call made meanwhile takes the skipped path.
    isShowCMP = true;
    GameHelperAndroid::showCMP(false);
    return true;
}

bool GameHelper::isRequestIDFA() {
    // The stored level is only logged; the result is false whatever it holds.
    const int lv = PlayerPrefs::GetInt("lv_show_request_idfa", 0);
    Debug::Log("mysdk: requestIDFA lvshowrequest=" + std::to_string(lv));
    return false;
}

void GameHelper::requestIDFA() { PlayerPrefs::SetInt("lv_show_request_idfa", -1); }

void GameHelper::gotoStore(const std::string& idapp) { platform::Application::OpenURL(fillForm(urlStoreMarket, idapp)); }

void GameHelper::gotoLink(const std::string& url) { platform::Application::OpenURL(url); }

std::string GameHelper::getlinkStore() { return fillForm(urlStoreMarket, platform::Application::identifier()); }

std::string GameHelper::getlinkHttpStore() { return fillForm(urlStoreWeb, platform::Application::identifier()); }

void GameHelper::openFanpage(const std::string& pageid) {
    // The app form needs an installed app that opens its scheme, so the web form serves when
    // packageSocialApp is absent. The reference binds to one of two statics and cannot dangle.
    const std::string& form = checkPackageAppIsPresent(packageSocialApp) ? urlFanpageApp : urlFanpageWeb;
    platform::Application::OpenURL(fillForm(form, pageid));
}

bool GameHelper::checkPackageAppIsPresent(const std::string& package) {
    return GameHelperAndroid::checkPackageAppIsPresent(package);
}

bool GameHelper::appReview() {
    try {
        GameHelperAndroid::appReview();
        // True says that the request raised no exception, not that the user left a review.
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void GameHelper::rate() { appReview(); }

void GameHelper::Vibrate(Type_vibreate type) {
    // A missing setting counts as on; only a stored 0, as ChangeSettingVibrate(false) writes,
    // silences it.
    if (PlayerPrefs::GetInt(KeyConfigVibrate, 1) == 0) return;
    const Vibration v = vibrationOf(type);
    // A failing vibration ends here unlogged, and the caller carries on.
    try {
        GameHelperAndroid::Vibrate(v.amplitude, v.length);
    } catch (const std::exception&) {
    }
}

void GameHelper::ChangeSettingVibrate(bool value) { PlayerPrefs::SetInt(KeyConfigVibrate, value ? 1 : 0); }

int GameHelper::getFreeMem() { return GameHelperAndroid::getFreeMem(); }

void GameHelper::switchFlash(bool isOn) { GameHelperAndroid::switchFlash(isOn); }

float GameHelper::getScreenWidth() { return float(platform::Screen::width()); }

void GameHelper::pushNotify(int when, const std::string& title, const std::string& msg) {
    // The request is only logged; nothing is scheduled here.
    Debug::Log(fmt::format("mysdk: pushNotify when={}, title={}, msg={}", when, title, msg));
}

void GameHelper::fixbugBanner() {}

void GameHelper::ScreenInfo() {}

// A fixed figure, not a measurement: a caller comparing it with a needed size gets the same
// verdict on every device.
int GameHelper::getFreeDisk() { return 10000; }

bool GameHelper::checkLvXaDu() { return true; }

// This and the three image operations below answer false without looking at their arguments, so
// callers must treat them as not done.
bool GameHelper::deleteImagesFromImessage(const std::vector<std::string>&, const std::string&) { return false; }

bool GameHelper::deleteImageFromImessage(const std::string&, const std::string&) { return false; }

bool GameHelper::shareImages2Imessage(const std::vector<std::string>&, const std::vector<int>&,
                                      const std::vector<std::uint8_t>&, const std::string&) {
    return false;
}

bool GameHelper::shareImage2Imessage(const std::vector<std::uint8_t>&, const std::string&, const std::string&) {
    return false;
}

void GameHelper::checkCountryNoInapp() {}

}  // namespace davazi::sdk
