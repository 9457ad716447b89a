#include "foundation/SocialHelper.h"

#include <cstdint>

#include "foundation/GameHelperAndroid.h"
#include "platform/Java.h"
#include "platform/Log.h"
#include "platform/ProcessState.h"

namespace davazi::sdk {

SocialHelper* SocialHelper::Instance = nullptr;

TANDREL_PROCESS_RESET(resetSocialHelperStatics) { SocialHelper::Instance = nullptr; }

namespace {

// The routine holds a handle, not the component: the caller may start it on
// another object, which can outlive this one.
platform::Routine delayedAuthent(platform::Handle<SocialHelper> self, onLoginService cb, float seconds) {
    platform::Debug::Log("mysdk: social authentSocialDelay 1");
    co_await platform::WaitForSeconds{seconds};
    platform::Debug::Log("mysdk: social authentSocialDelay 2");
    SocialHelper* helper = self.get();
    if (helper == nullptr) co_return;
    switch (helper->stateAuthent) {
        case 1:
        case 2:
            break;
        case 0:
            platform::Debug::Log("mysdk: social authentSocialDelay 3");
            break;
        default:
            if (cb) cb(0, "", "", "");
            break;
    }
}

// A static method of the plugin called through a fresh instance; the instance is
// released whether the call succeeds or throws.
template <typename... A>
void callPlugin(const char* method, const A&... args) {
    platform::java::JavaObject plugin(kGameServicesClass);
    plugin.CallStatic<void>(method, args...);
}

}  // namespace

void SocialHelper::Awake() {
    if (Instance == nullptr) Instance = this;
}

void SocialHelper::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

platform::Routine SocialHelper::authentSocialDelay(onLoginService cb, float seconds) {
    return delayedAuthent(handle<SocialHelper>(), std::move(cb), seconds);
}

bool SocialHelper::checkGamePlayInstalled() {
    platform::Debug::Log("mysdk: checkGamePlayInstalled");
    return davazi::plugin::Android::GameHelperAndroid::checkPackageAppIsPresent("com.google.android.play.games");
}

void SocialHelper::showAvatar(platform::ui::Image* /*img*/, const std::function<void(bool)>& cb) {
    if (cb) cb(false);
}

void SocialHelper::javaAuthen() { callPlugin("login"); }

void SocialHelper::javaSubmitscore(int score, const std::string& lid) {
    callPlugin("submitScore", std::int32_t(score), lid);
}

void SocialHelper::javaShowLeaderboard() { callPlugin("showLeaderBoard"); }

}  // namespace davazi::sdk
