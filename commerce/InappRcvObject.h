#pragma once
// What a product grants: VIP points, the remove-ads bits and three grant strings
// ("name:amount,..." for money and items, "name:n#n#n,..." for equipment) with
// their parsed dictionaries, each built on the first query that finds it empty.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace davazi::sdk {

struct InappRcvItemsObject {
    std::vector<std::int32_t> listValue;
};

class InappRcvObject {
public:
    std::int32_t vipPoint = 0;
    std::int32_t removeads = 0;  // bit set of the remove-ads flag word
    std::string money;
    std::string items;
    std::string equipments;
    std::map<std::string, std::int32_t> dicMoneys;
    std::map<std::string, std::int32_t> dicItems;
    std::map<std::string, std::shared_ptr<InappRcvItemsObject>> dicEquipments;

    // The parsed dictionaries. An entry that is not "name:value" with a decimal
    // 32-bit value (for equipment: values joined by '#'), or that repeats a name,
    // is skipped with a log line; every other entry is kept.
    const std::map<std::string, std::int32_t>& getMoneys();
    const std::map<std::string, std::int32_t>& getItems();
    const std::map<std::string, std::shared_ptr<InappRcvItemsObject>>& getEquipments();
    // 0 for an empty or absent key.
    std::int32_t getMoney(const std::string& key);
    std::int32_t getItem(const std::string& key);
    // None for an empty or absent key.
    std::shared_ptr<InappRcvItemsObject> getEquipment(const std::string& key);
    // Entries of money and items together (a string under 3 characters counts 0).
    int countAllItemRcv() const;
};

}  // namespace davazi::sdk
