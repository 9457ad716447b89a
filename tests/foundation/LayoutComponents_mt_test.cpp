// A callback handed to Android's interface thread runs there, later, and what
// it raises stays there.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "foundation/CanvasPropertyOverrider.h"
#include "host/Host.h"
#include "host/LogCapture.h"
#include "host/sim/JavaSim.h"
#include "support/Fixture.h"

namespace {

using davazi::sdk::CanvasPropertyOverrider;
using host::Engine;
using host::sim::Java;

class RunOnAndroidUiThreadTest : public EngineTest {};

TEST_F(RunOnAndroidUiThreadTest, TheTargetRunsOnTheJavaThreadAtTheNextFrame) {
    const auto handles = Java::liveHandles();
    // Atomic because the target raises it on another thread than the one that reads it here.
    std::atomic<int> runs{0};
    std::thread::id ranOn;
    CanvasPropertyOverrider::RunOnAndroidUiThread([&] {
        ranOn = std::this_thread::get_id();
        ++runs;
    });
    EXPECT_EQ(runs.load(), 0);
    // The count is back to its old value before the target has run, so the pending call does not
    // depend on handles held by the caller.
    EXPECT_EQ(Java::liveHandles(), handles);
    Engine::step();
    EXPECT_EQ(runs.load(), 1);
    EXPECT_NE(ranOn, std::this_thread::get_id());
    Engine::runFrames(3);
    EXPECT_EQ(runs.load(), 1);
}

// The exception must not come out of Engine::step on the calling thread. The second step shows
// that frames go on after it.
TEST_F(RunOnAndroidUiThreadTest, AnExceptionOfTheTargetIsLoggedOnTheJavaThread) {
    CanvasPropertyOverrider::RunOnAndroidUiThread([] { throw std::runtime_error("ui work failed"); });
    Engine::step();
    EXPECT_TRUE(host::LogCapture::contains("ui work failed"));
    Engine::step();
}

}  // namespace
