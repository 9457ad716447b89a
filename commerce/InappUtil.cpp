/*
 * Reads the product table text into one table per country and throws at the first error. The text
 * is parsed whole, then walked from country to kind to product. A product is put together from its
 * required texts, optional numbers, values saved in PlayerPrefs and its receiver, and only then
 * entered in its country's table. Grant strings are stored as they come; InappRcvObject parses
 * them when they are queried.
 */
#include "commerce/InappUtil.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "foundation/TextUtil.h"
#include "platform/PlayerPrefs.h"

namespace davazi::sdk {

namespace {

using Json = nlohmann::ordered_json;
using platform::PlayerPrefs;

[[noreturn]] void fail(const std::string& what) { throw std::runtime_error("product table: " + what); }

// A number, or a text holding a decimal integer, as a 32-bit integer.
std::int32_t toInt32(const Json& v, const std::string& where) {
    if (v.is_number_integer()) {
        // The JSON library keeps non-negative whole numbers as unsigned 64-bit. Read as signed,
        // 18446744073709551615 would wrap to -1 and pass the range check.
        if (v.is_number_unsigned()) {
            const auto u = v.get<std::uint64_t>();
            if (u <= std::uint64_t(std::numeric_limits<std::int32_t>::max())) return std::int32_t(u);
        } else {
            const auto i = v.get<std::int64_t>();
            if (i >= std::numeric_limits<std::int32_t>::min() && i <= std::numeric_limits<std::int32_t>::max())
                return std::int32_t(i);
        }
        fail(where + " is out of range");
    }
    if (v.is_number_float()) {
        // Halves round away from zero, 2.5 to 3 and -2.5 to -3. The range is tested before the
        // cast because casting a double that does not fit is undefined.
        const double d = std::round(v.get<double>());
        if (std::isfinite(d) && d >= std::numeric_limits<std::int32_t>::min() &&
            d <= std::numeric_limits<std::int32_t>::max())
            return std::int32_t(d);
        fail(where + " is out of range");
    }
    if (v.is_string()) {
        if (const auto i = text::parseInteger<std::int32_t>(v.get_ref<const std::string&>())) return *i;
    }
    fail(where + " is not an integer");
}

std::string requiredText(const Json& product, const char* member, const std::string& where) {
    const auto it = product.find(member);
    if (it == product.end() || !it->is_string()) fail(where + " needs a text \"" + member + "\"");
    return it->get<std::string>();
}

// Null gives an empty text and other values their JSON form, so a bare 5 gives "5" instead of an
// error.
std::string textOf(const Json& v) { return v.is_string() ? v.get<std::string>() : v.is_null() ? "" : v.dump(); }

}  // namespace

// `ob.id` must be set before the call, since the error messages use it. Without a "receiver" the
// grants keep their present values, and members with other names are ignored.
void InappUtil::getReceiver(const Json& data, PkgObject& ob) {
    const auto it = data.find("receiver");
    if (it == data.end()) return;
    if (!it->is_object()) fail("\"receiver\" of " + ob.id + " is not an object");
    for (const auto& [name, value] : it->items()) {
        const std::string where = "receiver \"" + name + "\" of " + ob.id;
        if (name == "vipPoint") {
            ob.rcv.vipPoint = toInt32(value, where);
        } else if (name == "removeads") {
            ob.rcv.removeads = toInt32(value, where);
        } else if (name == "money") {
            ob.rcv.money = textOf(value);
        } else if (name == "items") {
            ob.rcv.items = textOf(value);
        } else if (name == "equipments") {
            ob.rcv.equipments = textOf(value);
        }
    }
}

void InappUtil::parserDataSkus(const std::string& str, InappCountries& listCountry) {
    // Cleared before parsing, so a text that is not valid JSON leaves the map empty, without its
    // earlier tables.
    listCountry.clear();
    const Json doc = Json::parse(str);
    if (!doc.is_object()) fail("the root is not an object");
    for (const auto& [code, country] : doc.items()) {
        auto table = std::make_shared<InappCountryOb>();
        table->countryCode = code;
        // Entered before it is filled, so products read ahead of a later error stay reachable.
        listCountry[code] = table;
        if (!country.is_object()) fail("country " + code + " is not an object");
        for (const auto& [kind, list] : country.items()) {
            std::int32_t type;
            if (kind == "sub") {
                type = 2;
            } else if (kind == "consum") {
                type = 0;
            } else if (kind == "non_consum") {
                type = 1;
            } else {
                // Other kinds are passed over before the array check, so their value may have any
                // type.
                continue;
            }
            const std::string where = code + "." + kind;
            if (!list.is_array()) fail(where + " is not an array");
            for (const auto& product : list) {
                if (!product.is_object()) fail("a product of " + where + " is not an object");
                auto ob = std::make_shared<PkgObject>();
                ob->id = requiredText(product, "id", where);
                ob->sku = requiredText(product, "pkg", where);
                ob->typeInapp = type;
                ob->price = requiredText(product, "price", where);
                const std::string at = where + " " + ob->id;
                if (const auto v = product.find("vip"); v != product.end()) ob->vip = toInt32(*v, at + " vip");
                if (type != 1) {
                    if (const auto v = product.find("period"); v != product.end())
                        ob->periodSub = toInt32(*v, at + " period");
                }
                if (type == 0) {
                    // The saved values are keyed by product id without the country, so an id used
                    // in two countries reads the same ones. For id "pack" the key is
                    // "iap_pack_dayrcv".
                    ob->countRcvDaily = PlayerPrefs::GetInt("iap_" + ob->id + "_dayrcv", 0);
                    ob->dayPurchased = PlayerPrefs::GetInt("iap_" + ob->id + "_daypur", 0);
                    ob->dayRcvFakeSub = PlayerPrefs::GetInt("iap_" + ob->id + "_dayrcvpur", 0);
                }
                if (const auto v = product.find("mem_price"); v != product.end()) {
                    ob->memPrice = toInt32(*v, at + " mem_price");
                    // With mem_price 1 the price saved under the sku replaces the one in the
                    // table, which stays when nothing is saved.
                    if (ob->memPrice == 1) ob->price = PlayerPrefs::GetString(ob->sku, ob->price);
                }
                getReceiver(product, *ob);
                // Both checks come before the inserts, so a rejected product enters none of the
                // three containers. They span the kinds of a country: an id in "sub" and again in
                // "consum" fails.
                if (table->listWithId.count(ob->id)) fail("id " + ob->id + " repeated in " + code);
                if (table->listWithSku.count(ob->sku)) fail("sku " + ob->sku + " repeated in " + code);
                table->listWithId[ob->id] = ob;
                table->listWithSku[ob->sku] = ob;
                table->products.push_back(ob);
            }
        }
    }
}

}  // namespace davazi::sdk
