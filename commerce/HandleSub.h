#pragma once
// The subscription tracker of the purchase component: one stored record per
// subscription product of the current table ("<id>_status", "<id>_countRcv",
// "<id>_date"), the first grant and one grant per new local day, expiry, and the
// subscription's share of the remove-ads word.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "commerce/PkgObject.h"
#include "platform/Scene.h"

namespace davazi::sdk {

class SubResultOb {
public:
    std::string skuId;
    std::int32_t statusSub = 0;  // 0 not held, 1 bought and not started, 2 active
    std::int32_t countRcv = 0;
    std::int64_t dayDailyRcv = 0;  // seconds
    std::int64_t purchaseDate = 0;
    std::int64_t purchaseExpire = 0;
    std::shared_ptr<PkgObject> objInapp;

    SubResultOb(std::string id, std::shared_ptr<PkgObject> product);

    // Reads the stored record. Text that does not read resets the record in memory
    // (status 0) and saves nothing; an expired record is saved with status 0. With
    // the clock unread nothing expires.
    void loadData();
    void saveData();
    void checkExpire();
};

class HandleSub : public platform::Component {
public:
    static inline HandleSub* Instance = nullptr;
    // Subscriptions bought or active at the last rebuild, by product id.
    std::map<std::string, std::shared_ptr<SubResultOb>> listSubs;

    void Awake() override;
    void OnDestroy() override;

    void checkStartSub();
    void CheckHasSubscription();
    void checkHandSub();
    void handleFirstSub();
    void handleDailySub();
    // Whether the local date now is later than the local date of the stamp
    // (seconds of the device's local clock); false while the clock cannot be read.
    bool isRcvSubOfDay(std::int64_t tmpRcv) const;
    bool hasSub(const std::string& skuid) const;
    bool isExpired(const std::string& skuid) const;
    void checkHasSubContainRemoveAds();

    // The device's local clock in seconds; 0 when it cannot be read.
    static std::int64_t nowSeconds();
};

}  // namespace davazi::sdk
