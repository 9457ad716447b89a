// The analytics dependency check answers on the service's own thread.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/Host.h"
#include "host/LogCapture.h"
#include "host/sim/FirebaseSim.h"
#include "platform/MainThreadDispatcher.h"
#include "platform/Scene.h"
#include "sdk_hub/FIRhelper.h"
#include "support/Fixture.h"

namespace {

using davazi::sdk::FIRhelper;
using host::Engine;
using host::LogCapture;
using host::sim::Firebase;
using platform::GameObject;
using platform::firebase::DependencyStatus;

// Runs FIRhelper against a dependency check that answers after a set delay on another thread,
// while the test steps frames on this one. The cases cover a normal hand-over to the main thread,
// a scene with no dispatcher, and a component destroyed before the answer comes. Status and delay
// are scripted before the component is created, so that they are in place when the check starts.
class FIRhelperThreadsTest : public EngineTest {};

TEST_F(FIRhelperThreadsTest, ReadinessArrivesWhileTheMainThreadKeepsLogging) {
    Firebase::setDependencyStatus(DependencyStatus::Available, 250);
    GameObject::Create(platform::MainThreadDispatcher::kObjectName)->AddComponent<platform::MainThreadDispatcher>();
    FIRhelper* fir = GameObject::Create("FIRhelper")->AddComponent<FIRhelper>();
    Engine::step();

    std::vector<std::string> logged;
    // The limit of 120 frames makes a check that never completes fail the assertion below instead
    // of hanging.
    for (int frame = 0; frame < 120 && fir->statusInitFir == 0; ++frame) {
        // Read the status the service's thread writes, every frame.
        (void)FIRhelper::dependencyStatus.load();
        logged.push_back("ev_" + std::to_string(frame));
        FIRhelper::logEvent(logged.back());
        Engine::step();
    }
    ASSERT_EQ(fir->statusInitFir, 1);
    FIRhelper::logEvent("after");
    logged.push_back("after");

    const auto names = Firebase::eventNames();
    // One name more than was logged here, because the helper sends "login" itself, ahead of the
    // queued events.
    ASSERT_EQ(names.size(), logged.size() + 1);
    EXPECT_EQ(names[0], "login");
    EXPECT_EQ(std::vector<std::string>(names.begin() + 1, names.end()), logged);
}

TEST_F(FIRhelperThreadsTest, ContinuationWithoutActionQueueIsCaughtAndLogged) {
    Firebase::setDependencyStatus(DependencyStatus::Available, 100);
    // With no dispatcher in the scene, the continuation has no queue to post its main-thread work
    // to.
    FIRhelper* fir = GameObject::Create("FIRhelper")->AddComponent<FIRhelper>();
    Engine::runFor(2.0);
    // The status is stored before the hand-over fails, so it reads Available while statusInitFir
    // stays 0.
    EXPECT_EQ(FIRhelper::dependencyStatus.load(), DependencyStatus::Available);
    EXPECT_EQ(fir->statusInitFir, 0);
    EXPECT_TRUE(LogCapture::contains("mysdk: fir callback failed"));
    EXPECT_FALSE(LogCapture::contains("mysdk: firHelper InitializeFirebase"));
}

TEST_F(FIRhelperThreadsTest, ContinuationAfterTheComponentIsGoneReachesNothing) {
    Firebase::setDependencyStatus(DependencyStatus::Available, 500);
    GameObject::Create(platform::MainThreadDispatcher::kObjectName)->AddComponent<platform::MainThreadDispatcher>();
    FIRhelper* fir = GameObject::Create("FIRhelper")->AddComponent<FIRhelper>();
    Engine::step();
    // Destroyed one frame in, ahead of the 500 ms answer.
    GameObject::Destroy(&fir->gameObject());
    Engine::runFor(2.0);
    EXPECT_EQ(FIRhelper::Instance, nullptr);
    EXPECT_FALSE(LogCapture::contains("mysdk: firHelper InitializeFirebase"));
    EXPECT_TRUE(Firebase::eventNames().empty());
}

}  // namespace
