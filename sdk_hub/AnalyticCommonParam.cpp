/*
 * Maps static getters and setters straight onto integer entries of the key-value store, with no
 * copy held in memory, so a read sees what was last stored. The scene instance is tracked
 * separately and the counters never consult it.
 */
#include "sdk_hub/AnalyticCommonParam.h"

#include "platform/PlayerPrefs.h"
#include "platform/ProcessState.h"

namespace davazi::sdk {

using platform::PlayerPrefs;

AnalyticCommonParam* AnalyticCommonParam::Instance = nullptr;

TANDREL_PROCESS_RESET(resetAnalyticCommonParamStatics) { AnalyticCommonParam::Instance = nullptr; }

void AnalyticCommonParam::Awake() {
    if (!Instance) Instance = this;
}

void AnalyticCommonParam::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

// Defines a getter and setter overload pair on one key. The setter overwrites rather than adds: to
// count 5 more on a stored 10, the caller passes 15.
#define TANDREL_COUNTER(name, key)                                                       \
    std::int32_t AnalyticCommonParam::name() { return PlayerPrefs::GetInt(key, 0); }    \
    void AnalyticCommonParam::name(std::int32_t value) { PlayerPrefs::SetInt(key, value); }
TANDREL_COUNTER(countShowAdsFull, "analy_pr_countShowAdsFull")
TANDREL_COUNTER(countShowAdsGift, "analy_pr_countShowAdsGift")
TANDREL_COUNTER(spendMoneyBuySkin, "analy_pr_spendMoneyBuySkin")
TANDREL_COUNTER(selectCurrentGun, "analy_pr_selectCurrentGun")
TANDREL_COUNTER(spendMoneyBuyGun, "analy_pr_spendMoneyBuyGun")
TANDREL_COUNTER(totalEarnMoney, "analy_pr_totalEarnMoney")
#undef TANDREL_COUNTER

std::int32_t AnalyticCommonParam::totalSpendMoney() { return PlayerPrefs::GetInt("analy_pr_spendMoneyBuyGun", 0); }

}  // namespace davazi::sdk
