#pragma once
// The running crowd as scene data:
//
//   "Crowd"             CrowdController, CrowdMovement
//     "Holder"          the members' parent
//     "CountLabel"      CrowdDisplayAmount, Text; hidden, facing the main camera
//     "Guns"            inactive: the default gun ("AK47") and the arrow it fires
//   "Projectile"        Pool: the runners' projectiles
//
// The first runner of every level is the fighter template `mainCharId` of the
// fighter library (a piece that also runs the course). The arrow's speed (60
// units a second) and trigger radius are our own choice.
#include <string>

namespace platform {
class GameObject;
}

namespace Tovu {

class FighterPrefabs;

// Builds the crowd (and the projectile pool, when the scene has none) as the
// last children of `parent` (nullptr: at the end of the scene) and returns the
// crowd object. Without the template the crowd is built without a first
// runner (logged), and a level cannot be prepared.
platform::GameObject* BuildCrowd(const FighterPrefabs& library, const std::string& mainCharId,
                                 platform::GameObject* parent = nullptr);

}  // namespace Tovu
