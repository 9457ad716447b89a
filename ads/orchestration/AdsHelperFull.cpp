// Interstitial pipeline of the ads hub (temporary empty bodies).
#include "ads/orchestration/AdsHelper.h"

namespace davazi::sdk {

bool AdsHelper::showFull(const std::string&, int, int, bool, bool, bool, AdCallBack, bool, bool) { return false; }
void AdsHelper::loadFull4ThisTurn(const std::string&, bool, int, bool, AdCallBack) {}
int AdsHelper::checkShowFull(const std::string&, bool, int, bool) { return 0; }
bool AdsHelper::isFull4Show(const std::string&, bool, bool) { return false; }
bool AdsHelper::hasFullLoaded(const std::string&, bool) { return false; }
bool AdsHelper::checkFullWillShow(const std::string&, bool, int, bool, bool) { return false; }
void AdsHelper::setTimeShowFull() {}
void AdsHelper::onclickCloseFullGift(bool, bool, bool) {}
void AdsHelper::waitCheckCbFullErr() {}
void AdsHelper::waitStatusAdsCloseErr() {}
void AdsHelper::waitStatusAdsShowErr() {}
bool AdsHelper::showFullCircle(const std::string&, int, const StepLevelShowfull*, bool, bool, bool, bool) {
    return false;
}
void AdsHelper::loadFullCircle(const std::string&, bool, int) {}

}  // namespace davazi::sdk
