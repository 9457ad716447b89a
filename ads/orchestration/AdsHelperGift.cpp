// Rewarded pipeline of the ads hub (temporary empty bodies).
#include "ads/orchestration/AdsHelper.h"

namespace davazi::sdk {

int AdsHelper::showGift(const std::string&, int, AdCallBack, bool) { return -2; }
void AdsHelper::loadGift4ThisTurn(const std::string&, int, AdCallBack) {}
int AdsHelper::checkShowGift() { return -1; }
bool AdsHelper::showGiftCircle(const std::string&, bool) { return false; }
void AdsHelper::loadGiftCircle(const std::string&, int) {}
bool AdsHelper::isGift4Show(const std::string&, bool) { return false; }
void AdsHelper::waitCheckCbGiftErr() {}

}  // namespace davazi::sdk
