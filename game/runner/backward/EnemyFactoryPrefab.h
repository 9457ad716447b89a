#pragma once
// The chaser factory as the backward course's scene holds it: the factory
// with one chaser template per authored template (body, kill volume, skin
// with its flashing material, animator and ragdoll death effect), and the
// pools "Character" and "FX" the chasers and their effects come from.
#include "game/core/data/AnimatorControllers.h"
#include "game/core/data/BackwardWaves.h"
#include "platform/Scene.h"

namespace Tovu {

class CrowdController;
class EnemyFactory;

// Builds the factory under a new root object; the templates wait inactive
// below it. `animators` may be null (templates without an animator).
// Pools of those names already in the scene are used, others are made.
EnemyFactory* BuildEnemyFactory(const FactoryConfigSO& config, const AnimatorControllers* animators,
                                CrowdController* crowd);

}  // namespace Tovu
