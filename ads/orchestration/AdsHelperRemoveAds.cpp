// Remove-ads word and ad-free windows of the ads hub.
// The word "key_mem_rm_ads" is read and written here; the online-clock interval
// and the no-ads time are not measured yet and never apply.
#include "ads/orchestration/AdsHelper.h"

#include "foundation/GameHelper.h"
#include "platform/PlayerPrefs.h"

namespace davazi::sdk {

namespace {
constexpr const char* kKeyRemoveAds = "key_mem_rm_ads";
}

bool AdsHelper::isRemoveAds(int flagCheckGift) {
    const int word = platform::PlayerPrefs::GetInt(kKeyRemoveAds, 0);
    if (flagCheckGift == 1) return (word & 6) != 0;
    return word > 0;
}

void AdsHelper::setRemoveAds(int flag) {
    const int word = platform::PlayerPrefs::GetInt(kKeyRemoveAds, 0) | flag;
    platform::PlayerPrefs::SetInt(kKeyRemoveAds, word);
    GameHelper::setRemoveAds4OpenAds(true);
    if (Instance) {
        Instance->hideBanner();
        Instance->hideBannerCollapse(false);
        Instance->hideBannerRect();
    }
}

void AdsHelper::resetAdsSub() {
    const int word = platform::PlayerPrefs::GetInt(kKeyRemoveAds, 0);
    platform::PlayerPrefs::SetInt(kKeyRemoveAds, word & 3);
}

void AdsHelper::removeAdsWithTimeInterval(int, std::function<void(bool)>) {}

void AdsHelper::checkRemoveAdsInterval() {}

bool AdsHelper::isRemoveAdsInterval() { return false; }

void AdsHelper::setStartTimeNoAds() {}

bool AdsHelper::isNoAdsTime() { return false; }

}  // namespace davazi::sdk
