#pragma once
// The engine's log: thread-safe, with a severity filter.
#include <exception>
#include <string>
#include <string_view>

namespace platform {

enum class LogType { Log = 0, Warning = 1, Error = 2, Exception = 3 };

// The least severity that is written: All writes everything, ExceptionsOnly only exceptions.
enum class LogFilter { All = 0, Warnings = 1, Errors = 2, ExceptionsOnly = 3 };

struct Debug {
    static void Log(std::string_view text);
    static void LogWarning(std::string_view text);
    static void LogError(std::string_view text);
    static void LogException(const std::exception& e);
    static void LogException(std::string_view what);
    static void Write(LogType type, std::string_view text);

    static void setFilter(LogFilter filter);
    static LogFilter filter();
};

}  // namespace platform
