#pragma once
// The local notification set read from the text resource
// "LocalNotify/Android/dataNotify": a version and the notifications, handed to
// the Android plugin as a JSON array.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace davazi::sdk {

struct NotiData {
    std::int32_t id = 0;
    std::int32_t hour = 0;
    std::int32_t minus = 0;  // minute of the hour
    std::int32_t repeat = 0;
    std::string titleNoti;
    std::string msgNoti;
};

struct NotifyObject {
    std::int32_t ver = 0;
    std::vector<NotiData> data;

    // Reads the resource text (members by name; missing members keep their
    // defaults); nothing, with a log line, when it is not such a record.
    static std::optional<NotifyObject> fromText(const std::string& text);
    // "[" + each entry as compact JSON (id, hour, minus, repeat, titleNoti,
    // msgNoti) joined by "," + "]"; "" for an empty list.
    std::string data2String() const;
    // "HH:MM" -> the first entry at that time.
    std::map<std::string, NotiData> getGroupNoti() const;
};

}  // namespace davazi::sdk
