#pragma once
// Date-time values: 100-ns ticks since 0001-01-01 00:00:00 with a kind, for the
// years 1 to 9999. Operations that would leave that range throw std::out_of_range.
#include <cstdint>
#include <string>

namespace platform {

enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };

struct TimeSpan {
    std::int64_t ticks = 0;
    static constexpr std::int64_t TicksPerMillisecond = 10000;
    static constexpr std::int64_t TicksPerSecond = 10000000;
    static constexpr std::int64_t TicksPerDay = 864000000000;
    // Both round to the nearest whole millisecond (halves away from zero), as the
    // engine's runtime does; NaN or a span beyond 64-bit ticks throws std::out_of_range.
    static TimeSpan fromMilliseconds(double ms);
    static TimeSpan fromSeconds(double s);
    double totalMilliseconds() const { return double(ticks) / TicksPerMillisecond; }
    double totalSeconds() const { return double(ticks) / TicksPerSecond; }
    double totalDays() const { return double(ticks) / TicksPerDay; }
    friend bool operator==(TimeSpan, TimeSpan) = default;
};

class DateTime {
public:
    static constexpr std::int64_t MinTicks = 0;
    static constexpr std::int64_t MaxTicks = 3155378975999999999;  // 9999-12-31 23:59:59.9999999
    static constexpr std::int64_t UnixEpochTicks = 621355968000000000;

    DateTime() = default;
    explicit DateTime(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
             int millisecond = 0, DateTimeKind kind = DateTimeKind::Unspecified);

    static DateTime UtcNow();  // from the platform's UTC clock
    static DateTime Now();     // the device's local clock
    static DateTime Today();   // local date at midnight, kind Local
    // Parses "YYYY-MM-DDTHH:MM:SS[.f to .fffffff][Z]" (kind Utc with "Z", else
    // Unspecified); throws std::invalid_argument on anything else, impossible dates included.
    static DateTime ParseIso(const std::string& text);
    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);

    std::int64_t ticks() const { return ticks_; }
    DateTimeKind kind() const { return kind_; }
    int year() const;
    int month() const;
    int day() const;
    int dayOfYear() const;  // 1-based
    int dayOfWeek() const;  // 0 = Sunday
    int hour() const;
    int minute() const;
    int second() const;
    int millisecond() const;
    DateTime date() const;

    // Additions keep the kind and throw std::out_of_range when the result would
    // leave [MinTicks, MaxTicks] (checked before adding, so nothing overflows).
    // The double-valued ones round to the nearest whole millisecond first.
    DateTime add(TimeSpan span) const;
    DateTime addTicks(std::int64_t ticks) const;
    DateTime addMilliseconds(double ms) const;
    DateTime addSeconds(double s) const;
    DateTime addMinutes(double m) const;
    DateTime addHours(double h) const;
    DateTime addDays(double d) const;
    // Milliseconds since 1970-01-01 of the same wall-clock reading (kind ignored), floored.
    std::int64_t toUnixMilliseconds() const;
    static DateTime fromUnixMilliseconds(std::int64_t ms, DateTimeKind kind = DateTimeKind::Utc);
    TimeSpan operator-(const DateTime& other) const { return TimeSpan{ticks_ - other.ticks_}; }
    // "YYYY-MM-DDTHH:MM:SS.fffffff" (with "Z" for UTC).
    std::string toIsoString() const;

    friend bool operator==(const DateTime& a, const DateTime& b) { return a.ticks_ == b.ticks_; }
    friend auto operator<=>(const DateTime& a, const DateTime& b) { return a.ticks_ <=> b.ticks_; }

private:
    std::int64_t ticks_ = 0;
    DateTimeKind kind_ = DateTimeKind::Unspecified;
};

}  // namespace platform
