#pragma once
// Records in the shape of a string table (key and localised value); nothing
// creates, fills or reads them yet.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct ItemStringCountry {
    std::string key;
    std::string value;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(ItemStringCountry, key, value)

struct ListStringCountry {
    std::vector<ItemStringCountry> list;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(ListStringCountry, list)
