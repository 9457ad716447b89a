/*
 * Turns the purchase record into JSON text and back. Reading is all or nothing: fields are filled
 * into a fresh record, and one bad value rejects the whole text, so the caller never gets a
 * half-read record.
 */
#include "game/core/save/UserData.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "platform/Json.h"
#include "platform/Log.h"

namespace Tovu {

std::string UserData::toJson() const {
    nlohmann::ordered_json doc;
    doc["level"] = level;
    doc["meleeBought"] = meleeBought;
    doc["rangerBought"] = rangerBought;
    return doc.dump();
}

std::optional<UserData> UserData::fromJson(const std::string& text) {
    const nlohmann::json doc = platform::parseJsonOrDiscarded(text);
    if (doc.is_discarded() || !doc.is_object()) {
        platform::Debug::LogError("UserData: the stored record \"tovu_user_data\" is not a record");
        return std::nullopt;
    }
    UserData out;
    const std::pair<const char*, std::int32_t*> fields[] = {
        {"level", &out.level}, {"meleeBought", &out.meleeBought}, {"rangerBought", &out.rangerBought}};
    for (auto [name, target] : fields) {
        auto it = doc.find(name);
        // A missing field keeps its default: {"meleeBought":3} reads as level 1, 3 melee and 0
        // ranger.
        if (it == doc.end()) continue;
        // The unsigned test has to come before the signed reads: 18446744073709551615 read as a
        // signed 64-bit number would become -1 and pass the range test. Numbers written as 2.0 are
        // refused too.
        const bool fits = it->is_number_integer() && !(it->is_number_unsigned() && it->get<std::uint64_t>() > 0x7fffffffu) &&
                          it->get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                          it->get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
        // A negative count would make a piece cheaper than new: the record is damaged.
        if (!fits || (name != std::string("level") && it->get<std::int64_t>() < 0)) {
            platform::Debug::LogError(std::string("UserData: the stored record \"tovu_user_data\" has a bad ") + name);
            return std::nullopt;
        }
        *target = static_cast<std::int32_t>(it->get<std::int64_t>());
    }
    return out;
}

}  // namespace Tovu
