#pragma once
// The fighters as scene data, built from the authored templates
// ("game/fighters", "game/animators"). A fighter object looks like this:
//
//   "<template id>"   AllyCharacter | EnemyCharacter, NavMeshAgent, CharacterController
//                     (and AllyRunner when the template runs the course too)
//     "Model"         Animator, AIAnimator | LongHand, Melee | Range | Magic
//       "Spawn<i>"      a melee weapon's effect spawn points / "SpawnPos" of a ranged one
//       "FxSkill"       a magic weapon's effect (ParticleSystem)
//       "<arm name>"    a long hand's arms, hidden
//     "Core"          Core
//       "Movement"    Movement
//     "SpriteBar"     SpriteBar, hidden until the fight
//       "Fill"
//     "<effect>"      an ally's merge effects (ParticleSystem), in their order
//
// The library ("FighterPrefabs") keeps one template object per fighter and
// projectile and the weapons' effect templates under an inactive child, so
// spawning is Instantiate of a template. It also gives the scene the "FX" pool
// (with "FireDeath") and the damage numbers' manager when they are missing.
#include <memory>
#include <string>
#include <unordered_map>

#include "game/core/base/Singleton.h"
#include "platform/Math.h"
#include "platform/Scene.h"

namespace platform {
struct AnimatorControllerData;
}

namespace Tovu {

class AICharacter;
class SimpleProjectile;
struct GameData;
struct FighterTemplate;

class FighterPrefabs : public Singleton<FighterPrefabs> {
public:
    // The template object of a fighter id, or nullptr (logged) for an unknown id.
    platform::GameObject* Fighter(const std::string& id) const;
    SimpleProjectile* Projectile(const std::string& id) const;
    // A weapon effect's template by name, or nullptr.
    platform::GameObject* Effect(const std::string& name) const;

    // A new fighter of template `id` under `parent` at the world placement,
    // created at once (not yet initialised); nullptr (logged) for an unknown id.
    AICharacter* Spawn(const std::string& id, const platform::Vector3& position, const platform::Quaternion& rotation,
                       platform::GameObject* parent = nullptr) const;

private:
    friend platform::GameObject* BuildFighterPrefabs(const GameData& data, platform::GameObject* parent);
    platform::Handle<platform::GameObject> holder_;  // inactive: the templates
    std::unordered_map<std::string, platform::Handle<platform::GameObject>> fighters_;
    std::unordered_map<std::string, platform::Handle<SimpleProjectile>> projectiles_;
    std::unordered_map<std::string, platform::Handle<platform::GameObject>> effects_;
};

// Builds the library for the data set as the last child of `parent` (nullptr:
// at the end of the scene) and returns its object.
platform::GameObject* BuildFighterPrefabs(const GameData& data, platform::GameObject* parent = nullptr);

// One fighter object built straight from its template (active, under
// `parent`); its weapon's effects and projectile come from `library`.
platform::GameObject* BuildFighter(const FighterTemplate& fighter,
                                   std::shared_ptr<const platform::AnimatorControllerData> controller,
                                   const FighterPrefabs& library, platform::GameObject* parent = nullptr);

}  // namespace Tovu
