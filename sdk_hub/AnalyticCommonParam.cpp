#include "sdk_hub/AnalyticCommonParam.h"

#include "platform/PlayerPrefs.h"
#include "platform/ProcessState.h"

namespace davazi::sdk {

AnalyticCommonParam* AnalyticCommonParam::Instance = nullptr;

TANDREL_PROCESS_RESET(resetAnalyticCommonParamStatics) { AnalyticCommonParam::Instance = nullptr; }

std::int32_t AnalyticCommonParam::countShowAdsFull() {
    return platform::PlayerPrefs::GetInt("analy_pr_countShowAdsFull", 0);
}
void AnalyticCommonParam::countShowAdsFull(std::int32_t value) {
    platform::PlayerPrefs::SetInt("analy_pr_countShowAdsFull", value);
}
std::int32_t AnalyticCommonParam::countShowAdsGift() {
    return platform::PlayerPrefs::GetInt("analy_pr_countShowAdsGift", 0);
}
void AnalyticCommonParam::countShowAdsGift(std::int32_t value) {
    platform::PlayerPrefs::SetInt("analy_pr_countShowAdsGift", value);
}

}  // namespace davazi::sdk
