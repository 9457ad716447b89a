#pragma once
// The product table document: one member per country key, each with the arrays
// "sub", "consum" and "non_consum" of product objects.
#include <string>

#include <nlohmann/json.hpp>

#include "commerce/PkgObject.h"

namespace davazi::sdk {

struct InappUtil {
    // Clears `listCountry` and fills it from the document. Throws std::exception
    // on a document that does not parse, a member of the wrong kind, a product
    // without a text "id", "pkg" or "price", a number out of range, or an id or
    // sku repeated within one country; what was read before the error stays.
    static void parserDataSkus(const std::string& str, InappCountries& listCountry);
    // Applies the product object's "receiver" member to `ob.rcv`.
    static void getReceiver(const nlohmann::ordered_json& data, PkgObject& ob);
};

}  // namespace davazi::sdk
