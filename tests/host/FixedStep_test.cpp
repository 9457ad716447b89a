#include <gtest/gtest.h>

#include "host/Host.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "support/Fixture.h"

namespace {

using host::Engine;
using platform::Time;

struct Stepper : platform::Component {
    int fixed = 0;
    int updates = 0;
    std::vector<float> fixedDeltas;
    std::vector<int> fixedPerFrame;
    void FixedUpdate() override {
        ++fixed;
        fixedDeltas.push_back(Time::deltaTime());
    }
    void Update() override {
        ++updates;
        fixedPerFrame.push_back(fixed);
    }
};

class FixedStepTest : public EngineTest {
protected:
    Stepper* s = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        s = platform::GameObject::Create("S")->AddComponent<Stepper>();
    }
};

TEST_F(FixedStepTest, FixedUpdatesRunInStepsOfScaledTime) {
    // 1/60-s frames: 3 steps every 5 frames, never drifting.
    Engine::runFrames(600);
    EXPECT_EQ(s->fixed, 500);
    EXPECT_NEAR(Time::fixedTime(), 10.0, 1e-6);
    for (float d : s->fixedDeltas) ASSERT_FLOAT_EQ(d, 0.02f);  // inside a fixed update
    EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 60);               // and back outside

    struct Case {
        float dt;
        float scale;
        int frames;
        int steps;
    };
    const Case cases[] = {
        {0.05f, 1, 4, 10},   // several steps in one frame
        {0.01f, 1, 6, 3},    // a frame with none, then one
        {1.0f / 60, 0, 30, 0},  // time stands still: none
        {0.02f, 2, 5, 10},   // the time scale counts
        {5.0f, 1, 1, 10},    // a long frame: capped, the rest dropped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "dt " << c.dt << " scale " << c.scale);
        Time::setTimeScale(c.scale);
        const int before = s->fixed;
        Engine::runFrames(c.frames, c.dt);
        EXPECT_EQ(s->fixed - before, c.steps);
    }
    // After the cap the steps do not chase the dropped time.
    Time::setTimeScale(1);
    const int before = s->fixed;
    Engine::runFrames(1, 0.02f);
    EXPECT_EQ(s->fixed - before, 1);
}

TEST_F(FixedStepTest, EachFixedStepRunsTheFixedUpdatesThenTheStepPhaseBeforeTheUpdates) {
    int phaseRuns = 0;
    int fixedSeenByPhase = -1;
    const int id = Engine::addFrameStep(Engine::Phase::FixedStep, [&] {
        ++phaseRuns;
        fixedSeenByPhase = s->fixed;
    });
    Engine::runFrames(2, 0.04f);  // 2 steps a frame; the component starts before the first
    EXPECT_EQ(s->fixedPerFrame, (std::vector<int>{2, 4}));
    EXPECT_EQ(phaseRuns, 4);
    EXPECT_EQ(fixedSeenByPhase, 4);
    Engine::removeFrameStep(id);
}

}  // namespace
