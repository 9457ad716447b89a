/*
 * Checks how a parent effect and its child system play, stop, fade and get copied, by advancing
 * the engine frame by frame and reading state between steps. Each test starts from the pair the
 * fixture builds and one settling step, so timings count from the test's own Play call. The
 * expected numbers rest on a default step of a sixtieth of a second: 60 frames make up the
 * one-second duration and 30 more the particles' half second.
 */
#include "platform/world/ParticleSystem.h"

#include <gtest/gtest.h>

#include "host/Host.h"
#include "platform/Time.h"
#include "support/Fixture.h"

namespace {

using platform::GameObject;
using platform::ParticleSystem;
using End = ParticleSystem::Record::End;

class ParticleSystemTest : public EngineTest {
protected:
    // Effect { system } > Sparks { system }: a one-second burst that does not
    // loop, with particles that live half a second.
    void SetUp() override {
        EngineTest::SetUp();
        effect = GameObject::Create("FireDeath");
        fx = effect->AddComponent<ParticleSystem>();
        sparks = GameObject::Create("Sparks", effect)->AddComponent<ParticleSystem>();
        for (auto* p : {fx, sparks}) {
            p->main.duration = 1;
            p->main.loop = false;
            p->main.startLifetime = 0.5f;
            // Must be off before the first step, or the systems could start by themselves and
            // shift every frame count below.
            p->main.playOnAwake = false;
        }
        host::Engine::step();
    }
    GameObject* effect = nullptr;
    ParticleSystem* fx = nullptr;
    ParticleSystem* sparks = nullptr;
};

TEST_F(ParticleSystemTest, ABurstEndsAfterItsDurationAndItsParticlesFadeAfterTheirLifetime) {
    const double start = platform::Time::time();
    fx->Play();
    EXPECT_TRUE(fx->isPlaying());
    EXPECT_TRUE(sparks->isPlaying());  // children play along
    host::Engine::runFrames(59);
    EXPECT_TRUE(fx->isPlaying());
    host::Engine::step();
    EXPECT_FALSE(fx->isPlaying());
    EXPECT_FALSE(sparks->isPlaying());
    EXPECT_TRUE(fx->IsAlive());
    // Emission ended at frame 60, so the last particles go at frame 90: 59 + 1 + 29 is still one
    // frame short.
    host::Engine::runFrames(29);
    EXPECT_TRUE(fx->IsAlive());
    host::Engine::step();
    EXPECT_FALSE(fx->IsAlive());

    ASSERT_EQ(fx->records().size(), 1u);
    EXPECT_DOUBLE_EQ(fx->records().back().startedAt, start);
    EXPECT_NEAR(fx->records().back().endedAt, start + 1, 1e-4);
    EXPECT_EQ(fx->records().back().end, End::Finished);
}

TEST_F(ParticleSystemTest, EffectsRunOnGameTimeUnlessTheyUseUnscaledTime) {
    sparks->main.useUnscaledTime = true;
    fx->Play();
    platform::Time::setTimeScale(0);
    // 90 frames are 1.5 s of unscaled time, enough to finish the one-second child, while the
    // parent's clock stays at 0.
    host::Engine::runFrames(90);
    EXPECT_TRUE(fx->isPlaying());
    EXPECT_FLOAT_EQ(fx->time(), 0);
    EXPECT_FALSE(sparks->isPlaying());
}

TEST_F(ParticleSystemTest, StopClearAndPlayOnOneSystemOrWithItsChildren) {
    fx->main.loop = true;
    fx->Play(false);
    EXPECT_FALSE(sparks->isPlaying());
    // 1.5 s into a one-second loop leaves the clock at 0.5.
    host::Engine::runFrames(90);
    EXPECT_TRUE(fx->isPlaying());
    EXPECT_NEAR(fx->time(), 0.5, 1e-4);  // a loop starts its cycle again
    fx->Play();                          // a playing system goes on
    EXPECT_NEAR(fx->time(), 0.5, 1e-4);
    EXPECT_TRUE(sparks->isPlaying());

    fx->Stop();
    EXPECT_FALSE(fx->isPlaying());
    EXPECT_FALSE(sparks->isPlaying());
    EXPECT_TRUE(fx->IsAlive());
    EXPECT_EQ(fx->records().back().end, End::Stopped);
    fx->Clear(false);
    EXPECT_FALSE(fx->IsAlive());
    EXPECT_TRUE(sparks->IsAlive());
    fx->Clear();
    EXPECT_FALSE(sparks->IsAlive());

    fx->Play();  // from its start
    EXPECT_FLOAT_EQ(fx->time(), 0);
    // One record per start: Play(false) and the restart. The Play call on the already running
    // system added none.
    EXPECT_EQ(fx->records().size(), 2u);
}

TEST_F(ParticleSystemTest, DeactivationEndsAnEffectAndActivationPlaysItWhenItPlaysOnAwake) {
    fx->Play();
    effect->SetActive(false);
    EXPECT_FALSE(fx->IsAlive());
    EXPECT_FALSE(sparks->IsAlive());
    fx->Play();  // nothing while inactive
    EXPECT_FALSE(fx->isPlaying());

    fx->main.playOnAwake = true;
    effect->SetActive(true);
    EXPECT_TRUE(fx->isPlaying());
    // Playing on activation follows each system's own flag, so it does not spread to children as
    // Play does.
    EXPECT_FALSE(sparks->isPlaying());
}

TEST_F(ParticleSystemTest, ACopyTakesTheSettingsAndPlaysOnItsOwn) {
    fx->main.startColor = {1, 0, 0, 1};
    fx->Play();
    GameObject* copy = GameObject::Instantiate(effect);
    auto* c = copy->GetComponent<ParticleSystem>();
    ASSERT_NE(c, nullptr);
    EXPECT_FLOAT_EQ(c->main.duration, 1);
    EXPECT_FALSE(c->isPlaying());
    EXPECT_TRUE(c->records().empty());
    c->Play();
    EXPECT_EQ(c->records().back().startColor, (platform::Color{1, 0, 0, 1}));
    host::Engine::runFrames(30);
    GameObject::Destroy(copy);
    // With the 30 frames before, the original has run 1.5 s, so it ends although its copy was
    // destroyed midway.
    host::Engine::runFrames(60);
    EXPECT_FALSE(fx->isPlaying());
}

}  // namespace
