#pragma once
// One attack move of a weapon: the animator state it plays and its sounds
// (clip names of the sound table; empty: none).
#include <string>

namespace Tovu {

struct MoveSetInfo {
    std::string animationName;
    std::string activeSound;
    std::string impactSound;
    float stunTime = 0;
    float stunForce = 0;
};

}  // namespace Tovu
