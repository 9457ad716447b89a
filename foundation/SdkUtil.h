#pragma once
// The SDK's static toolbox: the UTC clock in milliseconds, conversions between
// time stamps and calendar values, the day difference used for daily grants,
// abbreviations of coin amounts, the screen-shape test, the platform's SDK level
// and the silent debug-log sinks. Nothing here keeps state between calls.
#include <cstdint>
#include <string>

#include "platform/DateTime.h"

namespace davazi::sdk {

class SdkUtil {
public:
    // ---- Time. Thread-safe. ----
    // Milliseconds since 1970-01-01 on the UTC clock.
    static std::int64_t CurrentTimeMilis();
    // Milliseconds since 1970-01-01 of the value's ticks (its kind is ignored).
    static std::int64_t toTimestamp(const platform::DateTime& datetime);
    // A UTC date-time: the epoch plus the value, read as seconds up to
    // 1,000,000,000,000 and as milliseconds above. Throws std::out_of_range past
    // the year 9999.
    static platform::DateTime timeStamp2DateTime(std::int64_t secondsUTC);
    static platform::TimeSpan MillisecondToTimeSpan(std::int64_t millisecond);
    // Day-number difference (year * 365 + day of year) of two UTC stamps.
    static int SubDay(std::int64_t from, std::int64_t to);
    // The same difference over two date-time values' own calendar fields.
    static int SubDay(const platform::DateTime& from, const platform::DateTime& to);
    // "h:mm:ss", hours unpadded.
    static std::string int2TimeString(int seconds);

    // ---- Numbers. ----
    // 9999, 10K, 999K, 1M, 1B: integer divisions, no decimals; negatives as they are.
    static std::string convertMoneyToString(std::int64_t money);
    // Groups of three digits separated by "." (1.234.567); a negative keeps its sign.
    static std::string converMoney(std::int64_t money);
    static std::string formatNumber(int number);
    // Thousands (truncated) when at least 1000, grouped as converMoney; no suffix.
    static std::string converMoneyK(int money);
    // Groups of three digits separated by ","; empty for 0 or less.
    static std::string getMoney(int va);
    // The stored player name, else "Player_" + two random letters + a number
    // from the device clock. Main thread.
    static std::string genPlayerName();

    // ---- Device and screen. Main thread. ----
    static bool isDevicesStrong();
    // Android's SDK level, asked of Java on every call; a Java failure is passed on.
    static int getAndroidBuildVersion();
    // Tablet shape: longer side / shorter side below 1.65.
    static bool isiPad();
    static float ScreenDpi();
    static float getHeighBanner();

    // ---- Debug-log sinks: they write nothing and cost nothing. ----
    template <typename... A>
    static void logd(const A&...) noexcept {}
    template <typename... A>
    static void logW(const A&...) noexcept {}
    template <typename... A>
    static void logE(const A&...) noexcept {}
};

}  // namespace davazi::sdk
