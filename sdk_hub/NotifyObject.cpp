/*
 * Parses the notification text into a record and gives that record out in two forms: a JSON array
 * as text and a map keyed by time of day. Parsing is all or nothing, since the helpers throw on a
 * member of the wrong type and fromText turns the exception into an empty result. A caller can
 * therefore treat a returned record as fully read.
 */
#include "sdk_hub/NotifyObject.h"

#include <fmt/format.h>

#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>
#include <nlohmann/json.hpp>

#include "platform/Json.h"
#include "platform/Log.h"

namespace davazi::sdk {

namespace {

// A 32-bit number member; a value outside that range is an error, never narrowed.
void readIfPresent(const nlohmann::json& j, const char* key, std::int32_t& out) {
    auto it = j.find(key);
    // An absent or null member leaves the output untouched, so the struct's default stands.
    if (it == j.end() || it->is_null()) return;
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    // The library also reports unsigned numbers as integers, so they are told apart first; a huge
    // unsigned value read as signed 64-bit could turn negative and pass the range test.
    if (it->is_number_integer() && !it->is_number_unsigned()) {
        const std::int64_t v = it->get<std::int64_t>();
        if (v >= lo && v <= hi) {
            out = std::int32_t(v);
            return;
        }
    } else if (it->is_number_unsigned()) {
        const std::uint64_t v = it->get<std::uint64_t>();
        if (v <= std::uint64_t(hi)) {
            out = std::int32_t(v);
            return;
        }
    } else if (it->is_number_float()) {
        const double v = it->get<double>();
        if (std::isfinite(v) && v >= lo && v <= hi) {
            // The fraction is cut off, not rounded: 8.9 gives 8.
            out = std::int32_t(v);
            return;
        }
    }
    throw std::runtime_error(std::string("\"") + key + "\" is not a 32-bit number");
}

void readIfPresent(const nlohmann::json& j, const char* key, std::string& out) {
    auto it = j.find(key);
    // A value that is not a string throws here, which makes fromText reject the whole text.
    if (it != j.end() && !it->is_null()) out = it->get<std::string>();
}

}  // namespace

std::optional<NotifyObject> NotifyObject::fromText(const std::string& text) {
    try {
        const nlohmann::json j = platform::parseJson(text);
        if (!j.is_object()) throw std::runtime_error("not an object");
        NotifyObject out;
        readIfPresent(j, "ver", out.ver);
        auto it = j.find("data");
        // A record without a list is still valid and keeps its version, with no entries.
        if (it != j.end() && !it->is_null()) {
            if (!it->is_array()) throw std::runtime_error("data is not a list");
            for (const auto& e : *it) {
                if (!e.is_object()) throw std::runtime_error("data entry is not an object");
                NotiData d;
                readIfPresent(e, "id", d.id);
                readIfPresent(e, "hour", d.hour);
                readIfPresent(e, "minus", d.minus);
                readIfPresent(e, "repeat", d.repeat);
                readIfPresent(e, "titleNoti", d.titleNoti);
                readIfPresent(e, "msgNoti", d.msgNoti);
                out.data.push_back(std::move(d));
            }
        }
        return out;
    } catch (const std::exception& e) {
        platform::Debug::Log(std::string("mysdk: notify data unreadable ex=") + e.what());
        return std::nullopt;
    }
}

std::string NotifyObject::data2String() const {
    if (data.empty()) return "";
    std::string out = "[";
    for (std::size_t i = 0; i < data.size(); ++i) {
        const NotiData& d = data[i];
        // The ordered type writes the members in the order they are set; the plain json type would
        // sort them by name.
        nlohmann::ordered_json j;
        j["id"] = d.id;
        j["hour"] = d.hour;
        j["minus"] = d.minus;
        j["repeat"] = d.repeat;
        j["titleNoti"] = d.titleNoti;
        j["msgNoti"] = d.msgNoti;
        if (i > 0) out += ",";
        // Bytes that are not valid UTF-8 are replaced, where the default handler would throw.
        out += j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    return out + "]";
}

std::map<std::string, NotiData> NotifyObject::getGroupNoti() const {
    std::map<std::string, NotiData> out;
    // Padding to two digits makes the map's text order follow the clock: "09:05" sorts before
    // "10:00". An entry whose time is already present is ignored by emplace.
    for (const NotiData& d : data) out.emplace(fmt::format("{:02}:{:02}", d.hour, d.minus), d);
    return out;
}

}  // namespace davazi::sdk
