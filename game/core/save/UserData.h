#pragma once
// The player's purchase counts, which set the price of a new piece.
#include <cstdint>
#include <optional>
#include <string>

namespace Tovu {

struct UserData {
    std::int32_t level = 1;  // stored, used by no rule
    std::int32_t meleeBought = 0;
    std::int32_t rangerBought = 0;

    std::string toJson() const;
    // The record in `text`, or nothing (logged) when it is not one.
    static std::optional<UserData> fromJson(const std::string& text);

    friend bool operator==(const UserData&, const UserData&) = default;
};

}  // namespace Tovu
