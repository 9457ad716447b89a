/*
 * Pins down the engine's contract: the order of work inside a frame, the clocks, background and
 * quit, the reset to a fresh process, and the log's filter and capture. Probes attached to scene
 * objects write each hook they receive into a journal, and tests clear it after the setup frame so
 * that it holds just the step under test. Time passes only when a test steps the engine or moves
 * the wall clock, which lets most clock values be compared exactly. Saved preferences are followed
 * through the store's dirty flag, which has to be down after a frame, a pause or a quit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "host/Host.h"
#include "host/LogCapture.h"
#include "host/Store.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/MainThreadDispatcher.h"
#include "platform/PlayerPrefs.h"
#include "platform/ProcessState.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "support/Fixture.h"

namespace {

using host::Engine;
using platform::GameObject;
using platform::Time;
using testsupport::Journal;
using testsupport::Probe;
using Lines = std::vector<std::string>;

constexpr std::int64_t kStart = 1736935200000;  // 2025-01-15T10:00:00Z
// Ticks are 100 ns long and counted from year 1, so a time in milliseconds becomes this offset
// plus the milliseconds times 10000.
constexpr std::int64_t kUnixEpochTicks = 621355968000000000;

// Filled on every engine reset in this program, including those around other tests, so a test
// clears it before the reset it wants to observe.
std::vector<int> g_resetsRun;
TANDREL_PROCESS_RESET(firstReset) { g_resetsRun.push_back(1); }
TANDREL_PROCESS_RESET(secondReset) { g_resetsRun.push_back(2); }

class EngineFrame : public EngineTest {
protected:
    Journal j;
};

TEST_F(EngineFrame, FrameStepsRunInTheirOrder) {
    GameObject::Create(platform::MainThreadDispatcher::kObjectName)
        ->AddComponent<platform::MainThreadDispatcher>();
    auto* p = GameObject::Create("P")->AddComponent<Probe>(j, "p");
    p->registerMessage("Msg", [&](const std::string&) { j.add("message"); });
    p->registerMethod("Later", [&] { j.add("delayed call"); });
    const int web = Engine::addFrameStep(Engine::Phase::WebRequests, [&] { j.add("web requests"); });
    const int tweens = Engine::addFrameStep(Engine::Phase::Tweens, [&] { j.add("tweens"); });
    // Lets the first-frame hooks of the new objects run now, so they do not mix with the order
    // checked below.
    Engine::step();
    // The journal is a parameter and not a capture: the lambda object is gone after this
    // statement, while parameters live on in the coroutine's frame. A captured reference would be
    // read from a dead object when the routine resumes.
    p->StartCoroutine([](Journal& j) -> platform::Routine {
        co_await platform::NextFrame{};
        j.add("routine");
        co_await platform::WaitForEndOfFrame{};
        j.add("end of frame");
    }(j));
    // A delay of 0 does not mean at once. The call waits for its place in the next frame, after
    // the routines and before the tweens.
    p->Invoke("Later", 0);
    // Runs as the last work of the frame. Its object is still destroyed within that frame, and its
    // preference is still flushed, so both steps must come after the dispatcher.
    platform::MainThreadDispatcher::Instance().Enqueue([&] {
        j.add("dispatcher");
        GameObject::Destroy(p);
        platform::PlayerPrefs::SetInt("engine-test", 1);
    });
    platform::SendMessageToObject("P", "Msg", "");
    p->on["OnDestroy"] = [&](Probe&) { j.add("destroy hook ran"); };
    // Everything above was only queued. Had the message, the delayed call or the routine run
    // early, its line would be erased here and missing from the list.
    j.clear();
    Engine::step();
    EXPECT_EQ(j.lines, (Lines{"message", "p.Update", "web requests", "routine", "delayed call", "tweens",
                              "p.LateUpdate", "end of frame", "dispatcher", "p.OnDisable", "p.OnDestroy",
                              "destroy hook ran"}));
    EXPECT_FALSE(host::Store::dirty());  // flushed at the end of the frame

    // The probe was destroyed in the previous frame, so with this step removed the tween step is
    // the one source of journal lines left.
    Engine::removeFrameStep(web);
    j.clear();
    Engine::step();
    EXPECT_EQ(j.lines, (Lines{"tweens"}));
    // The step writes to this fixture's journal and must not outlive it.
    Engine::removeFrameStep(tweens);
}

TEST_F(EngineFrame, ClocksStartAtTheFixedInstant) {
    EXPECT_EQ(Time::utcMillis(), kStart);
    EXPECT_EQ(Time::utcTicks(), kUnixEpochTicks + kStart * 10000);
    EXPECT_EQ(Time::localMillis(), kStart);
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_EQ(Time::time(), 0);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(Engine::framesRun(), 0);
}

class OffsetDevice : public EngineTest {
    host::Settings settings() override {
        host::Settings s;
        s.startUtcMillis = 1000;
        s.utcOffsetMinutes = 330;
        return s;
    }
};

TEST_F(OffsetDevice, LocalClockIsUtcPlusTheOffset) {
    EXPECT_EQ(Time::utcMillis(), 1000);
    EXPECT_EQ(Time::utcOffsetMinutes(), 330);
    // 330 minutes are 19,800,000 ms, so local time reads 19,801,000. With the offset at -300 it
    // falls below zero, to -17,999,000, which is a legal value.
    EXPECT_EQ(Time::localMillis(), 1000 + 330 * 60000);
    EXPECT_EQ(Time::localTicks(), Time::utcTicks() + 330LL * 60 * 10000000);
    host::Clock::setUtcOffsetMinutes(-300);
    EXPECT_EQ(Time::localMillis(), 1000 - 300 * 60000);
}

TEST_F(EngineFrame, FramesMoveEveryClockAndTheTimeScaleOnlyGameTime) {
    Engine::runFrames(10, 0.1f);
    EXPECT_EQ(Time::frameCount(), 10);
    EXPECT_NEAR(Time::time(), 1.0, 1e-6);
    EXPECT_NEAR(Time::unscaledTime(), 1.0, 1e-6);
    EXPECT_EQ(Time::utcMillis(), kStart + 1000);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.1f);

    // One second of frames at half scale adds 0.5 to game time, for 1.5, and a full second to
    // unscaled time, for 2.0.
    Time::setTimeScale(0.5f);
    Engine::runFrames(10, 0.1f);
    EXPECT_NEAR(Time::time(), 1.5, 1e-6);
    EXPECT_NEAR(Time::unscaledTime(), 2.0, 1e-6);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f);

    // Scale 0 freezes game time, while the unscaled and wall clocks go on to three seconds.
    Time::setTimeScale(0);
    Engine::runFrames(10, 0.1f);
    EXPECT_NEAR(Time::time(), 1.5, 1e-6);
    EXPECT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_EQ(Time::utcMillis(), kStart + 3000);

    // Bad scales are refused; bad steps count as no time.
    for (float bad : {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        // A refused value leaves the scale as it was, which is 0 at this point.
        Time::setTimeScale(bad);
        EXPECT_EQ(Time::timeScale(), 0.0f);
    }
    // Back to normal speed first, so that a wrongly counted step would not be hidden by a frozen
    // scale.
    Time::setTimeScale(1);
    for (float bad : {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
        Engine::step(bad);
    // 30 good frames and three bad ones: a step with an unusable length still counts as a frame
    // but moves no clock.
    EXPECT_EQ(Time::frameCount(), 33);
    EXPECT_NEAR(Time::unscaledTime(), 3.0, 1e-6);
    EXPECT_EQ(Time::utcMillis(), kStart + 3000);
}

TEST_F(EngineFrame, WallClockDoesNotDriftOverAnHourOfFrames) {
    // An hour at 60 frames a second is 216000 frames. If each step were cut to whole milliseconds,
    // 16 instead of about 16.67, the clock would end 144 seconds short.
    const int frames = 60 * 3600;
    Engine::runFrames(frames);
    // The wall clock moved by exactly the sum of the steps.
    const double exact = double(frames) * double(1.0f / 60.0f);
    // The expected sum uses the step as a float holds it, slightly more than a sixtieth, and so
    // comes out a little above 3600 seconds. The tolerance of 2 ticks is 200 ns for the whole
    // hour.
    EXPECT_NEAR(double(Time::utcTicks() - (kUnixEpochTicks + kStart * 10000)), exact * 1e7, 2.0);
    EXPECT_NEAR(Time::unscaledTime(), exact, 1e-6);
}

TEST_F(EngineFrame, ClockMayBeSetAndMovedAlone) {
    Engine::step(0.5f);
    // One day is added to the wall clock alone, so game time stays at the half second that was
    // stepped.
    host::Clock::advanceWallClock(86400000);
    EXPECT_EQ(Time::utcMillis(), kStart + 500 + 86400000);
    EXPECT_NEAR(Time::time(), 0.5, 1e-6);
    host::Clock::setUtcMillis(0);
    EXPECT_EQ(Time::utcTicks(), kUnixEpochTicks);
    // Out-of-range values are clamped to the calendar's range, never overflow.
    host::Clock::setUtcMillis(std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(Time::utcTicks(), 3155378975999990000);  // 9999-12-31T23:59:59.999
    // Starting from the upper limit, neither a huge advance nor an ordinary frame may wrap round.
    // The bound below is the last tick of the year 9999.
    host::Clock::advanceWallClock(std::numeric_limits<std::int64_t>::max());
    Engine::step();
    EXPECT_LE(Time::utcTicks(), 3155378975999999999);
    host::Clock::setUtcMillis(std::numeric_limits<std::int64_t>::min());
    host::Clock::advanceWallClock(std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(Time::utcTicks(), 0);
}

TEST_F(EngineFrame, RunForAndRunUntil) {
    Engine::runFor(1.0);
    EXPECT_EQ(Engine::framesRun(), 60);
    // Five steps of 0.1 bring the total from 60 frames to 65.
    Engine::runFor(0.5, 0.1f);
    EXPECT_EQ(Engine::framesRun(), 65);

    // The condition is met after five more frames, and the run stops there instead of using up its
    // ten seconds.
    EXPECT_TRUE(Engine::runUntil([] { return Time::frameCount() >= 70; }, 10));
    EXPECT_EQ(Engine::framesRun(), 70);
    // A condition that stays false costs the full second, 60 frames, and the result tells the
    // caller that time ran out.
    EXPECT_FALSE(Engine::runUntil([] { return false; }, 1.0));
    EXPECT_EQ(Engine::framesRun(), 130);
}

TEST_F(EngineFrame, BackgroundPausesWhileOnlyTheWallClockMoves) {
    auto* p = GameObject::Create("P")->AddComponent<Probe>(j, "p");
    auto* q = GameObject::Create("Q")->AddComponent<Probe>(j, "q");
    // An inactive object must receive none of the focus and pause hooks, so its name may not
    // appear in the journal.
    auto* off = GameObject::Create("Off");
    off->AddComponent<Probe>(j, "off");
    off->SetActive(false);
    Engine::step();
    std::vector<std::int64_t> clockAtHook;
    for (auto* probe : {p, q})
        for (const char* hook : {"OnApplicationPause(true)", "OnApplicationPause(false)"})
            probe->on[hook] = [&](Probe&) { clockAtHook.push_back(Time::utcMillis()); };
    // Replaces the hook that the loop just gave to p, and therefore has to note the clock itself,
    // or one of the four times would be missing.
    p->on["OnApplicationPause(true)"] = [&](Probe&) {
        clockAtHook.push_back(Time::utcMillis());
        platform::PlayerPrefs::SetInt("paused", 1);
    };
    const double gameTime = Time::time();
    const auto utc = Time::utcMillis();
    j.clear();
    Engine::background(600);
    EXPECT_EQ(j.lines, (Lines{"p.OnApplicationFocus(false)", "q.OnApplicationFocus(false)",
                              "p.OnApplicationPause(true)", "q.OnApplicationPause(true)",
                              "p.OnApplicationPause(false)", "q.OnApplicationPause(false)",
                              "p.OnApplicationFocus(true)", "q.OnApplicationFocus(true)"}));
    // The 600 seconds pass between pausing and resuming: both pause hooks still see the old time
    // and both resume hooks the new one. No frame runs meanwhile, so the frame count stays at 1.
    EXPECT_EQ(clockAtHook, (std::vector<std::int64_t>{utc, utc, utc + 600000, utc + 600000}));
    EXPECT_FALSE(host::Store::dirty());  // flushed at pause
    EXPECT_EQ(Time::time(), gameTime);
    EXPECT_EQ(Time::frameCount(), 1);
    EXPECT_EQ(Time::utcMillis(), utc + 600000);
}

TEST_F(EngineFrame, QuitRunsQuitHooksThenDisableAndDestroy) {
    auto* p = GameObject::Create("P")->AddComponent<Probe>(j, "p");
    auto* child = GameObject::Create("C", &p->gameObject());
    child->AddComponent<Probe>(j, "c");
    Engine::step();
    // Written during the very last hook, so the store must be flushed after the objects are
    // destroyed and not before.
    p->on["OnDestroy"] = [](Probe&) { platform::PlayerPrefs::SetInt("quit", 1); };
    j.clear();
    EXPECT_FALSE(Engine::quitRequested());
    platform::Application::Quit();
    EXPECT_TRUE(Engine::quitRequested());
    EXPECT_TRUE(platform::Application::isQuitting());
    Engine::quit();
    // Each stage finishes for parent and child before the next begins, with the parent first.
    EXPECT_EQ(j.lines, (Lines{"p.OnApplicationQuit", "c.OnApplicationQuit", "p.OnDisable", "c.OnDisable",
                              "p.OnDestroy", "c.OnDestroy"}));
    EXPECT_FALSE(host::Store::dirty());
    EXPECT_TRUE(platform::Scene::objects().empty());
}

TEST_F(EngineFrame, ResetStartsAFreshProcess) {
    auto* p = GameObject::Create("P")->AddComponent<Probe>(j, "p");
    p->registerMessage("Msg", [&](const std::string&) { j.add("message"); });
    // Kept across the reset to show that a handle to a destroyed object turns false instead of
    // dangling.
    auto h = p->handle();
    Engine::runFrames(3);
    Time::setTimeScale(0.25f);
    platform::Application::Quit();
    // Left undelivered on purpose: no frame runs before the reset, which has to discard the queue.
    platform::SendMessageToObject("P", "Msg", "");
    platform::Debug::LogError("old line");
    platform::Debug::setFilter(platform::LogFilter::ExceptionsOnly);
    g_resetsRun.clear();
    j.clear();

    Engine::reset();
    // Unlike quit, a reset drops the objects without calling their disable, destroy or quit hooks.
    EXPECT_TRUE(j.lines.empty());  // no hooks
    EXPECT_FALSE(h);
    EXPECT_TRUE(platform::Scene::objects().empty());
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_EQ(Time::utcMillis(), kStart);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(Engine::quitRequested());
    EXPECT_FALSE(host::LogCapture::contains("old line"));
    EXPECT_EQ(platform::Debug::filter(), platform::LogFilter::All);
    EXPECT_EQ(g_resetsRun, (std::vector<int>{1, 2}));  // in the order registered

    // A new object under the old name would be the target of a leftover message, and any log line
    // about it would show that the queue had survived.
    GameObject::Create("P");
    Engine::step();
    EXPECT_FALSE(host::LogCapture::contains("Msg"));  // the old inbox is gone
}

TEST_F(EngineFrame, EngineCallsFromInsideAFrameAreRefused) {
    auto* p = GameObject::Create("P")->AddComponent<Probe>(j, "p");
    // Each of these would act on the engine in the middle of its own frame; step would even enter
    // this Update again. All three are refused with a log line, so the frame finishes and the
    // object is still there.
    p->on["Update"] = [](Probe&) {
        Engine::step();
        Engine::reset();
        Engine::quit();
    };
    Engine::step();
    EXPECT_EQ(Engine::framesRun(), 1);
    EXPECT_EQ(j.with("p.Update").size(), 1u);
    EXPECT_NE(GameObject::Find("P"), nullptr);
    EXPECT_EQ(host::LogCapture::count("called from inside the engine"), 3u);
}

// --- Log ---

TEST_F(EngineFrame, LogFilterPassesTheChosenSeverities) {
    using platform::LogFilter;
    struct Case {
        LogFilter filter;
        Lines written;
    };
    // Each filter passes its own severity and everything above it, and exceptions get through even
    // the strictest one. An exception is written as its type name followed by its message.
    const std::vector<Case> cases = {
        {LogFilter::All, {"log", "warning", "error", "std::runtime_error: exception"}},
        {LogFilter::Warnings, {"warning", "error", "std::runtime_error: exception"}},
        {LogFilter::Errors, {"error", "std::runtime_error: exception"}},
        {LogFilter::ExceptionsOnly, {"std::runtime_error: exception"}},
    };
    for (const auto& c : cases) {
        // Removes the lines of the case before, since capture goes on across filter changes.
        host::LogCapture::clear();
        platform::Debug::setFilter(c.filter);
        platform::Debug::Log("log");
        platform::Debug::LogWarning("warning");
        platform::Debug::LogError("error");
        platform::Debug::LogException(std::runtime_error("exception"));
        Lines got;
        for (auto& l : host::LogCapture::lines()) got.push_back(l.text);
        EXPECT_EQ(got, c.written) << int(c.filter);
    }
}

TEST_F(EngineFrame, LogCaptureKeepsTheLatestLinesOnly) {
    // Five lines more than the capture holds, so the oldest are pushed out and the first one kept
    // is number 5.
    for (int i = 0; i < 100005; ++i) platform::Debug::Log("line " + std::to_string(i));
    const auto lines = host::LogCapture::lines();
    ASSERT_EQ(lines.size(), 100000u);
    EXPECT_EQ(lines.front().text, "line 5");
    EXPECT_EQ(lines.back().text, "line 100004");
    EXPECT_EQ(host::LogCapture::count("line 10000"), 6u);  // 10000 and 100000..100004
}

}  // namespace
