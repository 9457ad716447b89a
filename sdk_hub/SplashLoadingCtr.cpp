/*
 * Drives a progress bar from elapsed game time, not from real loading progress. showLoading resets
 * the state, then Update advances the time, draws the bar and, at the full length, reopens the
 * first-open permission, notifies SDKManager and destroys the object. onGetConfig and sssttt
 * change the state and speed that Update reads on later frames.
 */
#include "sdk_hub/SplashLoadingCtr.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Time.h"
#include "platform/ui/RectTransform.h"
#include "sdk_hub/SDKManager.h"

namespace davazi::sdk {

void SplashLoadingCtr::showLoading(float time, bool isWaitConfig0, float minWait0) {
    if (auto* rt = gameObject().GetComponent<platform::ui::RectTransform>()) rt->stretch();
    // The permission stays withdrawn during the fill; Update gives it back at the end.
    SDKManager::isAllowShowFirstOpen = false;
    // A NaN length counts as the shortest one.
    toTimeWait = std::isnan(time) || time < 2 ? 2.0f : time;
    // NaN needs its own test, because std::max with NaN as its first argument would return NaN.
    minWait = std::isnan(minWait0) ? 2.0f : std::max(minWait0, 2.0f);
    stateGetCf = 0;
    isWaitConfig = isWaitConfig0;
    timestep1 = 0.75f * toTimeWait;
    timestep2 = toTimeWait - timestep1;
    timeRun = 0;
    finished_ = false;
    setFill(0);
    if (auto* t = txtFill.get()) t->text = "0%";
    kTime = 1;
}

// The first three quarters of the time fill 90% of the bar and the last quarter the remaining 10%.
// With a length of 2, a time of 1 gives 0.6 and a time of 1.75 gives 0.95.
void SplashLoadingCtr::Update() {
    if (finished_) return;
    if (stateGetCf == 1 && timeRun >= minWait) stateGetCf = 2;
    timeRun += platform::Time::deltaTime() * kTime;
    float fill;
    if (timeRun <= timestep1)
        fill = timeRun * 0.9f / 0.75f / toTimeWait;
    else
        fill = (timeRun - timestep1) * 0.1f / (0.25f * toTimeWait) + 0.9f;
    setFill(fill);
    if (auto* t = txtFill.get()) {
        const float pct = std::min(std::floor(fill * 100.0f), 100.0f);
        t->text = std::to_string(int(std::max(pct, 0.0f))) + "%";
    }
    if (timeRun >= toTimeWait) {
        // Set before the manager is called, so a further Update can't end the splash twice.
        finished_ = true;
        if (auto* t = txtFill.get()) t->text = "100%";
        SDKManager::isAllowShowFirstOpen = true;
        if (SDKManager* sdk = SDKManager::Instance) sdk->onSplashFinishLoding(false);
        gameObject().SetActive(false);
        platform::GameObject::Destroy(&gameObject());
    }
}

void SplashLoadingCtr::onGetConfig() {
    if (isWaitConfig) stateGetCf = 1;
}

platform::Routine SplashLoadingCtr::sssttt() {
    co_await platform::WaitForSeconds{2.5f};
    const float length = 20.0f;
    if (std::fabs(length - toTimeWait) >= 0.5f) setLength(length);
    co_await platform::WaitForSeconds{2.5f};
    stateGetCf = 2;
    kTime = 10;
}

void SplashLoadingCtr::setFill(float fill) {
    if (auto* img = imgFill.get()) img->setFillAmount(fill);
}

// Scaling the elapsed time with the length prevents a jump. At 2.5 of 4 seconds the fill is 0.75;
// stretched to 20 the time becomes 12.5 and the fill is still 0.75.
void SplashLoadingCtr::setLength(float length) {
    const float next = std::max(length, 2.0f);
    timeRun = timeRun * next / toTimeWait;
    toTimeWait = next;
    timestep1 = 0.75f * toTimeWait;
    timestep2 = toTimeWait - timestep1;
}

}  // namespace davazi::sdk
