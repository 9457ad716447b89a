#pragma once
// The purchase component: the per-country product tables (from a downloaded
// document, else the shipped resource "Inapp/Android/data"), what each product
// grants, purchase requests (recorded; no store is connected), the price memory
// and the daily packs, which hand out one part per server day.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "commerce/HandleSub.h"
#include "commerce/PkgObject.h"
#include "platform/Event.h"
#include "platform/Scene.h"

namespace davazi::sdk {


struct PurchaseCallback {
    std::int32_t status = 0;
    std::string skuid;
    PurchaseCallback(std::int32_t status, std::string skuid) : status(status), skuid(std::move(skuid)) {}
};

class InappHelper : public platform::Component {
public:
    static inline InappHelper* Instance = nullptr;
    // A subscription grant (product id, day) and a daily-pack grant (product id, day).
    static platform::Event<const std::string&, int> SubCallback;
    static platform::Event<const std::string&, int> FakeSubDailyCallback;

    // Where a downloaded product table lies, under the persistent data folder.
    static constexpr const char* kTableFile = "/files/cf_ina_ga.txt";
    static constexpr const char* kPriceFile = "/files/mem_iap_price.txt";
    static constexpr const char* kTableResource = "Inapp/Android/data";
    // A replacement table is fetched only from https addresses while this holds.
    static inline bool tableHttpsOnly = true;
    // A replacement table larger than this is not taken.
    static constexpr std::size_t kMaxTableBytes = 1 << 20;

    InappCountries listAll;
    platform::Handle<HandleSub> _handleSub;  // set on the scene
    std::string buyWhere;
    std::int32_t countTryCheckFakeSub = 0;
    std::string CurrencyCode;
    std::function<void(const PurchaseCallback&)> _callback;
    std::int32_t CurrStatePurchase = 0;
    std::int64_t tCurrPurchase = 0;

    InappHelper();

    // The current table: the device country's, else "default"; none when no table
    // could be read.
    const std::shared_ptr<InappCountryOb>& listCurr() const { return listCurr_; }
    void setListCurr(std::shared_ptr<InappCountryOb> table) { listCurr_ = std::move(table); }

    void Awake() override;
    void OnDestroy() override;

    // ---- Purchases (always false: no store answers). ----
    bool BuyPackage(const std::string& skuid, const std::string& where, std::function<void(const PurchaseCallback&)> cb);
    bool BuySubscription(const std::string& skuid, const std::string& where,
                         std::function<void(const PurchaseCallback&)> cb);
    void RestorePurchases();
    void initIap();
    void onclickPolicy();
    void onclickTermsofuse();
    static bool isPurchase();

    // ---- Store queries, as with no store. ----
    bool IsInitialized() const { return false; }
    bool isExpireSub(const std::string&) const { return true; }
    std::string getPrice(const std::string&) const { return {}; }
    double getPriceDecimal(const std::string&) const { return 0.0; }

    // ---- Table queries by product id; a product that is not in the current table
    // (or no table) gets none, 0 or false. ----
    InappRcvObject* getReceiver(const std::string& skuId);
    std::int32_t getMoneyRcv(const std::string& skuId, const std::string& key);
    std::int32_t getItemRcv(const std::string& skuId, const std::string& key);
    std::shared_ptr<InappRcvItemsObject> getEquipmentRcv(const std::string& skuId, const std::string& key);
    bool getRemoveAllAds(const std::string& skuId);
    bool getRemoveAdsFull(const std::string& skuId);
    std::int32_t getPointVip(const std::string& skuId);
    std::int32_t getDayReward(const std::string& skuId);
    // The purchase day of a daily pack; throws std::out_of_range for an unknown product.
    std::int32_t GetPurchaseDate(const std::string& sku);

    // ---- Grants. ----
    static void handleSub(const std::string& skuid, int dayRcv);
    static void handleFakeSub(const std::string& skuid, int dayRcv);

    // ---- Daily packs. ----
    void checkTime4FakeSub();
    void checkFakeSub();

    // ---- Price memory. ----
    void savePrice();
    void getMemPrice();

    // Day number of a date: year * 365 + day of year (the stored form).
    static std::int32_t dayNumber(int year, int dayOfYear);

private:
    std::shared_ptr<PkgObject> product(const std::string& id) const;
    void loadTables();

    std::shared_ptr<InappCountryOb> listCurr_;
};

}  // namespace davazi::sdk
