// Second-interstitial pipeline of the ads hub (temporary empty bodies).
#include "ads/orchestration/AdsHelper.h"

namespace davazi::sdk {

bool AdsHelper::showFull2(const std::string&, int, bool, bool, bool, AdCallBack) { return false; }
int AdsHelper::checkShowFull2(const std::string&, int) { return 0; }
bool AdsHelper::showFull2Circle(const std::string&, bool) { return false; }
void AdsHelper::loadFull2(const std::string&, int, AdCallBack) {}
bool AdsHelper::isFull24Show(const std::string&) { return false; }
void AdsHelper::loadFull2Circle(const std::string&, int, int, AdCallBack) {}

}  // namespace davazi::sdk
