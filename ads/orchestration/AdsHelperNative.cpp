// Native and open ads in the ads hub (temporary empty bodies).
#include "ads/orchestration/AdsHelper.h"

namespace davazi::sdk {

int AdsHelper::isShowOpenAds(bool) { return 0; }
bool AdsHelper::showOpenAds() { return false; }
void AdsHelper::showNative(const std::string&, AdsNativeObject*, AdCallBack) {}
void AdsHelper::loadNative(const std::string&) {}
void AdsHelper::freeNative(AdsNativeObject*) {}

}  // namespace davazi::sdk
