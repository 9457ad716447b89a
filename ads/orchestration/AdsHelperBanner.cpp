// Banner side of the ads hub (temporary empty bodies).
#include "ads/orchestration/AdsHelper.h"

namespace davazi::sdk {

void AdsHelper::showBanner(const std::string&, AD_BANNER_POS, App_Open_ad_Orien, bool, int, float) {}
void AdsHelper::showBNCircle(const std::string&, bool) {}
void AdsHelper::hideBanner(int) {}
void AdsHelper::destroyBanner() {}
void AdsHelper::hideOtherBanner(int) {}
bool AdsHelper::showBannerCollapse(const std::string&, const std::string&, AD_BANNER_POS, App_Open_ad_Orien, int, float,
                                   int, int) {
    return false;
}
void AdsHelper::loadBannerCollapse(const std::string&, App_Open_ad_Orien, int, float, int, int) {}
void AdsHelper::hideBannerCollapse(bool) {}
void AdsHelper::showBannerRect(const std::string&, AD_BANNER_POS, float, float, float, int) {}
void AdsHelper::hideBannerRect() {}
void AdsHelper::onBannerLoadOk(int) {}
void AdsHelper::onBannerLoadFail(int) {}
void AdsHelper::onGetBanner(int, platform::Rect) {}
float AdsHelper::getBannerSize(int) { return 0; }

}  // namespace davazi::sdk
