/*
 * Turns the three grant strings of a product into lookup tables and answers queries from them.
 * Each table getter hands its string, its table and a value reader to one shared parser, which
 * works only while the table is empty, and the keyed lookups go through those getters. The entry
 * count reads the raw strings and leaves the tables alone.
 */
#include "commerce/InappRcvObject.h"

#include <string_view>

#include "foundation/TextUtil.h"
#include "platform/Log.h"

namespace davazi::sdk {

namespace {

void skipped(const char* field, std::string_view entry, const char* why) {
    platform::Debug::Log(std::string("mysdk: ex=") + field + " entry \"" + std::string(entry) + "\" skipped: " + why);
}

// Fills `dic` from "name:value,..." when it is empty; `read` turns a value into
// the dictionary's value and answers false for one that does not parse.
template <typename V, typename Read>
void fill(const std::string& text, const char* field, std::map<std::string, V>& dic, Read read) {
    // Once a table holds an entry its string is not read again, so a changed string shows only
    // after the table is cleared. A string that yields no entry is parsed anew on each query.
    if (!dic.empty()) return;
    for (std::string_view entry : text::split(text, ',')) {
        const auto pieces = text::split(entry, ':');
        if (pieces.size() != 2) continue;
        const std::string name(pieces[0]);
        // The first stored entry wins: "gold:5,gold:9" gives 5, while "gold:x,gold:9" gives 9
        // because the bad entry was not stored.
        if (dic.count(name)) {
            skipped(field, entry, "repeated name");
            continue;
        }
        V value{};
        if (!read(pieces[1], value)) {
            skipped(field, entry, "not a number");
            continue;
        }
        dic.emplace(name, std::move(value));
    }
}

bool readAmount(std::string_view s, std::int32_t& out) {
    const auto v = text::parseInteger<std::int32_t>(s);
    if (v) out = *v;
    return v.has_value();
}

bool readList(std::string_view s, std::shared_ptr<InappRcvItemsObject>& out) {
    auto list = std::make_shared<InappRcvItemsObject>();
    for (std::string_view piece : text::split(s, '#')) {
        const auto v = text::parseInteger<std::int32_t>(piece);
        // One bad piece drops the whole entry: "3#x" stores nothing, since `out` is assigned only
        // after the loop.
        if (!v) return false;
        list->listValue.push_back(*v);
    }
    out = std::move(list);
    return true;
}

int countEntries(const std::string& s) {
    // The shortest full entry, such as "a:1", has 3 characters. Pieces are counted unparsed, so
    // "gold:5,gold:9" counts 2 though the table keeps one.
    if (s.size() < 3) return 0;
    return int(text::split(s, ',').size());
}

}  // namespace

const std::map<std::string, std::int32_t>& InappRcvObject::getMoneys() {
    fill(money, "money", dicMoneys, readAmount);
    return dicMoneys;
}

const std::map<std::string, std::int32_t>& InappRcvObject::getItems() {
    fill(items, "items", dicItems, readAmount);
    return dicItems;
}

const std::map<std::string, std::shared_ptr<InappRcvItemsObject>>& InappRcvObject::getEquipments() {
    fill(equipments, "equipments", dicEquipments, readList);
    return dicEquipments;
}

std::int32_t InappRcvObject::getMoney(const std::string& key) {
    const auto& d = getMoneys();
    const auto it = key.empty() ? d.end() : d.find(key);
    return it == d.end() ? 0 : it->second;
}

std::int32_t InappRcvObject::getItem(const std::string& key) {
    const auto& d = getItems();
    const auto it = key.empty() ? d.end() : d.find(key);
    return it == d.end() ? 0 : it->second;
}

std::shared_ptr<InappRcvItemsObject> InappRcvObject::getEquipment(const std::string& key) {
    const auto& d = getEquipments();
    const auto it = key.empty() ? d.end() : d.find(key);
    return it == d.end() ? nullptr : it->second;
}

int InappRcvObject::countAllItemRcv() const { return countEntries(money) + countEntries(items); }

}  // namespace davazi::sdk
