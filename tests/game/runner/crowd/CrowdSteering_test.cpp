#include "game/runner/crowd/CrowdMovement.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Tovu::CrowdMovement;

struct RampCase {
    float input;     // |pending input| in world units
    float speedNow;  // sideways speed before the step
    float ceiling;
    float step;
    float speedAfter;
};

// The ramp interpolates its ceiling and step over 0.05 ... 1 of input, steps
// once per call, eases in below a quarter of the ceiling and never passes it.
TEST(CrowdSteering, TheSidewaysRampFollowsTheInputTable) {
    const std::vector<RampCase> table = {
        {0.03f, 0, 11, 0.8f, 0.8f},                          // small input: no easing (step below 1)
        {0.5f, 0, 13.3684f, 1.27368f, 0.8f * 1.27368f},      // interpolated, eased in from rest
        {0.5f, 5, 13.3684f, 1.27368f, 5 + 1.27368f},         // past a quarter of the ceiling: full step
        {2, 15.5f, 16, 1.8f, 16},                            // clamped to the ceiling
        {2, 17, 16, 1.8f, 17},                               // above the cap: left as it is
    };
    for (const auto& c : table) {
        SCOPED_TRACE(testing::Message() << "input " << c.input << " speed " << c.speedNow);
        CrowdMovement m;
        m.speedmoveHozi = c.speedNow;
        m.IncreaseSpeed(c.input);
        EXPECT_NEAR(m.maxSpeedHori, c.ceiling, 1e-3f);
        EXPECT_NEAR(m.kIncreaseSpeedHori, c.step, 1e-4f);
        EXPECT_NEAR(m.speedmoveHozi, c.speedAfter, 1e-4f);
    }
}

// The target yaw: 60 degrees per unit of input, at least 25 and at most 70
// either way, 0 inside the dead zone.
TEST(CrowdSteering, TheTargetYawIsClampedBetween25And70Degrees) {
    const std::vector<std::pair<float, float>> table = {
        {0.1f, 25}, {-0.1f, -25}, {0.5f, 30}, {-1, -60}, {2, 70}, {-2, -70}, {0.004f, 0}, {-0.005f, 0},
    };
    for (auto [input, yaw] : table) {
        CrowdMovement m;
        m.XAxisInput = input;
        m.CalculateRotation();
        EXPECT_FLOAT_EQ(m.CurrRotationY, yaw) << "input " << input;
    }
}

}  // namespace
