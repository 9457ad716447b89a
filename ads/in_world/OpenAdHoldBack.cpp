/*
 * Blocks app-open ads after an accepted click and lifts the block by one of two routines, chosen
 * by whether the app was paused meanwhile.
 */
#include "ads/in_world/OpenAdHoldBack.h"

#include "foundation/GameHelper.h"
#include "foundation/PlayerPrefsBase.h"
#include "platform/Routine.h"
#include "sdk_hub/FIRhelper.h"

namespace davazi::sdk {
namespace {

void allowOpenAd() {
    if (GameHelper* gh = GameHelper::Instance) {
        gh->setAllowShowOpenAd(true);
        gh->isAlowShowOpen = true;
    }
}

// The owner of the flags runs these; they end with it.
platform::Routine releaseAfterHold(bool* clicking, int* stateClick) {
    co_await platform::WaitForSeconds{OpenAdHoldBack::kHoldSeconds};
    // Still 1 only if no pause or return has cleared it; otherwise onPause handles the release.
    if (*stateClick == 1) {
        *clicking = false;
        *stateClick = 0;
        allowOpenAd();
    }
}

platform::Routine releaseAfterReturn() {
    co_await platform::WaitForSeconds{OpenAdHoldBack::kAfterReturnSeconds};
    allowOpenAd();
}

}  // namespace

bool OpenAdHoldBack::onClick(platform::Component& owner, const std::string& eventName, int maskBit, bool& clicking,
                             int& stateClick) {
    FIRhelper::logEvent(eventName);
    const int mask = PlayerPrefsBase::Instance().getInt(kClickMaskKey, kClickMaskDefault);
    GameHelper* gh = GameHelper::Instance;
    // The event is already logged by now, so a masked-out click is still counted.
    if ((mask & maskBit) == 0 || !gh) return false;
    stateClick = 1;
    clicking = true;
    gh->setAllowShowOpenAd(false);
    gh->isAlowShowOpen = false;
    owner.StartCoroutine(releaseAfterHold(&clicking, &stateClick));
    return true;
}

void OpenAdHoldBack::onPause(platform::Component& owner, bool paused, bool& clicking, int& stateClick) {
    if (paused) {
        // Disarms the timed release but leaves clicking set, so the return is recognised. Leaving
        // 1 s after a click and returning at 10 s allows ads at about 10.35 s.
        if (stateClick == 1 && clicking) stateClick = 0;
        return;
    }
    if (!clicking) return;
    stateClick = 0;
    clicking = false;
    owner.StartCoroutine(releaseAfterReturn());
}

}  // namespace davazi::sdk
