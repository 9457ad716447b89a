// Native and open ads in the ads hub: whether open ads are allowed now, the
// TopOn splash ad, and the native entry points (which only prepare the native
// network list).
#include "ads/orchestration/AdsHelper.h"
#include "foundation/GameRes.h"
#include "platform/PlayerPrefs.h"

namespace davazi::sdk {

int AdsHelper::isShowOpenAds(bool isShowFirst) {
    using platform::PlayerPrefs;
    const int showAt = PlayerPrefs::GetInt("cf_open_ad_showat", -1);
    const int sessions = PlayerPrefs::GetInt("mem_gl_count_play", 0);
    const int levelShow = PlayerPrefs::GetInt("cf_open_ad_level_show", 3);
    const int firstOpen = PlayerPrefs::GetInt("cf_open_ad_show_firstopen", 0);
    if (showAt <= 0 || sessions < showAt || GameRes::LevelCommon() < levelShow) return 0;
    if (isShowFirst) return firstOpen > 0 ? firstOpen : 0;
    return 1;
}

bool AdsHelper::showOpenAds() {
    AdsBase* topon = findRegistered(12);
    return topon ? topon->showSplashAds() : false;
}

void AdsHelper::showNative(const std::string& placement, AdsNativeObject*, AdCallBack) { loadNative(placement); }

// No adapter is asked for a native view: the request only makes sure the native
// network list exists (unless ads are removed).
void AdsHelper::loadNative(const std::string&) {
    if (isRemoveAds(0)) return;
    if (listStepShowNative.empty()) initListNative();
}

void AdsHelper::freeNative(AdsNativeObject*) {}

}  // namespace davazi::sdk
