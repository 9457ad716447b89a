#pragma once
// Analytics counters kept directly in the key-value store ("analy_pr_..."), each
// 0 by default; they work with or without a scene instance.
#include <cstdint>

#include "platform/Scene.h"

namespace davazi::sdk {

class AnalyticCommonParam : public platform::Component {
public:
    // The first instance created in the scene; none until then.
    static AnalyticCommonParam* Instance;

    void Awake() override;
    void OnDestroy() override;

    static std::int32_t countShowAdsFull();  // "analy_pr_countShowAdsFull"
    static void countShowAdsFull(std::int32_t value);
    static std::int32_t countShowAdsGift();  // "analy_pr_countShowAdsGift"
    static void countShowAdsGift(std::int32_t value);
    static std::int32_t spendMoneyBuySkin();  // "analy_pr_spendMoneyBuySkin"
    static void spendMoneyBuySkin(std::int32_t value);
    static std::int32_t selectCurrentGun();  // "analy_pr_selectCurrentGun"
    static void selectCurrentGun(std::int32_t value);
    static std::int32_t spendMoneyBuyGun();  // "analy_pr_spendMoneyBuyGun"
    static void spendMoneyBuyGun(std::int32_t value);
    // Read only: the money spent on guns ("analy_pr_spendMoneyBuyGun").
    static std::int32_t totalSpendMoney();
    static std::int32_t totalEarnMoney();  // "analy_pr_totalEarnMoney"
    static void totalEarnMoney(std::int32_t value);
};

// No members; kept for the callers that name it.
class AnaLyticHelper {};

}  // namespace davazi::sdk
