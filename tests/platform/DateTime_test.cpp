/*
 * Checks a calendar type that holds a tick count from the start of year 1 together with a kind
 * (UTC, local or unspecified). Conversions are tested in both directions, from fields, Unix
 * milliseconds and ISO text to ticks and back, and at both ends of the range. Arithmetic must
 * throw instead of leaving that range or overflowing. Equality looks at the ticks and not the
 * kind, so tests that care about the kind check it separately. Only the last fixture needs the
 * engine, whose clocks it sets to a fixed instant.
 */
#include "platform/DateTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "support/Fixture.h"

using platform::DateTime;
using platform::DateTimeKind;
using platform::TimeSpan;

namespace {

constexpr std::int64_t Day = TimeSpan::TicksPerDay;
constexpr std::int64_t Ms = TimeSpan::TicksPerMillisecond;

TEST(DateTime, KnownDatesHaveTheirCalendarFields) {
    // Days of the week count from Sunday as 0; days of the year count from 1. For 1 March 1900
    // that is 31 + 28 + 1 = 60, the same number as 29 February 2000, 31 + 29.
    struct Case {
        int y, m, d, h, mi, s, ms;
        int dayOfYear, dayOfWeek;
    };
    const Case cases[] = {
        {1, 1, 1, 0, 0, 0, 0, 1, 1},              // Monday
        {1970, 1, 1, 0, 0, 0, 0, 1, 4},           // Thursday
        {1900, 3, 1, 12, 0, 0, 0, 60, 4},         // 1900 has no 29 February
        {2000, 2, 29, 23, 59, 59, 999, 60, 2},    // 2000 does
        {2024, 12, 31, 6, 7, 8, 9, 366, 2},
        {2025, 1, 15, 10, 0, 0, 0, 15, 3},
        {9999, 12, 31, 23, 59, 59, 999, 365, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << "-" << c.m << "-" << c.d);
        DateTime t(c.y, c.m, c.d, c.h, c.mi, c.s, c.ms, DateTimeKind::Utc);
        EXPECT_EQ(t.year(), c.y);
        EXPECT_EQ(t.month(), c.m);
        EXPECT_EQ(t.day(), c.d);
        EXPECT_EQ(t.hour(), c.h);
        EXPECT_EQ(t.minute(), c.mi);
        EXPECT_EQ(t.second(), c.s);
        EXPECT_EQ(t.millisecond(), c.ms);
        EXPECT_EQ(t.dayOfYear(), c.dayOfYear);
        EXPECT_EQ(t.dayOfWeek(), c.dayOfWeek);
        EXPECT_EQ(t.kind(), DateTimeKind::Utc);
        EXPECT_EQ(t.date(), DateTime(c.y, c.m, c.d));
    }
    EXPECT_EQ(DateTime(1970, 1, 1).ticks(), DateTime::UnixEpochTicks);
    // A millisecond is 10000 ticks, so the last whole millisecond lies 9999 ticks before the
    // maximum.
    EXPECT_EQ(DateTime(9999, 12, 31, 23, 59, 59, 999).ticks() + 9999, DateTime::MaxTicks);
}

// Every day of the range: the day after each date is the next calendar date.
TEST(DateTime, EveryDayOfTheRangeFollowsTheCalendar) {
    // The expected date is kept by hand beside the tick count, starting at Monday, 1 January of
    // year 1.
    int y = 1, m = 1, d = 1, dow = 1;
    for (std::int64_t day = 0; day * Day <= DateTime::MaxTicks; ++day) {
        const DateTime t(day * Day);
        // ASSERT stops at the first wrong day; with over 3.6 million days, one mistake would
        // otherwise flood the output.
        ASSERT_EQ(t.year(), y) << day;
        ASSERT_EQ(t.month(), m) << day;
        ASSERT_EQ(t.day(), d) << day;
        ASSERT_EQ(t.dayOfWeek(), dow) << day;
        // The reverse direction: building the date from its fields must give back the same
        // midnight.
        ASSERT_EQ(DateTime(y, m, d).ticks(), day * Day);
        dow = (dow + 1) % 7;
        // Month lengths come from the class under test, so this walk relies on the leap year test
        // for their correctness.
        if (++d > DateTime::DaysInMonth(y, m)) {
            d = 1;
            if (++m > 12) {
                m = 1;
                ++y;
            }
        }
    }
    // The step after 31 December 9999 rolls the hand-kept year over, which proves that the loop
    // reached the last day.
    EXPECT_EQ(y, 10000);
}

TEST(DateTime, LeapYearsAndMonthLengths) {
    EXPECT_TRUE(DateTime::IsLeapYear(2024));
    EXPECT_TRUE(DateTime::IsLeapYear(2000));
    EXPECT_FALSE(DateTime::IsLeapYear(1900));
    EXPECT_FALSE(DateTime::IsLeapYear(2025));
    EXPECT_EQ(DateTime::DaysInMonth(2024, 2), 29);
    EXPECT_EQ(DateTime::DaysInMonth(2023, 2), 28);
    EXPECT_EQ(DateTime::DaysInMonth(2023, 4), 30);
    EXPECT_THROW(DateTime::DaysInMonth(2023, 13), std::out_of_range);
    EXPECT_THROW(DateTime::IsLeapYear(0), std::out_of_range);
}

TEST(DateTime, ConstructorsRejectImpossibleValues) {
    // Each row breaks a single field, in the order year, month, day, hour, minute, second,
    // millisecond. The February rows show that the day limit depends on the year: 29 fails in
    // 2025, 30 fails even in the leap year 2024.
    const int bad[][7] = {
        {0, 1, 1, 0, 0, 0, 0},     {10000, 1, 1, 0, 0, 0, 0}, {2025, 0, 1, 0, 0, 0, 0},
        {2025, 13, 1, 0, 0, 0, 0}, {2025, 2, 29, 0, 0, 0, 0}, {2024, 2, 30, 0, 0, 0, 0},
        {2025, 4, 31, 0, 0, 0, 0}, {2025, 1, 0, 0, 0, 0, 0},  {2025, 1, 1, 24, 0, 0, 0},
        {2025, 1, 1, 0, 60, 0, 0}, {2025, 1, 1, 0, 0, 60, 0}, {2025, 1, 1, 0, 0, 0, 1000},
        {2025, 1, 1, -1, 0, 0, 0},
    };
    for (const auto& b : bad)
        EXPECT_THROW(DateTime(b[0], b[1], b[2], b[3], b[4], b[5], b[6]), std::out_of_range)
            << b[0] << "-" << b[1] << "-" << b[2] << " " << b[3] << ":" << b[4] << ":" << b[5] << "." << b[6];
    EXPECT_THROW(DateTime(-1), std::out_of_range);
    EXPECT_THROW(DateTime(DateTime::MaxTicks + 1), std::out_of_range);
    EXPECT_NO_THROW((void)DateTime(DateTime::MaxTicks));
}

TEST(DateTime, AdditionsStayInRangeAndNeverOverflow) {
    const DateTime max(DateTime::MaxTicks, DateTimeKind::Local);
    const DateTime min(DateTime::MinTicks);
    EXPECT_THROW(max.addTicks(1), std::out_of_range);
    // The sum of these two does not fit in 64 bits, so the range has to be checked before adding;
    // signed overflow is undefined behaviour.
    EXPECT_THROW(max.add(TimeSpan{std::numeric_limits<std::int64_t>::max()}), std::out_of_range);
    EXPECT_THROW(min.add(TimeSpan{std::numeric_limits<std::int64_t>::min()}), std::out_of_range);
    EXPECT_THROW(min.addTicks(-1), std::out_of_range);
    EXPECT_THROW(max.addDays(1), std::out_of_range);
    EXPECT_THROW(min.addSeconds(-0.001), std::out_of_range);
    // Huge, infinite and NaN amounts must be caught while still doubles, because converting them
    // to an integer is undefined. NaN also fails every ordered comparison, so a test for "too
    // large" alone would let it through.
    EXPECT_THROW(min.addDays(1e300), std::out_of_range);
    EXPECT_THROW(min.addDays(std::numeric_limits<double>::infinity()), std::out_of_range);
    EXPECT_THROW(min.addMilliseconds(std::nan("")), std::out_of_range);
    EXPECT_THROW(max.addHours(-1e18), std::out_of_range);

    EXPECT_EQ(max.addTicks(-DateTime::MaxTicks), min);
    EXPECT_EQ(max.addDays(-1).kind(), DateTimeKind::Local);
    // Day 3652058, counted from 0, is 31 December 9999, the last one that fits.
    EXPECT_EQ(min.addDays(3652058).year(), 9999);
    const DateTime t(2025, 1, 31, 23, 0, 0);
    EXPECT_EQ(t.addHours(1), DateTime(2025, 2, 1));
    EXPECT_EQ(t.addMinutes(90), DateTime(2025, 2, 1, 0, 30, 0));
    EXPECT_EQ(t.addDays(-31), DateTime(2024, 12, 31, 23, 0, 0));
    // Subtracting two dates gives a span, here the 23 hours since midnight.
    EXPECT_EQ(t - DateTime(2025, 1, 31), TimeSpan{23 * 3600 * TimeSpan::TicksPerSecond});
}

// Double-valued spans round to whole milliseconds, halves away from zero.
TEST(DateTime, DoubleValuedSpansRoundToMilliseconds) {
    const struct {
        double ms;
        std::int64_t ticks;
    } cases[] = {{0.4, 0}, {0.5, Ms}, {-0.5, -Ms}, {1.4999, Ms}, {-2.6, -3 * Ms}, {1234.0, 1234 * Ms}};
    const DateTime base(2025, 1, 1);
    for (const auto& c : cases) {
        EXPECT_EQ(TimeSpan::fromMilliseconds(c.ms).ticks, c.ticks) << c.ms;
        // The same amounts given in seconds must round alike, although dividing by 1000 can leave
        // a small binary error, which matters most for the halves.
        EXPECT_EQ(TimeSpan::fromSeconds(c.ms / 1000).ticks, c.ticks) << c.ms;
        EXPECT_EQ(base.addMilliseconds(c.ms).ticks() - base.ticks(), c.ticks) << c.ms;
    }
    // 1000.4 ms rounds down to 1000.
    EXPECT_EQ(base.addSeconds(1.0004).ticks() - base.ticks(), 1000 * Ms);
    // Both 1e20 s and -1e19 ms are more ticks than 64 bits can hold.
    EXPECT_THROW(TimeSpan::fromSeconds(1e20), std::out_of_range);
    EXPECT_THROW(TimeSpan::fromMilliseconds(-1e19), std::out_of_range);
    EXPECT_THROW(TimeSpan::fromMilliseconds(std::nan("")), std::out_of_range);
    EXPECT_DOUBLE_EQ(TimeSpan::fromSeconds(90).totalSeconds(), 90.0);
}

TEST(DateTime, UnixMilliseconds) {
    EXPECT_EQ(DateTime(2025, 1, 15, 10, 0, 0).toUnixMilliseconds(), 1736935200000);
    // One tick after -1000 ms is -999.9999 ms. Flooring gives -1000, where cutting off the
    // fraction would give -999.
    EXPECT_EQ(DateTime(1969, 12, 31, 23, 59, 59).addTicks(1).toUnixMilliseconds(), -1000);  // floored
    EXPECT_EQ(DateTime::fromUnixMilliseconds(1736935200000), DateTime(2025, 1, 15, 10, 0, 0));
    EXPECT_EQ(DateTime::fromUnixMilliseconds(0).kind(), DateTimeKind::Utc);
    EXPECT_THROW(DateTime::fromUnixMilliseconds(std::numeric_limits<std::int64_t>::max()), std::out_of_range);
    // One millisecond before the start of year 1; the other extreme, above, would overflow if it
    // were multiplied into ticks unchecked.
    EXPECT_THROW(DateTime::fromUnixMilliseconds(-62135596800001), std::out_of_range);
}

TEST(DateTime, IsoTextRoundTrips) {
    const auto t = DateTime::ParseIso("2025-01-15T10:00:00Z");
    EXPECT_EQ(t, DateTime(2025, 1, 15, 10, 0, 0));
    EXPECT_EQ(t.kind(), DateTimeKind::Utc);
    EXPECT_EQ(t.toIsoString(), "2025-01-15T10:00:00.0000000Z");
    // Without the Z the text does not say which clock it means, so the kind stays unspecified.
    EXPECT_EQ(DateTime::ParseIso("2025-01-15T10:00:00").kind(), DateTimeKind::Unspecified);
    // The fraction is read as a decimal, not as a count: ".5" is half a second, 5000000 ticks.
    // Seven digits reach down to a single tick.
    EXPECT_EQ(DateTime::ParseIso("2024-02-29T00:00:00.5").ticks() % TimeSpan::TicksPerSecond, 5000000);
    EXPECT_EQ(DateTime::ParseIso("0001-01-01T00:00:00.0000001Z").ticks(), 1);
    const DateTime max(DateTime::MaxTicks);
    EXPECT_EQ(max.toIsoString(), "9999-12-31T23:59:59.9999999");
    EXPECT_EQ(DateTime::ParseIso(max.toIsoString()), max);
    // 11 ms and 1234 ticks make a fraction of 111234 ticks, so the round trip fails if digits
    // below the millisecond are lost.
    const DateTime local(DateTime(1999, 12, 31, 8, 9, 10, 11).ticks() + 1234, DateTimeKind::Local);
    EXPECT_EQ(DateTime::ParseIso(local.toIsoString()), local);
}

TEST(DateTime, IsoParserRejectsEverythingElse) {
    // Covers missing parts, wrong widths and separators, fractions of no or eight digits, numeric
    // offsets, and stray characters at either end. Well-formed text with an impossible date or
    // hour is here too.
    const char* bad[] = {
        "",
        "2025-01-15",
        "2025-1-15T10:00:00Z",
        "2025-01-15 10:00:00Z",
        "2025-01-15T10:00Z",
        "2025-02-29T10:00:00Z",
        "0000-01-01T00:00:00Z",
        "2025-01-15T24:00:00Z",
        "2025-01-15T10:00:00.Z",
        "2025-01-15T10:00:00.12345678Z",
        "2025-01-15T10:00:00+01:00",
        "2025-01-15T10:00:00ZZ",
        "+025-01-15T10:00:00Z",
        " 2025-01-15T10:00:00Z",
    };
    // Impossible dates throw invalid_argument here, not the out_of_range of the constructors.
    // Neither exception type derives from the other, so a caller catching one misses the other.
    for (const char* text : bad) EXPECT_THROW(DateTime::ParseIso(text), std::invalid_argument) << text;
}

// The current instants read the platform's clocks.
class DateTimeNowTest : public EngineTest {
protected:
    host::Settings settings() override {
        host::Settings s;
        // 22:30 UTC plus 120 minutes is 00:30 on the next day, so local and UTC dates differ and
        // mixing up the two clocks cannot go unnoticed.
        s.startUtcMillis = DateTime(2025, 1, 15, 22, 30, 0).toUnixMilliseconds();
        s.utcOffsetMinutes = 120;
        return s;
    }
};

TEST_F(DateTimeNowTest, NowTodayAndUtcNowFollowTheClocks) {
    const DateTime utc = DateTime::UtcNow();
    EXPECT_EQ(utc, DateTime(2025, 1, 15, 22, 30, 0));
    EXPECT_EQ(utc.kind(), DateTimeKind::Utc);
    const DateTime now = DateTime::Now();
    EXPECT_EQ(now, DateTime(2025, 1, 16, 0, 30, 0));
    EXPECT_EQ(now.kind(), DateTimeKind::Local);
    const DateTime today = DateTime::Today();
    // Today is midnight of the local date, the 16th, while it is still the 15th in UTC.
    EXPECT_EQ(today, DateTime(2025, 1, 16));
    EXPECT_EQ(today.kind(), DateTimeKind::Local);
}

}  // namespace
