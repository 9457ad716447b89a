#pragma once
// Analytics counters kept directly in the key-value store ("analy_pr_..."); they
// work with or without a scene instance.
#include <cstdint>

#include "platform/Scene.h"

namespace davazi::sdk {

class AnalyticCommonParam : public platform::Component {
public:
    static AnalyticCommonParam* Instance;

    static std::int32_t countShowAdsFull();  // "analy_pr_countShowAdsFull"
    static void countShowAdsFull(std::int32_t value);
    static std::int32_t countShowAdsGift();  // "analy_pr_countShowAdsGift"
    static void countShowAdsGift(std::int32_t value);
};

}  // namespace davazi::sdk
