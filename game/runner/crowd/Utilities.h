/*
 * Holds compile-time constants in a class without state, so they are read as Utilities::NAME
 * without an instance. The class sits outside the Tovu namespace. A changed value takes effect
 * only in sources that are compiled again.
 */
#pragma once
// The tuning values of the run course: the crowd's speed and the jump's
// gravity, and the timings and ranges of the numbered obstacle families.
// Times are seconds, ranges and heights world units, scales plain factors.
// Fixed for the whole run of the program; readers take them where they use
// them.

class Utilities {
public:
    Utilities() = default;

    static constexpr float RUNNING_PATH_WIDTH = 16.0f;
    static constexpr float RUNNING_PATH_DEPTH = 25.0f;
    static constexpr float PATH_FENCE_WIDTH = 1.0f;
    static constexpr float NEUTRAL_ALLY_SIZE = 1.0f;
    // Boosting is about twice as fast as the standard speed: over 4.2 seconds, 35.2 units a second
    // cover about 148 units, and 17 cover about 71.
    static constexpr float CROWDS_STANDARD_MOVING_SPEED = 17.0f;
    static constexpr float JUMPTING_GRAVITY_MAGNITUDE = 85.37f;
    static constexpr float BOOSTING_SPEED_MOVING = 35.2f;
    static constexpr float LANDSCAPE_BACKGROUND_DISTANCE = 200.0f;
    static constexpr float GUN_FIGHT_CHARGING_DURATION = 0.5f;
    static constexpr float BOOSTING_DURATION = 4.2f;
    static constexpr float ENDGAME_AIMING_TIME = 0.3f;
    // The family numbers have gaps: 6, 7, 10, 14, 16 and 17 have no values here. The vertical
    // panel has a range and a stall time but, unlike the horizontal one, no moving time.
    static constexpr float OBS1_MOVING_PANEL_HORIZONTAL_MOVEMENT_RANGE = 12.0f;
    static constexpr float OBS1_MOVING_PANEL_HORIZONTAL_MOVING_TIME = 3.0f;
    static constexpr float OBS1_MOVING_PANEL_HORIZONTAL_STALL_TIME = 0.3f;
    static constexpr float OBS1_MOVING_PANEL_VERTICAL_MOVEMENT_RANGE = 10.0f;
    static constexpr float OBS1_MOVING_PANEL_VERTICAL_STALL_TIME = 0.3f;
    static constexpr float OBS1_LONG_BOX_MOVEMENT_RANGE = 5.0f;
    static constexpr float OBS1_LONG_BOX_STALL_TIME = 0.5f;
    static constexpr float OBS2_MOBILE_SPHERE_JUMPING_HEIGHT = 12.0f;
    static constexpr float OBS2_MOBILE_SPHERE_JUMPING_TIME = 0.7f;
    // Relative to a scale of 1, the sphere is flattened to 65 percent of its height and widened by
    // 15 percent.
    static constexpr float OBS2_MOBILE_SPHERE_SHRINKING_Y_SCALE = 0.65f;
    static constexpr float OBS2_MOBILE_SPHERE_SHRINKING_X_SCALE = 1.15f;
    static constexpr float OBS3_IMMOBILE_SPHERE_SCALING_TIME = 1.5f;
    static constexpr float OBS4_SPRINGS_BOUNCING_TIME = 0.6f;
    static constexpr float OBS4_SPRINGS_SHRINKING_TIME = 1.25f;
    static constexpr float OBS4_SPRINGS_STALL_TIME = 0.1f;
    static constexpr float OBS5_SAW_MOVING_TIME = 2.5f;
    static constexpr float OBS5_SAW_STALL_TIME = 0.3f;
    static constexpr float OBS5_SAW_GO_AROUND_TIME = 5.0f;
    static constexpr float OBS5_SAW_MANUAL_MOVING_PHASE_TIME = 0.5f;
    // Played one after another, the three phases last 1.5 + 2.0 + 0.5 = 4 seconds.
    static constexpr float OBS8_SLAMMING_TIME = 1.5f;
    static constexpr float OBS8_RAISING_TIME = 2.0f;
    static constexpr float OBS8_STALL_TIME = 0.5f;
    static constexpr float OBS9_AXE_SLIDE_TIME = 2.0f;
    // Families 11 and 12 share the shrinking time but differ in the other two: the phases add up
    // to 2.5 seconds here and 3.1 for family 12.
    static constexpr float OBS11_STABBING_TIME = 0.5f;
    static constexpr float OBS11_SHRINKING_TIME = 1.0f;
    static constexpr float OBS11_STALL_TIME = 1.0f;
    static constexpr float OBS12_STABBING_TIME = 0.6f;
    static constexpr float OBS12_SHRINKING_TIME = 1.0f;
    static constexpr float OBS12_STALL_TIME = 1.5f;
    static constexpr float OBS13_SPIKEPIT_MOVEMENT_RANGE = 7.5f;
    static constexpr float OBS13_SPIKEPIT_STALL_TIME = 0.5f;
    static constexpr float OBS15_SPIKEBARRIER_MOVING_TIME = 2.0f;
    static constexpr float OBS15_SPIKEBARRIER_STALL_TIME = 0.5f;
    static constexpr float OBS18_ROTATING_SCYTHE_SLIDE_TIME = 1.0f;
    static constexpr float OBS18_ROTATING_SCYTHE_STALL_TIME = 1.2f;
    static constexpr float OBS19_DUAL_ROTATING_PENDULUMS_MOVING_TIME = 1.2f;
};
