/*
 * Calendar dates and times held as one count of ticks from 0001-01-01, plus a kind that says which
 * clock they belong to. The constructors check their input and build that count; the accessors
 * derive the calendar fields from it again through the two civil-date helpers. The additions
 * taking a double round to whole milliseconds first and then, like add, end in addTicks, which
 * checks the range. Text and Unix conversions work on the same count. Input out of range throws
 * std::out_of_range, while unreadable text throws std::invalid_argument.
 */
#include "platform/DateTime.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "platform/Time.h"

namespace platform {

namespace {

constexpr std::int64_t TicksPerMillisecond = TimeSpan::TicksPerMillisecond;
constexpr std::int64_t TicksPerSecond = TimeSpan::TicksPerSecond;
constexpr std::int64_t TicksPerMinute = TicksPerSecond * 60;
constexpr std::int64_t TicksPerHour = TicksPerMinute * 60;
constexpr std::int64_t TicksPerDay = TimeSpan::TicksPerDay;
constexpr std::int64_t MillisPerDay = 86400000;
// Days from 0001-01-01 to 10000-01-01.
constexpr std::int64_t DaysTo10000 = 3652059;
constexpr std::int64_t MaxMillis = DaysTo10000 * MillisPerDay;
// Days from 0001-01-01 to 1970-01-01.
constexpr std::int64_t DaysTo1970 = 719162;

// Civil date <-> days since 1970-01-01 (proleptic Gregorian).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // January and February count as months of the previous year, so the year starts in March and a
    // leap day falls at its end, where it shifts no other month.
    y -= m <= 2;
    // An era is 400 years, or 146097 days, after which the calendar repeats. The adjustment for
    // negative years makes the division round down.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    // The formula gives the days before each month counted from March: 0 for March, 31 for April,
    // 61 for May.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 moves the origin from 0000-03-01 to 1970-01-01. For 1970-01-01 itself, y is 1969, era
    // 4, yoe 369, doy 306 and doe 135080, so 584388 + 135080 - 719468 is 0.
    return era * 146097 + std::int64_t(doe) - 719468;
}

struct Civil {
    int year;
    int month;
    int day;
};

// Reverses daysFromCivil, using the same eras and years that start in March. Day 0 becomes 719468,
// giving era 4, doe 135080, yoe 369 and doy 306, then mp 10, which is January 1; the last step
// raises the year from 1969 to 1970.
Civil civilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    // Takes out the leap days passed so far in the era, so that dividing by 365 gives the right
    // year even on the last day of a leap year.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = std::int64_t(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return Civil{int(y + (m <= 2)), int(m), int(d)};
}

Civil civilOf(std::int64_t ticks) { return civilFromDays(ticks / TicksPerDay - DaysTo1970); }

// Rounds `value * scale` to whole milliseconds (halves away from zero), the way
// the engine's runtime does for its double-valued spans and additions. Throws
// when the result is not a number or its magnitude reaches `limit`.
std::int64_t roundedMillis(double value, double scale, std::int64_t limit, const char* what) {
    const double ms = value * scale;
    if (std::isnan(ms)) throw std::out_of_range(std::string(what) + ": not a number");
    // The cast below truncates toward zero, so adding half with the sign of the value rounds it:
    // 2.5 becomes 3 and -2.5 becomes -3.
    const double r = ms + (ms >= 0 ? 0.5 : -0.5);
    // Compare in double before narrowing, so the conversion itself never overflows.
    if (!(r < double(limit)) || !(r > -double(limit)))
        throw std::out_of_range(std::string(what) + ": value out of range");
    return std::int64_t(r);
}

}  // namespace

TimeSpan TimeSpan::fromMilliseconds(double ms) {
    // Below this limit the multiplication back to ticks cannot overflow.
    constexpr std::int64_t limit = INT64_MAX / TicksPerMillisecond;
    return TimeSpan{roundedMillis(ms, 1.0, limit, "TimeSpan.fromMilliseconds") * TicksPerMillisecond};
}

TimeSpan TimeSpan::fromSeconds(double s) {
    constexpr std::int64_t limit = INT64_MAX / TicksPerMillisecond;
    return TimeSpan{roundedMillis(s, 1000.0, limit, "TimeSpan.fromSeconds") * TicksPerMillisecond};
}

DateTime::DateTime(std::int64_t ticks, DateTimeKind kind) : ticks_(ticks), kind_(kind) {
    if (ticks < MinTicks || ticks > MaxTicks) throw std::out_of_range("DateTime: ticks out of range");
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                   DateTimeKind kind)
    : kind_(kind) {
    if (year < 1 || year > 9999) throw std::out_of_range("DateTime: year out of range");
    if (month < 1 || month > 12) throw std::out_of_range("DateTime: month out of range");
    // The month must be checked before this line, because DaysInMonth throws its own error for a
    // bad month.
    if (day < 1 || day > DaysInMonth(year, month)) throw std::out_of_range("DateTime: day out of range");
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        throw std::out_of_range("DateTime: time of day out of range");
    if (millisecond < 0 || millisecond > 999) throw std::out_of_range("DateTime: millisecond out of range");
    const std::int64_t days = daysFromCivil(year, unsigned(month), unsigned(day)) + DaysTo1970;
    ticks_ = days * TicksPerDay + hour * TicksPerHour + minute * TicksPerMinute + second * TicksPerSecond +
             millisecond * TicksPerMillisecond;
}

DateTime DateTime::UtcNow() { return DateTime(Time::utcTicks(), DateTimeKind::Utc); }

DateTime DateTime::Now() { return DateTime(Time::localTicks(), DateTimeKind::Local); }

DateTime DateTime::Today() {
    // The clock is read once, so the remainder and the value it is taken from belong to the same
    // instant, even around midnight.
    const std::int64_t t = Time::localTicks();
    return DateTime(t - t % TicksPerDay, DateTimeKind::Local);
}

bool DateTime::IsLeapYear(int year) {
    if (year < 1 || year > 9999) throw std::out_of_range("DateTime: year out of range");
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DateTime::DaysInMonth(int year, int month) {
    if (month < 1 || month > 12) throw std::out_of_range("DateTime: month out of range");
    static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The year is checked only for February, since IsLeapYear is not called for the other months.
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// Reads yyyy-MM-ddTHH:mm:ss with an optional fraction of one to seven digits and an optional Z.
// The helpers share pos and move it forward, so the fields must be read in text order. Without a Z
// the kind is Unspecified.
DateTime DateTime::ParseIso(const std::string& text) {
    const auto bad = [&]() { return std::invalid_argument("DateTime: not an ISO date-time: \"" + text + "\""); };
    std::size_t pos = 0;
    const auto digits = [&](std::size_t n) {
        int v = 0;
        for (std::size_t i = 0; i < n; ++i, ++pos) {
            if (pos >= text.size() || text[pos] < '0' || text[pos] > '9') throw bad();
            v = v * 10 + (text[pos] - '0');
        }
        return v;
    };
    const auto expect = [&](char c) {
        if (pos >= text.size() || text[pos] != c) throw bad();
        ++pos;
    };
    const int year = digits(4);
    expect('-');
    const int month = digits(2);
    expect('-');
    const int day = digits(2);
    expect('T');
    const int hour = digits(2);
    expect(':');
    const int minute = digits(2);
    expect(':');
    const int second = digits(2);
    std::int64_t fraction = 0;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        int n = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            if (++n > 7) throw bad();
            fraction = fraction * 10 + (text[pos++] - '0');
        }
        if (n == 0) throw bad();
        // Pads the fraction to seven digits, which makes it a number of ticks: ".25" is read as 25
        // and becomes 2500000, a quarter of a second.
        for (; n < 7; ++n) fraction *= 10;
    }
    DateTimeKind kind = DateTimeKind::Unspecified;
    if (pos < text.size() && text[pos] == 'Z') {
        kind = DateTimeKind::Utc;
        ++pos;
    }
    // Anything left over is refused, including an offset such as +02:00.
    if (pos != text.size()) throw bad();
    try {
        DateTime t(year, month, day, hour, minute, second, 0, kind);
        return DateTime(t.ticks_ + fraction, kind);
    } catch (const std::out_of_range&) {
        // Well-formed text with impossible fields, such as month 13, is reported as the same error
        // as malformed text.
        throw bad();
    }
}

int DateTime::year() const { return civilOf(ticks_).year; }
int DateTime::month() const { return civilOf(ticks_).month; }
int DateTime::day() const { return civilOf(ticks_).day; }

int DateTime::dayOfYear() const {
    const int y = year();
    // Both terms are days from 0001-01-01, so 1 January gives 0 + 1. For 1 March 2024 the
    // difference is 60 and the result 61.
    return int(ticks_ / TicksPerDay - (daysFromCivil(y, 1, 1) + DaysTo1970)) + 1;
}

// 0001-01-01 was a Monday.
int DateTime::dayOfWeek() const { return int((ticks_ / TicksPerDay + 1) % 7); }

int DateTime::hour() const { return int(ticks_ / TicksPerHour % 24); }
int DateTime::minute() const { return int(ticks_ / TicksPerMinute % 60); }
int DateTime::second() const { return int(ticks_ / TicksPerSecond % 60); }
int DateTime::millisecond() const { return int(ticks_ / TicksPerMillisecond % 1000); }

// Cuts off the time of day and keeps the kind.
DateTime DateTime::date() const { return DateTime(ticks_ - ticks_ % TicksPerDay, kind_); }

DateTime DateTime::add(TimeSpan span) const { return addTicks(span.ticks); }

DateTime DateTime::addTicks(std::int64_t ticks) const {
    // Both bounds are computed without overflow because ticks_ lies in [MinTicks, MaxTicks].
    if (ticks > MaxTicks - ticks_ || ticks < MinTicks - ticks_)
        throw std::out_of_range("DateTime: result out of range");
    return DateTime(ticks_ + ticks, kind_);
}

DateTime DateTime::addMilliseconds(double ms) const {
    // The MaxMillis limit spans the whole calendar, so a larger step could not land in range
    // anyway; it also keeps the multiplication from overflowing before addTicks checks the exact
    // result.
    return addTicks(roundedMillis(ms, 1.0, MaxMillis, "DateTime.addMilliseconds") * TicksPerMillisecond);
}

DateTime DateTime::addSeconds(double s) const {
    return addTicks(roundedMillis(s, 1000.0, MaxMillis, "DateTime.addSeconds") * TicksPerMillisecond);
}

DateTime DateTime::addMinutes(double m) const {
    return addTicks(roundedMillis(m, 60000.0, MaxMillis, "DateTime.addMinutes") * TicksPerMillisecond);
}

DateTime DateTime::addHours(double h) const {
    return addTicks(roundedMillis(h, 3600000.0, MaxMillis, "DateTime.addHours") * TicksPerMillisecond);
}

DateTime DateTime::addDays(double d) const {
    // Fractions of a day count to the nearest millisecond: 0.00000001 days is 0.864 ms and adds 1
    // ms.
    return addTicks(roundedMillis(d, double(MillisPerDay), MaxMillis, "DateTime.addDays") * TicksPerMillisecond);
}

std::int64_t DateTime::toUnixMilliseconds() const {
    // Floor division, so instants before 1970 round toward the past.
    const std::int64_t t = ticks_ - UnixEpochTicks;
    // One tick before 1970 gives -1 rather than 0. The kind plays no part in the result.
    return t >= 0 ? t / TicksPerMillisecond : -((-t + TicksPerMillisecond - 1) / TicksPerMillisecond);
}

DateTime DateTime::fromUnixMilliseconds(std::int64_t ms, DateTimeKind kind) {
    constexpr std::int64_t lo = (MinTicks - UnixEpochTicks) / TicksPerMillisecond;
    constexpr std::int64_t hi = (MaxTicks - UnixEpochTicks) / TicksPerMillisecond;
    // Checking before the multiplication keeps a huge ms from overflowing.
    if (ms < lo || ms > hi) throw std::out_of_range("DateTime: Unix milliseconds out of range");
    return DateTime(UnixEpochTicks + ms * TicksPerMillisecond, kind);
}

std::string DateTime::toIsoString() const {
    const Civil c = civilOf(ticks_);
    char buf[40];
    // The fraction has seven digits, one per tick, so ParseIso restores the same ticks. Only Utc
    // gets a suffix, so a Local value reads back as Unspecified.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%07lld%s", c.year, c.month, c.day, hour(),
                  minute(), second(), static_cast<long long>(ticks_ % TicksPerSecond),
                  kind_ == DateTimeKind::Utc ? "Z" : "");
    return buf;
}

}  // namespace platform
