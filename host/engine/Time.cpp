// The host's time source. Every clock is an atomic, so any thread may read it;
// only the frame loop (and tests through host::Clock) moves them.
//
// The wall clock is kept in 100-ns ticks since 0001-01-01 with the fraction of a
// tick carried between frames, so sums of frame steps do not drift.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "host/Host.h"
#include "host/engine/EngineInternal.h"
#include "platform/Log.h"
#include "platform/Time.h"

namespace {

constexpr std::int64_t kUnixEpochTicks = 621355968000000000LL;
constexpr std::int64_t kTicksPerMs = 10000;
constexpr std::int64_t kMaxTicks = 3155378975999999999LL;  // 9999-12-31T23:59:59.9999999
constexpr std::int64_t kMinMillis = -kUnixEpochTicks / kTicksPerMs;
constexpr std::int64_t kMaxMillis = (kMaxTicks - kUnixEpochTicks) / kTicksPerMs;

std::atomic<std::int64_t> g_utcTicks{kUnixEpochTicks + 1736935200000LL * kTicksPerMs};
std::atomic<std::int32_t> g_offsetMinutes{0};
std::atomic<double> g_time{0};
std::atomic<double> g_unscaledTime{0};
std::atomic<float> g_delta{0};
std::atomic<float> g_unscaledDelta{0};
std::atomic<float> g_timeScale{1};
std::atomic<std::int64_t> g_frame{0};
constexpr double kFixedStep = 0.02;
std::atomic<double> g_fixedTime{0};
std::atomic<bool> g_inFixedStep{false};
double g_tickCarry = 0;  // main thread only
// The monotonic clock, in 100-ns ticks since the app started: moved by the same
// steps as the wall clock, but never set.
std::atomic<std::int64_t> g_monoTicks{0};

std::int64_t clampTicks(std::int64_t t) { return std::clamp<std::int64_t>(t, 0, kMaxTicks); }

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Adds `seconds` (>= 0) to the wall clock, carrying the sub-tick part.
void addWallSeconds(double seconds) {
    if (!(seconds > 0)) return;
    const double ticks = seconds * 1e7 + g_tickCarry;
    const double whole = std::floor(ticks);
    g_tickCarry = ticks - whole;
    const std::int64_t now = g_utcTicks.load();
    const double room = double(kMaxTicks - now);
    const std::int64_t add = whole >= room ? (kMaxTicks - now) : std::int64_t(whole);
    g_utcTicks.store(clampTicks(now + add));
    // The monotonic clock takes the whole step, even where the wall clock stops at
    // its end of range; it cannot reach its own end in any real run.
    const std::int64_t mono = g_monoTicks.load();
    const double monoRoom = double(std::numeric_limits<std::int64_t>::max() - mono);
    g_monoTicks.store(whole >= monoRoom ? std::numeric_limits<std::int64_t>::max() : mono + std::int64_t(whole));
}

}  // namespace

namespace platform {

std::int64_t Time::utcTicks() { return g_utcTicks.load(); }
std::int64_t Time::utcMillis() { return floorDiv(g_utcTicks.load() - kUnixEpochTicks, kTicksPerMs); }
std::int64_t Time::monotonicMillis() { return g_monoTicks.load() / kTicksPerMs; }
std::int32_t Time::utcOffsetMinutes() { return g_offsetMinutes.load(); }
std::int64_t Time::localMillis() { return utcMillis() + std::int64_t(utcOffsetMinutes()) * 60000; }
std::int64_t Time::localTicks() {
    return clampTicks(utcTicks() + std::int64_t(utcOffsetMinutes()) * 60 * 10000000LL);
}

double Time::time() { return g_time.load(); }
double Time::unscaledTime() { return g_unscaledTime.load(); }
float Time::deltaTime() { return g_inFixedStep.load() ? float(kFixedStep) : g_delta.load(); }
float Time::unscaledDeltaTime() { return g_unscaledDelta.load(); }
float Time::timeScale() { return g_timeScale.load(); }
void Time::setTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0) {
        Debug::LogError(fmt::format("Time scale must be a finite number >= 0, not {}", scale));
        return;
    }
    g_timeScale.store(scale);
}
std::int64_t Time::frameCount() { return g_frame.load(); }
float Time::fixedDeltaTime() { return float(kFixedStep); }
double Time::fixedTime() { return g_fixedTime.load(); }

}  // namespace platform

namespace host {

void Clock::setUtcMillis(std::int64_t ms) {
    ms = std::clamp(ms, kMinMillis, kMaxMillis);
    g_utcTicks.store(kUnixEpochTicks + ms * kTicksPerMs);
    g_tickCarry = 0;
}

void Clock::advanceWallClock(std::int64_t ms) {
    const std::int64_t now = platform::Time::utcMillis();
    std::int64_t target;
    if (ms > 0)
        target = ms > kMaxMillis - now ? kMaxMillis : now + ms;
    else
        target = ms < kMinMillis - now ? kMinMillis : now + ms;
    // Keep the sub-millisecond part of the clock.
    const std::int64_t sub = g_utcTicks.load() - (kUnixEpochTicks + now * kTicksPerMs);
    g_utcTicks.store(clampTicks(kUnixEpochTicks + target * kTicksPerMs + sub));
}

void Clock::setUtcOffsetMinutes(std::int32_t minutes) {
    // Real offsets lie within a day; anything beyond is clamped.
    g_offsetMinutes.store(std::clamp<std::int32_t>(minutes, -24 * 60, 24 * 60));
}

namespace engine {

void clockReset(std::int64_t utcMillis, std::int32_t offsetMinutes) {
    Clock::setUtcMillis(utcMillis);
    Clock::setUtcOffsetMinutes(offsetMinutes);
    g_monoTicks.store(0);
    g_time.store(0);
    g_unscaledTime.store(0);
    g_delta.store(0);
    g_unscaledDelta.store(0);
    g_timeScale.store(1);
    g_frame.store(0);
    g_fixedTime.store(0);
    g_inFixedStep.store(false);
}

void clockAdvanceFrame(float dt) {
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    const float scale = g_timeScale.load();
    const float scaled = dt * scale;
    g_unscaledDelta.store(dt);
    g_delta.store(scaled);
    g_unscaledTime.store(g_unscaledTime.load() + double(dt));
    g_time.store(g_time.load() + double(dt) * double(scale));
    addWallSeconds(double(dt));
    g_frame.store(g_frame.load() + 1);
}

void clockAdvanceWall(double seconds) { addWallSeconds(seconds); }

int clockFixedStepsDue(int cap) {
    const double behind = g_time.load() - g_fixedTime.load();
    // A hair of tolerance: frames of 1/60 s that add up to a whole number of
    // steps must not come out one short through rounding.
    const double due = std::floor(behind / kFixedStep + 1e-6);
    if (!(due >= 1)) return 0;
    if (due > double(cap)) {
        // Too far behind (a long frame): the time beyond the cap is dropped, so
        // the fixed steps never chase an ever larger debt.
        g_fixedTime.store(g_fixedTime.load() + (due - double(cap)) * kFixedStep);
        return cap;
    }
    return int(due);
}

void clockBeginFixedStep() {
    g_fixedTime.store(g_fixedTime.load() + kFixedStep);
    g_inFixedStep.store(true);
}

void clockEndFixedSteps() { g_inFixedStep.store(false); }

}  // namespace engine
}  // namespace host
