// The coin-fly effect: bursts of coins that spring out, rest, fly to the
// counter (or a given end), pulse it and sound; each burst on its own.
#include "game/core/screens/FXConnection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "WidgetScene.h"
#include "game/core/screens/ScreenWidgets.h"
#include "host/Host.h"
#include "platform/Time.h"

namespace {

using host::Engine;
using platform::GameObject;
using platform::Vector3;
using widgetscene::Sound;

class FXConnectionTest : public widgetscene::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        counter = GameObject::Create("CoinIcon", canvas);
        counter->transform().setPosition(kCounter);
        fx = Tovu::BuildFXConnection(canvas, counter);
        Engine::step();
    }
    // The burst groups under the effect object (everything after the two templates).
    std::vector<GameObject*> groups() const {
        const auto& ch = fx->gameObject().children();
        std::vector<GameObject*> out;
        for (std::size_t i = 2; i < ch.size(); ++i)
            if (!ch[i]->isDestroyed()) out.push_back(ch[i]);
        return out;
    }
    static float dist(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }

    const Vector3 kCounter{-3, 8, 0};
    const Vector3 kFrom{1, -2, 0};
    GameObject* counter = nullptr;
    FXConnection* fx = nullptr;
};

TEST_F(FXConnectionTest, ABurstSpreadsRestsFliesToTheCounterPulsesAndSoundsThenEnds) {
    const double t0 = platform::Time::unscaledTime();
    fx->PlayFx3(kFrom);
    ASSERT_EQ(groups().size(), 1u);
    GameObject* group = groups()[0];
    const auto coins = group->children();
    ASSERT_EQ(coins.size(), 10u);  // always ten, whatever was won
    for (GameObject* c : coins) {
        EXPECT_TRUE(c->activeInHierarchy());
        EXPECT_LT(dist(c->transform().position(), kFrom), 1e-4f);
    }

    Engine::runFor(0.5);  // spread, resting
    bool moved = false;
    for (GameObject* c : coins) {
        const Vector3 d = c->transform().position() - kFrom;
        EXPECT_LE(std::fabs(d.x), fx->maxDistance + 1e-4f);
        EXPECT_LE(std::fabs(d.y), fx->maxDistance + 1e-4f);
        EXPECT_FLOAT_EQ(d.z, 0);
        moved = moved || d.magnitude() > 1e-3f;
    }
    EXPECT_TRUE(moved);
    EXPECT_TRUE(effects().empty());

    // The last coin lands at 0.225 + 0.117 + 1 + 0.55 s: watch for the pulses.
    bool pulsed = false;
    while (platform::Time::unscaledTime() - t0 < 2.3) {
        Engine::step();
        for (GameObject* c : coins) pulsed = pulsed || c->transform().localScale().x > 1.2f;
    }
    EXPECT_TRUE(pulsed);
    for (GameObject* c : coins) {
        EXPECT_LT(dist(c->transform().position(), kCounter), 1e-3f);
        EXPECT_FLOAT_EQ(c->transform().localScale().x, 1);
    }
    ASSERT_EQ(effects().size(), 1u);
    EXPECT_EQ(effects()[0].clip, "coin_add");
    EXPECT_NEAR(effects()[0].at - t0, 1.5, 1.5 / 60);

    Engine::runFor(0.3);
    EXPECT_TRUE(groups().empty());  // gone 2.5 s after it started, coins and all
    EXPECT_EQ(fx->gameObject().children().size(), 2u);
}

TEST_F(FXConnectionTest, TwoBurstsHalfASecondApartFlyOnTheirOwnAndSoundTwice) {
    const double t0 = platform::Time::unscaledTime();
    fx->PlayFx3(kFrom);
    Engine::runFor(0.5);
    const Vector3 end{5, 5, 0};
    fx->PlayFx3End(kFrom, end);
    ASSERT_EQ(groups().size(), 2u);
    const auto first = groups()[0]->children();
    const auto second = groups()[1]->children();

    Engine::runFor(1.6);  // the first has landed, the second is on its way
    for (GameObject* c : first) EXPECT_LT(dist(c->transform().position(), kCounter), 1e-3f);
    Engine::runFor(0.5);  // the first group is gone, the second has landed
    ASSERT_EQ(groups().size(), 1u);
    for (GameObject* c : second) EXPECT_LT(dist(c->transform().position(), end), 1e-3f);  // its own end

    const auto sounds = effects();
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_NEAR(sounds[0].at - t0, 1.5, 1.5 / 60);
    EXPECT_NEAR(sounds[1].at - sounds[0].at, 0.5, 1.5 / 60);
}

TEST_F(FXConnectionTest, ACountedBurstEndsAtTheFirstArrivalAndAnEmptyOneLeavesNothing) {
    fx->PlayFX4(kFrom, 3);
    ASSERT_EQ(groups().size(), 1u);
    const auto coins = groups()[0]->children();
    ASSERT_EQ(coins.size(), 3u);
    for (GameObject* c : coins) EXPECT_LT(dist(c->transform().position(), kFrom + Vector3{0, 1.5f, 0}), 1e-4f);

    ASSERT_TRUE(Engine::runUntil([&] { return groups().empty(); }, 2.0));
    Engine::runFrames(4);
    EXPECT_GT(counter->transform().localScale().x, 1.1f);  // the counter pulses
    Engine::runFor(0.5);
    EXPECT_FLOAT_EQ(counter->transform().localScale().x, 1);

    fx->PlayFX4(kFrom, 0);
    Engine::step();
    EXPECT_TRUE(groups().empty());
    EXPECT_TRUE(effects().empty());  // the counted burst plays no sound
}

}  // namespace
