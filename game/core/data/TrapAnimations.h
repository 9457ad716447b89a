#pragma once
// The animator controllers of the course traps that play a state of their
// own, and the state each plays when it fires.
namespace Tovu {

struct TrapAnimation {
    const char* trap;        // the trap component
    const char* controller;  // its model's controller in the authored animators
    const char* state;       // the state it plays
};

inline constexpr TrapAnimation kObstacle22Animation{"Obstacle22", "Obstacle22", "Obstacle22"};
inline constexpr TrapAnimation kBoxingAnimation{"Obstacle_Boxing", "BoxingTrap", "Obs_BoxingHit"};
inline constexpr TrapAnimation kBearTrapAnimation{"Obstacle31_BearTrap", "BearTrap", "BearTrapActive"};
inline constexpr TrapAnimation kTrapAnimations[] = {kObstacle22Animation, kBoxingAnimation, kBearTrapAnimation};

}  // namespace Tovu
