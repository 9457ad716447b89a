/*
 * Pins the exact results of the static SdkUtil helpers, from time conversion and number texts to
 * values read from the device. The conversions run through tables of boundary values, where a
 * failing row prints its input. The rest depend on a simulated host, so a test first arranges the
 * wall clock, stored preferences, screen settings or Java answers and then calls the helper.
 * Screen and memory values reach the engine through a changed copy of the settings passed to
 * Engine::reset, which has to come before the call under test.
 */
#include "foundation/SdkUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <regex>
#include <stdexcept>

#include "host/Host.h"
#include "host/LogCapture.h"
#include "host/sim/JavaSim.h"
#include "platform/DateTime.h"
#include "platform/Java.h"
#include "platform/PlayerPrefs.h"
#include "support/Fixture.h"

using davazi::sdk::SdkUtil;
using platform::DateTime;
using platform::DateTimeKind;

namespace {

class SdkUtilTest : public EngineTest {};

// ---- Clock and conversions ----

TEST_F(SdkUtilTest, CurrentTimeMilisFollowsTheUtcClock) {
    EXPECT_EQ(SdkUtil::CurrentTimeMilis(), 1736935200000);  // the fixed start instant
    host::Clock::advanceWallClock(1234);
    EXPECT_EQ(SdkUtil::CurrentTimeMilis(), 1736935201234);
    // 420 minutes is seven hours, so a result built from local time would be off by 25,200,000 ms
    // in the next check.
    host::Clock::setUtcOffsetMinutes(420);  // the local offset plays no part
    EXPECT_EQ(SdkUtil::CurrentTimeMilis(), 1736935201234);
}

// A tick is 100 ns, so 10,000 ticks make a millisecond. 19999 / 10000 gives 1 and -15000 / 10000
// gives -1, where rounding down would give -2. The UTC and Local rows hold the same clock reading
// and must give the same stamp, so no offset is applied.
TEST_F(SdkUtilTest, ToTimestampIgnoresTheKindAndTruncatesTowardZero) {
    struct Case {
        DateTime value;
        std::int64_t expected;
    };
    const Case cases[] = {
        {DateTime(1970, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc), 0},
        {DateTime(2025, 1, 15, 10, 0, 0, 0, DateTimeKind::Utc), 1736935200000},
        {DateTime(2025, 1, 15, 10, 0, 0, 0, DateTimeKind::Local), 1736935200000},
        {DateTime(DateTime::UnixEpochTicks + 19999), 1},    // 1.9999 ms
        {DateTime(DateTime::UnixEpochTicks - 15000), -1},   // -1.5 ms: toward zero, not down
        {DateTime(1, 1, 1), -62135596800000},
    };
    for (const auto& c : cases) EXPECT_EQ(SdkUtil::toTimestamp(c.value), c.expected) << c.value.toIsoString();
}

// The unit is guessed from size alone: a stamp above 1,000,000,000,000 counts as milliseconds, the
// limit itself and everything below as seconds. Negative stamps therefore are seconds too, and
// -86400 lands exactly one day before 1970.
TEST_F(SdkUtilTest, TimeStamp2DateTimeReadsSecondsUpToTheLimitAndMillisecondsAbove) {
    struct Case {
        std::int64_t stamp;
        DateTime expected;
    };
    const Case cases[] = {
        {0, DateTime(1970, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc)},
        {1736935200, DateTime(2025, 1, 15, 10, 0, 0, 0, DateTimeKind::Utc)},     // seconds
        {1736935200000, DateTime(2025, 1, 15, 10, 0, 0, 0, DateTimeKind::Utc)},  // milliseconds
        {1000000000001, DateTime(2001, 9, 9, 1, 46, 40, 1, DateTimeKind::Utc)},  // first millisecond stamp
        {-86400, DateTime(1969, 12, 31, 0, 0, 0, 0, DateTimeKind::Utc)},
    };
    for (const auto& c : cases) {
        const DateTime got = SdkUtil::timeStamp2DateTime(c.stamp);
        EXPECT_EQ(got, c.expected) << c.stamp << " gave " << got.toIsoString();
        // The kind is checked apart from the value, so a result with the right clock reading but
        // not marked as UTC still fails.
        EXPECT_EQ(got.kind(), DateTimeKind::Utc) << c.stamp;
    }
    // 1,000,000,000,000 is still seconds: far past the year 9999, so it is refused.
    EXPECT_THROW(SdkUtil::timeStamp2DateTime(1000000000000), std::out_of_range);
    // The largest value is above the limit and read as milliseconds, yet that too lies far beyond
    // the year 9999.
    EXPECT_THROW(SdkUtil::timeStamp2DateTime(std::numeric_limits<std::int64_t>::max()), std::out_of_range);
}

// The result is 365 per calendar year between the two dates, plus the day of the year of the
// first, minus that of the second. For 1 January 2026 against 31 December 2025 that is 365 + 1 -
// 365 = 1. Hours within a day don't count, and the sign is negative when the first date is
// earlier.
TEST_F(SdkUtilTest, SubDayIsTheDifferenceOfDayNumbers) {
    // Dates of these years give about 1.7 billion seconds, below the limit at which a stamp is
    // taken for milliseconds. The same dates from the ms helper lie above it, so the table can mix
    // both units.
    auto sec = [](int y, int m, int d, int h = 0) {
        return SdkUtil::toTimestamp(DateTime(y, m, d, h, 0, 0, 0, DateTimeKind::Utc)) / 1000;
    };
    auto ms = [](int y, int m, int d, int h = 0) {
        return SdkUtil::toTimestamp(DateTime(y, m, d, h, 0, 0, 0, DateTimeKind::Utc));
    };
    struct Case {
        std::int64_t from, to;
        int expected;
        const char* what;
    };
    const Case cases[] = {
        {sec(2025, 3, 4, 23), sec(2025, 3, 4, 0), 0, "same UTC day"},
        {ms(2025, 3, 4, 23), sec(2025, 3, 4, 1), 0, "milliseconds against seconds"},
        {ms(2025, 1, 25), ms(2025, 1, 15), 10, "ten days later"},
        {ms(2025, 1, 15), ms(2025, 1, 25), -10, "ten days earlier"},
        {sec(2025, 1, 1), sec(2024, 12, 31), 0, "year end after a leap day: 365 + 1 - 366"},
        {sec(2026, 1, 1), sec(2025, 12, 31), 1, "ordinary year end"},
        {ms(2025, 3, 1), ms(2024, 3, 1), 365 + 60 - 61, "a year across a leap day"},
    };
    for (const auto& c : cases) EXPECT_EQ(SdkUtil::SubDay(c.from, c.to), c.expected) << c.what;

    EXPECT_EQ(SdkUtil::SubDay(DateTime(2026, 1, 1), DateTime(2025, 12, 31)), 1);
}

TEST_F(SdkUtilTest, SpansAndClockTexts) {
    EXPECT_EQ(SdkUtil::MillisecondToTimeSpan(1500).ticks, 15000000);
    EXPECT_EQ(SdkUtil::MillisecondToTimeSpan(-2).ticks, -20000);
    // Turning milliseconds into ticks multiplies by 10,000, which doesn't fit in 64 bits here. The
    // call has to refuse instead of returning a wrapped span.
    EXPECT_THROW(SdkUtil::MillisecondToTimeSpan(std::numeric_limits<std::int64_t>::max()), std::out_of_range);

    // 3723 is 1 * 3600 + 2 * 60 + 3. Minutes and seconds are padded to two digits, hours are not,
    // and they run on past 24 without turning into days.
    EXPECT_EQ(SdkUtil::int2TimeString(3723), "1:02:03");
    EXPECT_EQ(SdkUtil::int2TimeString(59), "0:00:59");
    EXPECT_EQ(SdkUtil::int2TimeString(360000), "100:00:00");
}

// ---- Numbers ----

TEST_F(SdkUtilTest, ConvertMoneyToStringAbbreviatesWithIntegerDivision) {
    struct Case {
        std::int64_t money;
        const char* expected;
    };
    // Amounts below 10000 are written in full, and that includes large negative ones such as
    // -20000. Above that the division drops the remainder, so 1999999 / 1000000 shows as 1M. B is
    // the largest unit, which is why the last row keeps ten digits.
    const Case cases[] = {
        {-20000, "-20000"},   {-5, "-5"},          {0, "0"},           {9999, "9999"},
        {10000, "10K"},       {999999, "999K"},    {1000000, "1M"},    {1999999, "1M"},
        {999999999, "999M"},  {1000000000, "1B"},  {std::numeric_limits<std::int64_t>::max(), "9223372036B"},
    };
    for (const auto& c : cases) EXPECT_EQ(SdkUtil::convertMoneyToString(c.money), c.expected) << c.money;
}

TEST_F(SdkUtilTest, DigitGroupings) {
    EXPECT_EQ(SdkUtil::converMoney(1234567), "1.234.567");
    EXPECT_EQ(SdkUtil::converMoney(123), "123");
    EXPECT_EQ(SdkUtil::converMoney(1000), "1.000");
    EXPECT_EQ(SdkUtil::converMoney(-1234567), "-1.234.567");
    // The smallest 64-bit value has no positive counterpart, so grouping its digits by first
    // negating the number would overflow.
    EXPECT_EQ(SdkUtil::converMoney(std::numeric_limits<std::int64_t>::min()), "-9.223.372.036.854.775.808");
    EXPECT_EQ(SdkUtil::formatNumber(2147483647), "2.147.483.647");
    // The last three digits are cut before grouping: 1234567 becomes 1234 and then "1.234". 999
    // has no thousands to show and stays whole.
    EXPECT_EQ(SdkUtil::converMoneyK(1234567), "1.234");
    EXPECT_EQ(SdkUtil::converMoneyK(12345), "12");
    EXPECT_EQ(SdkUtil::converMoneyK(999), "999");
    EXPECT_EQ(SdkUtil::getMoney(12345), "12,345");
    // The zeros inside a group must survive; joining the bare remainder 5 to the 1 would give
    // "1,5".
    EXPECT_EQ(SdkUtil::getMoney(1005), "1,005");
    EXPECT_EQ(SdkUtil::getMoney(999), "999");
    EXPECT_EQ(SdkUtil::getMoney(1), "1");
    // Zero and negative amounts give an empty text here, unlike converMoney, so a caller that
    // shows a balance has to expect that.
    EXPECT_EQ(SdkUtil::getMoney(0), "");
    EXPECT_EQ(SdkUtil::getMoney(-7), "");
}

TEST_F(SdkUtilTest, GenPlayerNamePrefersTheStoredName) {
    platform::PlayerPrefs::SetString("mem_name_player", "Hanna");
    EXPECT_EQ(SdkUtil::genPlayerName(), "Hanna");
}

TEST_F(SdkUtilTest, GenPlayerNameBuildsANameFromRandomLettersAndTheDeviceClock) {
    // The name takes the last four digits of the whole seconds: 1736935212345 / 1000 is
    // 1736935212, which ends in 5212.
    host::sim::Java::onCall("davazi.plugin.util.TimeUtil", "getTimeLocal",
                            [](const platform::java::Args&) -> platform::java::Value {
                                return std::int64_t{1736935212345};
                            });
    const std::string name = SdkUtil::genPlayerName();
    // The letters are random, so the name is matched against a pattern. regex_match must cover the
    // whole text, which also rules out extra characters at either end.
    EXPECT_TRUE(std::regex_match(name, std::regex("Player_[a-z][a-z]5212"))) << name;
    EXPECT_FALSE(platform::PlayerPrefs::HasKey("mem_name_player"));  // returned, not stored
    EXPECT_EQ(host::sim::Java::callsTo("getTimeLocal").size(), 1u);
}

// ---- Device and screen ----

struct ScreenCase {
    int width, height;
    float dpi;
    bool tablet;
    float expectedDpi;
    // Density times 50 / 160 for a phone and times 90 / 160 for a tablet: 420 gives 131.25, and
    // 264 on a tablet gives 148.5.
    float bannerHeight;
};

TEST_F(SdkUtilTest, ScreenShapeDpiAndBannerHeight) {
    // The tablet test divides the longer side by the shorter, so turning the screen changes
    // nothing. Densities of zero, below zero or NaN are replaced by 264, while the small ones,
    // 0.75 and 1.0, are multiplied by 1.5.
    const ScreenCase cases[] = {
        {1080, 1920, 420.0f, false, 420.0f, 131.25f},  // ratio 1.78
        {1536, 2048, 264.0f, true, 264.0f, 148.5f},    // ratio 1.33
        {2048, 1536, 0.0f, true, 264.0f, 148.5f},      // landscape; no density reported
        {1000, 1600, 0.75f, true, 1.125f, 1.125f * 90 / 160},  // 1.6 is still a tablet
        {1000, 1649, 1.0f, true, 1.5f, 1.5f * 90 / 160},
        {1000, 1650, -3.0f, false, 264.0f, 82.5f},     // 1.65 is not below 1.65
        {1000, 1690, std::nanf(""), false, 264.0f, 82.5f},
        {0, 2048, 160.0f, false, 160.0f, 50.0f},       // a side of 0
    };
    for (const auto& c : cases) {
        host::Settings s = settings();
        s.screenWidth = c.width;
        s.screenHeight = c.height;
        s.dpi = c.dpi;
        host::Engine::reset(s);
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " dpi " << c.dpi);
        EXPECT_EQ(SdkUtil::isiPad(), c.tablet);
        // NaN never compares equal, so the NaN row passes only if the helper really replaced the
        // reported density.
        EXPECT_FLOAT_EQ(SdkUtil::ScreenDpi(), c.expectedDpi);
        EXPECT_FLOAT_EQ(SdkUtil::getHeighBanner(), c.bannerHeight);
    }
}

TEST_F(SdkUtilTest, ScreenDpiLogsTheReportedAndTheResultingDensity) {
    host::Settings s = settings();
    s.dpi = 0.75f;
    host::Engine::reset(s);
    // Cleared after the reset, so that the counts of one below belong to the single ScreenDpi
    // call.
    host::LogCapture::clear();
    SdkUtil::ScreenDpi();
    EXPECT_EQ(host::LogCapture::count("mysdk: Android dpi=0.75"), 1u);
    EXPECT_EQ(host::LogCapture::count("mysdk: screen dpi=1.125"), 1u);
}

TEST_F(SdkUtilTest, DeviceIsStrongFrom4000MegabytesOfMemory) {
    for (auto [mb, strong] : {std::pair{4000, true}, std::pair{3999, false}, std::pair{12000, true}}) {
        host::Settings s = settings();
        s.systemMemoryMb = mb;
        host::Engine::reset(s);
        EXPECT_EQ(SdkUtil::isDevicesStrong(), strong) << mb;
    }
}

TEST_F(SdkUtilTest, AndroidBuildVersionIsAskedOnEveryCallAndReleasesItsHandle) {
    const std::size_t handlesBefore = host::sim::Java::liveHandles();
    EXPECT_EQ(SdkUtil::getAndroidBuildVersion(), 33);
    // Changing the field between two calls exposes a remembered answer: a cached first result
    // would still be 33.
    host::sim::Java::setStaticField("android.os.Build$VERSION", "SDK_INT", std::int32_t{29});
    EXPECT_EQ(SdkUtil::getAndroidBuildVersion(), 29);
    EXPECT_EQ(host::sim::Java::liveHandles(), handlesBefore);
}

TEST_F(SdkUtilTest, AndroidBuildVersionPassesAJavaFailureOnAfterReleasingItsHandle) {
    const std::size_t handlesBefore = host::sim::Java::liveHandles();
    host::sim::Java::failCall("android.os.Build$VERSION", "SDK_INT", "java.lang.IllegalAccessError");
    // EXPECT_THROW checks the type alone, so the inner try compares the message first and throws
    // the same exception on for the outer check.
    EXPECT_THROW(
        {
            try {
                SdkUtil::getAndroidBuildVersion();
            } catch (const platform::java::JavaException& e) {
                EXPECT_STREQ(e.what(), "java.lang.IllegalAccessError");
                throw;
            }
        },
        platform::java::JavaException);
    EXPECT_EQ(host::sim::Java::liveHandles(), handlesBefore);

    // A field of the wrong type is a failure too.
    host::sim::Java::clearFailure("android.os.Build$VERSION", "SDK_INT");
    // The injected failure had to be cleared first, or it would raise the same exception type and
    // hide whether the wrong field type is noticed. The text "33" must not be converted to a
    // number.
    host::sim::Java::setStaticField("android.os.Build$VERSION", "SDK_INT", std::string("33"));
    EXPECT_THROW(SdkUtil::getAndroidBuildVersion(), platform::java::JavaException);
    EXPECT_EQ(host::sim::Java::liveHandles(), handlesBefore);
}

}  // namespace
