#pragma once
// A product of the product table and the products of one country.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "commerce/InappRcvObject.h"

namespace davazi::sdk {

struct PkgObject {
    std::string id;   // the app's own product id
    std::string sku;  // the store's product id
    std::int32_t typeInapp = 0;  // 0 consumable, 1 non-consumable, 2 subscription
    std::int32_t periodSub = 0;  // days of a subscription or a daily pack
    std::string price;
    std::int32_t vip = 0;
    std::int32_t memPrice = 0;       // 1: the remembered store price is shown
    std::int32_t countRcvDaily = 0;  // daily parts already granted
    std::int32_t dayPurchased = 0;   // day number of a running daily pack's purchase, 0 when none
    std::int32_t dayRcvFakeSub = 0;  // day number of the last daily part
    InappRcvObject rcv;
    InappRcvObject dailyRcv;
};

struct InappCountryOb {
    std::string countryCode;
    // The same records by id and by sku, and in table order.
    std::map<std::string, std::shared_ptr<PkgObject>> listWithId;
    std::map<std::string, std::shared_ptr<PkgObject>> listWithSku;
    std::vector<std::shared_ptr<PkgObject>> products;

    std::shared_ptr<PkgObject> byId(const std::string& id) const {
        const auto it = listWithId.find(id);
        return it == listWithId.end() ? nullptr : it->second;
    }
};

using InappCountries = std::map<std::string, std::shared_ptr<InappCountryOb>>;

}  // namespace davazi::sdk
