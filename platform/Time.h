#pragma once
// One time source feeds every clock. Values may be read from any thread;
// only the frame loop (host) moves them.
#include <cstdint>

namespace platform {

struct Time {
    // UTC wall clock, milliseconds since 1970-01-01.
    static std::int64_t utcMillis();
    // UTC wall clock in 100-ns ticks since 0001-01-01.
    static std::int64_t utcTicks();
    // The device's UTC offset in minutes and its local wall clock (UTC + offset).
    static std::int32_t utcOffsetMinutes();
    static std::int64_t localMillis();
    static std::int64_t localTicks();
    // Milliseconds since the app started on a clock that never goes back: it
    // counts frames and the time spent in the background, and ignores the user
    // setting the wall clock (like Android's elapsed real time). Measure waits
    // with it; date with the wall clock.
    static std::int64_t monotonicMillis();

    // Game time in seconds since the app started: scaled (stands still at time scale 0)
    // and unscaled, with the step of the current frame.
    static double time();
    static double unscaledTime();
    // The frame's step; inside a fixed update, the fixed step.
    static float deltaTime();
    static float unscaledDeltaTime();
    static float timeScale();
    static void setTimeScale(float scale);
    // Fixed updates (and physics) run in steps of fixedDeltaTime() seconds of
    // scaled time: each frame runs as many as fell due, none while time stands
    // still. fixedTime() is the scaled time of the latest fixed step.
    static float fixedDeltaTime();
    static double fixedTime();
    // Frames run so far (0 before the first frame).
    static std::int64_t frameCount();
};

}  // namespace platform
