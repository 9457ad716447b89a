// SDKManager: the launch ad, the wait overlay, the per-frame step, the resume
// guard and the ad-click bookkeeping.
#include <fmt/format.h>

#include <limits>

#include "ads/orchestration/AdsBase.h"
#include "ads/orchestration/AdsHelper.h"
#include "foundation/GameHelper.h"
#include "foundation/GameHelperAndroid.h"
#include "platform/Device.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/ProcessState.h"
#include "platform/Resources.h"
#include "platform/Time.h"
#include "sdk_hub/FIRhelper.h"
#include "sdk_hub/SDKManager.h"

namespace davazi::sdk {

using platform::Debug;

platform::Handle<platform::GameObject> SDKManager::PopupShowFirstAds;
std::vector<std::string> SDKManager::testDeviceIds;

// Only the overlay handle is dropped here; testDeviceIds is a build setting and keeps its
// contents.
TANDREL_PROCESS_RESET(resetSDKManagerLaunchAdStatics) { SDKManager::PopupShowFirstAds.reset(); }

namespace {

// What tcheckFirstShow shows once the wait is over.
constexpr float kWaitOver = 10000.0f;
// Frames the wait overlay stays up at most.
constexpr int kWaitOverlayFrames = 90;
// Paused frames after which a touch resumes the game.
constexpr std::int32_t kResumeGuardFrames = 200;

const char* boolText(bool b) { return b ? "True" : "False"; }

// Does nothing while the handle is empty, so callers need no check of their own.
void setOverlay(bool on) {
    if (auto* o = SDKManager::PopupShowFirstAds.get()) o->SetActive(on);
}

// Child 1 of the overlay (its spinner), when it exists.
void setSpinner(bool on) {
    auto* o = SDKManager::PopupShowFirstAds.get();
    if (o == nullptr || o->children().size() < 2) return;
    o->children()[1]->SetActive(on);
}

}  // namespace

// ---- Per-frame step ----

void SDKManager::Update() {
    stepLevelTimer();
    // Runs before the pre-roll block, so a pre-roll begun in this frame already counts this
    // frame's time.
    stepWaitFirstShow();

    // Pre-roll: the game stands paused under the overlay for one second.
    if (stateShowFirstAds == 1) {
        // Unscaled time is needed: the wait step set the time scale to 0 when it began the
        // pre-roll, so scaled time would stand still.
        timeCount4ShowFirstAds += platform::Time::unscaledDeltaTime();
        if (timeCount4ShowFirstAds >= 1.0f) {
            stateShowFirstAds = 0;
            Debug::Log("mysdk: SdkManager doShowFirst Update5");
            doShowFirst(false, false);
        }
    }

    // Resume guard: a pause whose end never came is ended by a touch.
    if (flagTimeScale > 0 && platform::Time::timeScale() == 0.0f) {
        // doShowFirst starts the count at 1, so it reaches 201 on the 200th paused pass and a
        // touch counts from then on. The cap keeps a very long pause from overflowing the counter.
        if (flagTimeScale < std::numeric_limits<std::int32_t>::max()) ++flagTimeScale;
        if (flagTimeScale > kResumeGuardFrames && platform::Input::GetMouseButton(0)) {
            flagTimeScale = 0;
            platform::Time::setTimeScale(1.0f);
            hidePopupShowFirstAds();
        }
    }

    // Overlay countdown.
    if (isShowWaitShowfull > 0) {
        // Hides on the step from 1 to 0 only. At 0 this block is skipped, so an overlay raised
        // without a countdown stays up.
        const bool last = isShowWaitShowfull == 1;
        --isShowWaitShowfull;
        if (last) hidePopupShowFirstAds();
    }
}

void SDKManager::endWaitFirstShow() {
    isWaitFirstShowOver = true;
    tcheckFirstShow = kWaitOver;
}

void SDKManager::stepWaitFirstShow() {
    if (isWaitFirstShowOver) return;
    AdsHelper* ads = AdsHelper::Instance;
    if (ads == nullptr) {
        // With no ads helper the wait ends for good; a helper created later gets no attempt from
        // this step.
        endWaitFirstShow();
        return;
    }
    const float wait = float(ads->currConfig.OpenAdTimeWaitShowFirst);
    // A wait length of 0 or less ends here on the first frame, before any attempt.
    if (!(tcheckFirstShow < wait)) {
        endWaitFirstShow();
        return;
    }

    const float scale = platform::Time::timeScale();
    // A stopped game has a zero scaled frame time, so the unscaled one keeps the wait moving
    // towards its deadline.
    tcheckFirstShow += scale <= 0.00001f ? platform::Time::unscaledDeltaTime() : platform::Time::deltaTime();
    // doShowFirst refuses on this same flag, so waiting longer would gain nothing.
    if (ads->isShowFulled) {
        endWaitFirstShow();
        return;
    }
    const bool deadline = tcheckFirstShow >= wait;
    // Tests run about every half second. tpreCheck starts at -1, so the first frame tests at once,
    // and the deadline frame tests regardless: with a wait of 5, a test at 4.8 is still followed
    // by one at 5.01.
    if (!(tcheckFirstShow - tpreCheck >= 0.5f || deadline)) return;
    tpreCheck = tcheckFirstShow;
    // Without permission no ad is tried, yet the clock runs on and the deadline below still ends
    // the wait.
    if (isAllowShowFirstOpen) {
        const int type = ads->currConfig.OpenAdShowtype;
        // Types 0, 2 and 4 wait for the plugin's app-open ad; other types wait for a PLFullSplash
        // ad.
        const bool pluginMode = type == 0 || type == 2 || type == 4;
        if (!pluginMode) {
            if (ads->isFull4Show(AdsBase::PLFullSplash, true, true)) {
                // Starts the pre-roll: Update counts one second under the overlay, then calls
                // doShowFirst.
                stateShowFirstAds = 1;
                endWaitFirstShow();
                setOverlay(true);
                platform::Time::setTimeScale(0.0f);
                timeCount4ShowFirstAds = 0;
                Debug::Log("mysdk: sdkmanager wait show first ok");
                return;
            }
            // Type 3 makes a last attempt at the deadline without the pre-roll; the other types of
            // this branch just let the wait end.
            if (deadline && type == 3) {
                endWaitFirstShow();
                Debug::Log("mysdk: SdkManager doShowFirst Update4");
                doShowFirst(false, false);
                return;
            }
        } else if (plugin::Android::GameHelperAndroid::isOpenAdLoaded()) {
            // The wait is ended before the attempt, so a failed show is not retried by this step.
            endWaitFirstShow();
            Debug::Log("mysdk: SdkManager doShowFirst Update1");
            doShowFirst(false, false);
            return;
        } else if (deadline) {
            // Types 0 and 4 make no attempt at the deadline and fall through to the last line.
            if (type == 2) {
                stateShowFirstAds = 0;
                endWaitFirstShow();
                Debug::Log("mysdk: SdkManager doShowFirst Update2");
                doShowFirst(false, false);
                return;
            }
        } else if (type == 2 && tcheckFirstShow >= 12.0f && ads->isFull4Show(AdsBase::PLFullSplash, true, true)) {
            // Reached by type 2 from 12 seconds on, before the deadline and with no app-open ad
            // loaded. A wait length of 12 or less never gets here.
            endWaitFirstShow();
            Debug::Log("mysdk: SdkManager doShowFirst Update3");
            doShowFirst(false, false);
            return;
        }
    }
    // Nothing shown by the deadline: the wait simply ends.
    if (deadline) endWaitFirstShow();
}

// ---- Launch ad ----

bool SDKManager::doShowFirst(bool isSetAllowShowFirst, bool isAllow) {
    Debug::Log(fmt::format("mysdk: doShowFirst isSetAllowShowFirst={}, isAllow={}, isAdsShowFirsted={}",
                           boolText(isSetAllowShowFirst), boolText(isAllow), boolText(isAdsShowFirsted)));
    const bool removed = AdsHelper::isRemoveAds(0);
    if (isAdsShowFirsted && !removed) {
        AdsHelper* ads = AdsHelper::Instance;
        if (ads == nullptr || ads->isShowFulled) {
            // The pre-roll may have paused the game and raised the overlay, so a refusal undoes
            // both.
            hidePopupShowFirstAds();
            platform::Time::setTimeScale(1.0f);
            return false;
        }
        // The per-frame calls pass false first, which leaves the earlier permission standing and
        // makes isAllow irrelevant.
        if (isSetAllowShowFirst) isAllowShowFirstOpen = isAllow;
        GameHelper* gh = GameHelper::Instance;
        if (gh != nullptr && gh->showAppOpenAdFirst()) {
            Debug::Log("mysdk: doShowFirst show");
            // Arms the resume guard in Update, which acts only while this is above 0 and the time
            // scale is 0.
            flagTimeScale = 1;
            endWaitFirstShow();
            platform::Time::setTimeScale(0.0f);
            if (!CBPauseGame.empty()) CBPauseGame.raise(true);
            return true;
        }
        Debug::Log("mysdk: doShowFirst not show");
        hidePopupShowFirstAds();
        flagTimeScale = 0;
        platform::Time::setTimeScale(1.0f);
        return false;
    }
    // Removed ads withdraw the permission; a launch ad that has already opened leaves it as it
    // was.
    if (removed) isAllowShowFirstOpen = false;
    return false;
}

void SDKManager::onFirstAdShow() {
    // While this is false, doShowFirst returns false without trying an ad.
    isAdsShowFirsted = false;
    endWaitFirstShow();
}

// ---- Wait overlay ----

void SDKManager::showWait4ShowFull() {
    SDKManager* self = Instance;
    if (self == nullptr) return;  // no countdown could hide it again
    // A repeated call restarts the full 90 frames, about 1.5 seconds at 60 frames per second.
    self->isShowWaitShowfull = kWaitOverlayFrames;
    setOverlay(true);
    setSpinner(true);
}

void SDKManager::closeWaitShowFull() {
    SDKManager* self = Instance;
    // An overlay shown without a countdown, as by showWaitCommon or the pre-roll, is left alone.
    if (self == nullptr || self->isShowWaitShowfull <= 0) return;
    self->isShowWaitShowfull = 0;
    hidePopupShowFirstAds();
}

void SDKManager::showWaitCommon() {
    setOverlay(true);
    setSpinner(false);
}

void SDKManager::hidePopupShowFirstAds() { setOverlay(false); }

// ---- Ad click and return from an ad's link ----

void SDKManager::onClickAd() {
    statusClickAd = 1;
    isClickAd = true;
    if (GameHelper* gh = GameHelper::Instance) {
        gh->isAlowShowOpen = false;
        gh->setAllowShowOpenAd(false);
    }
    // Covers a tap that never leaves the app: no pause comes, so this timer lifts the block.
    StartCoroutine(waitResetFlagShowOpenAds());
}

platform::Routine SDKManager::waitResetFlagShowOpenAds() {
    co_await platform::WaitForSeconds{2.5f};
    // OnApplicationPause clears the status when the app leaves, and the return path then lifts the
    // block instead.
    if (statusClickAd != 1) co_return;
    isClickAd = false;
    statusClickAd = 0;
    if (GameHelper* gh = GameHelper::Instance) {
        gh->isAlowShowOpen = true;
        gh->setAllowShowOpenAd(true);
    }
    Debug::Log("mysdk: sdkmanager ad click but not openLink");
}

platform::Routine SDKManager::waitResetFlagShowOpenAdsAfterOpenLink() {
    co_await platform::WaitForSeconds{0.35f};
    if (GameHelper* gh = GameHelper::Instance) {
        gh->isAlowShowOpen = true;
        gh->setAllowShowOpenAd(true);
    }
    Debug::Log("mysdk: sdkmanager set allow openad after open link");
}

void SDKManager::OnApplicationPause(bool pauseStatus) {
    Debug::Log(fmt::format("mysdk: sdkmanager OnApplicationPause={}", boolText(pauseStatus)));
    if (isShowWaitShowfull > 0) {
        isShowWaitShowfull = 0;
        hidePopupShowFirstAds();
    }
    if (pauseStatus) {
        // Stands the 2.5 second timer down, while isClickAd stays true so that the return is
        // recognised.
        if (statusClickAd == 1 && isClickAd) statusClickAd = 0;
    } else if (isClickAd) {
        statusClickAd = 0;
        isClickAd = false;
        StartCoroutine(waitResetFlagShowOpenAdsAfterOpenLink());
    }
}

// ---- Small services ----

void SDKManager::checkShowCMP() {
    Debug::Log("mysdk: sdkmanager ShowCMP");
    GameHelper::showCMP();
}

void SDKManager::ShowCMPiOS() { GameHelper::showCMP(); }

void SDKManager::OnLowMemory() {
    FIRhelper::logEvent("app_low_mem");
    if (platform::PlayerPrefs::GetInt("is_unload_when_lowmem", 0) == 1) platform::Resources::UnloadUnusedAssets();
}

void SDKManager::Screenshot(TakeScreenShootCallback cb) {
    Debug::Log("mysdk: Sdkmanager Screenshot");
    _cb = std::move(cb);
    StartCoroutine(Take_a_screenshot());
}

platform::Routine SDKManager::Take_a_screenshot() {
    // The frame must be fully drawn before its pixels are read.
    co_await platform::WaitForEndOfFrame{};
    const int width = platform::Screen::width();
    const int height = platform::Screen::height();
    auto tex = std::make_shared<platform::Texture2D>(width, height);
    tex->format = platform::TextureFormat::RGB24;
    platform::Image::ReadScreenPixels(*tex, platform::Rect{0, 0, float(width), float(height)}, 0, 0);
    tex->Apply();
    if (_cb) _cb(tex);
}

bool SDKManager::isShowSplash() {
    // A stored 1 shows the splash even when ads are removed.
    if (platform::PlayerPrefs::GetInt("cf_open_ad_showat", -1) == 1) return true;
    if (AdsHelper::isRemoveAds(0)) return false;
    AdsHelper* ads = AdsHelper::Instance;
    return ads == nullptr || ads->isShowOpenAds(true) <= 0;
}

bool SDKManager::isDeviceTest() {
    const std::string id = platform::SystemInfo::deviceUniqueIdentifier();
    // The comparison is exact and case-sensitive; an empty list matches no device.
    for (const std::string& test : testDeviceIds)
        if (id == test) return true;
    return false;
}

}  // namespace davazi::sdk
