/*
 * Converts between epoch stamps, dates and display strings, and answers a few device questions.
 * Date conversions count ticks from the Unix epoch, and a stamp's size decides whether it is read
 * as seconds or milliseconds. The separated number formats share one digit grouper. The banner
 * height is derived from the dpi and tablet-shape answers, so a change to either moves the banner
 * too.
 */
#include "foundation/SdkUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include <fmt/format.h>

#include "foundation/GameHelperAndroid.h"
#include "platform/Device.h"
#include "platform/Java.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/Time.h"

namespace davazi::sdk {

namespace {

constexpr std::int64_t kEpochTicks = platform::DateTime::UnixEpochTicks;
// Tells the two stamp units apart: 1,700,000,000 is read as seconds and 1,700,000,000,000 as
// milliseconds, and both give the same moment in November 2023. A millisecond stamp from before
// September 2001 falls under the limit and is read as seconds.
constexpr std::int64_t kSecondsLimit = 1000000000000LL;

// The digits of `value` with `sep` before every group of three from the right.
std::string groupDigits(std::int64_t value, char sep) {
    const bool negative = value < 0;
    // Magnitude in unsigned arithmetic, so the smallest value has one too.
    const std::uint64_t magnitude =
        negative ? std::uint64_t(0) - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const std::string digits = std::to_string(magnitude);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    if (negative) out.push_back('-');
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A separator goes in when the digits still to come fill whole groups: 1234567 gets one at
        // i = 1 (six left) and i = 4 (three left).
        if (i != 0 && (digits.size() - i) % 3 == 0) out.push_back(sep);
        out.push_back(digits[i]);
    }
    return out;
}

}  // namespace

std::int64_t SdkUtil::CurrentTimeMilis() {
    return (platform::Time::utcTicks() - kEpochTicks) / platform::TimeSpan::TicksPerMillisecond;
}

std::int64_t SdkUtil::toTimestamp(const platform::DateTime& datetime) {
    return (datetime.ticks() - kEpochTicks) / platform::TimeSpan::TicksPerMillisecond;
}

platform::DateTime SdkUtil::timeStamp2DateTime(std::int64_t secondsUTC) {
    const platform::DateTime epoch(kEpochTicks, platform::DateTimeKind::Utc);
    if (secondsUTC <= kSecondsLimit) return epoch.addSeconds(double(secondsUTC));
    return epoch.addMilliseconds(double(secondsUTC));
}

platform::TimeSpan SdkUtil::MillisecondToTimeSpan(std::int64_t millisecond) {
    // The largest count whose product with the ticks per millisecond still fits 64 bits, so the
    // multiplication below cannot overflow.
    constexpr std::int64_t kMax = INT64_MAX / platform::TimeSpan::TicksPerMillisecond;
    if (millisecond > kMax || millisecond < -kMax) throw std::out_of_range("MillisecondToTimeSpan: out of range");
    return platform::TimeSpan{millisecond * platform::TimeSpan::TicksPerMillisecond};
}

int SdkUtil::SubDay(std::int64_t from, std::int64_t to) {
    // Each stamp picks its own unit, so a seconds stamp can be compared with a milliseconds one.
    return SubDay(timeStamp2DateTime(from), timeStamp2DateTime(to));
}

int SdkUtil::SubDay(const platform::DateTime& from, const platform::DateTime& to) {
    // `to` is subtracted from `from`: 10 March against 7 March of the same year gives 3.
    return (from.year() - to.year()) * 365 + from.dayOfYear() - to.dayOfYear();
}

std::string SdkUtil::int2TimeString(int seconds) {
    // 3725 seconds give 1 hour, 125 / 60 = 2 minutes and 5 seconds: "1:02:05".
    return fmt::format("{}:{:02}:{:02}", seconds / 3600, seconds % 3600 / 60, seconds % 60);
}

std::string SdkUtil::convertMoneyToString(std::int64_t money) {
    // Shortening starts at 10000, not 1000, so 9999 stays exact; above that the remainder is
    // dropped and 1,999,999 shows as "1M".
    if (money < 10000) return std::to_string(money);
    if (money < 1000000) return std::to_string(money / 1000) + "K";
    if (money < 1000000000) return std::to_string(money / 1000000) + "M";
    return std::to_string(money / 1000000000) + "B";
}

std::string SdkUtil::converMoney(std::int64_t money) { return groupDigits(money, '.'); }

std::string SdkUtil::formatNumber(int number) { return groupDigits(number, '.'); }

std::string SdkUtil::converMoneyK(int money) { return groupDigits(money >= 1000 ? money / 1000 : money, '.'); }

std::string SdkUtil::getMoney(int va) {
    if (va <= 0) return "";
    return groupDigits(va, ',');
}

std::string SdkUtil::genPlayerName() {
    std::string stored = platform::PlayerPrefs::GetString("mem_name_player", "");
    if (!stored.empty()) return stored;
    std::string name = "Player_";
    name.push_back(char('a' + platform::Random::Range(0, 26)));
    name.push_back(char('a' + platform::Random::Range(0, 26)));
    // GameHelper's device clock is this plugin call, straight through.
    const std::int64_t clock = plugin::Android::GameHelperAndroid::CurrentTimeMilisReal();
    // The last four digits of the clock in seconds, without zero padding: 1700000123 gives "123".
    // The name is returned without being stored here.
    name += std::to_string((clock / 1000) % 10000);
    return name;
}

bool SdkUtil::isDevicesStrong() { return platform::SystemInfo::systemMemorySize() >= 4000; }

int SdkUtil::getAndroidBuildVersion() {
    platform::java::JavaClass version("android.os.Build$VERSION");
    const std::int32_t sdkInt = version.GetStatic<std::int32_t>("SDK_INT");
    version.Dispose();
    return sdkInt;
}

bool SdkUtil::isiPad() {
    const float w = float(platform::Screen::width());
    const float h = float(platform::Screen::height());
    // Sorting the sides makes the answer independent of orientation: 2048x1536 gives 1.33
    // (tablet), 1080x1920 gives 1.78 (not).
    const float shorter = std::min(w, h);
    const float longer = std::max(w, h);
    return shorter > 0 && longer / shorter < 1.65f;
}

float SdkUtil::ScreenDpi() {
    const float reported = platform::Screen::dpi();
    platform::Debug::Log(fmt::format("mysdk: Android dpi={}", reported));
    float dpi = reported;
    // Written as a negation because every comparison with NaN is false; `reported <= 0` would let
    // NaN through.
    if (!(reported > 0)) {
        dpi = 264;  // missing, negative or not a number
    } else if (reported <= 1) {
        dpi = reported * 1.5f;
    }
    platform::Debug::Log(fmt::format("mysdk: screen dpi={}", dpi));
    return dpi;
}

// 50 or 90 density-independent units turned into pixels, 160 dpi being one pixel per unit: at 320
// dpi that is 100 or 180.
float SdkUtil::getHeighBanner() { return ScreenDpi() * (isiPad() ? 90.0f : 50.0f) / 160.0f; }

}  // namespace davazi::sdk
