#pragma once
// The engine log as tests read it.
#include <string>
#include <string_view>
#include <vector>

#include "platform/Log.h"

namespace host {

struct LogLine {
    platform::LogType type;
    std::string text;
};

struct LogCapture {
    static std::vector<LogLine> lines();
    // Lines (of any type) that contain `part`.
    static std::vector<std::string> matching(std::string_view part);
    static bool contains(std::string_view part);
    static std::size_t count(std::string_view part);
    static void clear();
    static void setEcho(bool toStderr);
};

}  // namespace host
