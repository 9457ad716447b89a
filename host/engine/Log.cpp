// The engine log: an in-memory capture (bounded) that tests read, echoed to
// standard error on request. Any thread may write.
#include <atomic>
#include <cstdio>
#include <deque>
#include <mutex>

#include <fmt/format.h>

#include "host/LogCapture.h"
#include "host/engine/EngineInternal.h"
#include "platform/Log.h"
#include "platform/Time.h"

namespace {

// At the cap, each new line pushes out the oldest one.
constexpr std::size_t kMaxLines = 100000;

// Guards g_lines; the filter and the echo switch are atomics, so they can be read and set without
// it.
std::mutex g_mutex;
std::deque<host::LogLine> g_lines;
std::atomic<int> g_filter{int(platform::LogFilter::All)};
std::atomic<bool> g_echo{false};

// Compares the enums as plain numbers, so LogType and LogFilter have to rank severity in the same
// order.
bool passes(platform::LogType type) { return int(type) >= g_filter.load(); }

const char* label(platform::LogType t) {
    switch (t) {
        case platform::LogType::Log: return "I";
        case platform::LogType::Warning: return "W";
        case platform::LogType::Error: return "E";
        case platform::LogType::Exception: return "X";
    }
    return "?";
}

}  // namespace

namespace platform {

// A filtered line is neither kept nor echoed. The echo happens under the lock, so lines from
// several threads reach standard error in the order they were captured. The mutex is not
// recursive, so nothing called while it is held may log.
void Debug::Write(LogType type, std::string_view text) {
    if (!passes(type)) return;
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_lines.size() >= kMaxLines) g_lines.pop_front();
    g_lines.push_back({type, std::string(text)});
    if (g_echo.load()) {
        const std::string line = fmt::format("[{:10.3f}] {} {}\n", Time::unscaledTime(), label(type), text);
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
}

void Debug::Log(std::string_view text) { Write(LogType::Log, text); }
void Debug::LogWarning(std::string_view text) { Write(LogType::Warning, text); }
void Debug::LogError(std::string_view text) { Write(LogType::Error, text); }
void Debug::LogException(std::string_view what) { Write(LogType::Exception, what); }
// typeid on the reference yields the thrown object's actual class, not std::exception.
void Debug::LogException(const std::exception& e) {
    Write(LogType::Exception, host::engine::typeName(typeid(e)) + ": " + e.what());
}

// Clamps to the range 0 to 3, so an out-of-range cast such as 9 is stored as 3.
void Debug::setFilter(LogFilter filter) {
    const int f = int(filter);
    g_filter.store(f < 0 ? 0 : f > 3 ? 3 : f);
}
LogFilter Debug::filter() { return LogFilter(g_filter.load()); }

}  // namespace platform

namespace host {

// Returns a copy made under the lock, so the caller can walk it while other threads keep logging.
std::vector<LogLine> LogCapture::lines() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return {g_lines.begin(), g_lines.end()};
}

// The match is a case-sensitive substring search, and an empty part matches every line.
std::vector<std::string> LogCapture::matching(std::string_view part) {
    std::vector<std::string> out;
    std::lock_guard<std::mutex> lock(g_mutex);
    for (auto& l : g_lines)
        if (l.text.find(part) != std::string::npos) out.push_back(l.text);
    return out;
}

bool LogCapture::contains(std::string_view part) {
    std::lock_guard<std::mutex> lock(g_mutex);
    for (auto& l : g_lines)
        if (l.text.find(part) != std::string::npos) return true;
    return false;
}

// Counts lines, not occurrences: a line holding the text twice adds 1.
std::size_t LogCapture::count(std::string_view part) {
    std::size_t n = 0;
    std::lock_guard<std::mutex> lock(g_mutex);
    for (auto& l : g_lines)
        if (l.text.find(part) != std::string::npos) ++n;
    return n;
}

void LogCapture::clear() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_lines.clear();
}

void LogCapture::setEcho(bool toStderr) { g_echo.store(toStderr); }

namespace engine {
// Drops the captured lines and lets every type through again, so a filter set earlier does not
// carry over; the echo follows the argument.
void logReset(bool echo) {
    LogCapture::clear();
    platform::Debug::setFilter(platform::LogFilter::All);
    LogCapture::setEcho(echo);
}
}  // namespace engine

}  // namespace host
