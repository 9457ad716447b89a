#pragma once
// The fighter templates ("game/fighters"): every piece kind and level the
// catalogues name, with stats, weapon, animation, navigation agent, capsule and
// health bar, plus the projectile templates their ranged weapons fire.
#include <string>
#include <vector>

#include "game/core/base/ChessType.h"
#include "game/core/data/CharacterStats.h"
#include "game/core/data/MoveSetInfo.h"
#include "platform/Math.h"
#include "platform/world/CharacterControllerSettings.h"
#include "platform/world/NavAgentSettings.h"

namespace Tovu {

enum class WeaponKind { Melee, Range, Magic };

struct WeaponData {
    WeaponKind kind = WeaponKind::Melee;
    float attackRange = 0;
    std::vector<MoveSetInfo> moveSets;  // at least one
    // Melee: slash effects and their spawn points (local positions), index-aligned.
    std::vector<std::string> fxSkills;
    std::vector<platform::Vector3> tfSpawns;
    // Range: the projectile template and where it leaves the fighter.
    std::string projectile;
    platform::Vector3 spawnPos;
    // Magic: the effect and how long it plays.
    std::string fxSkill;
    float timeLife = 0;
};

enum class ProjectileKind { SimpleProjectile, Thunder };

struct ProjectileTemplate {
    std::string id;
    ProjectileKind kind = ProjectileKind::SimpleProjectile;
    float speed = 40;    // units per second
    float lifeTime = 5;  // seconds
    bool hasImpact = true;  // carries a hit effect object
};

enum class FighterKind { AllyCharacter, EnemyCharacter };
enum class AnimatorHandleKind { AIAnimator, LongHand };

struct HealthBarData {
    std::string name = "SpriteBar";  // the child object holding the bar
    platform::Vector3 localPosition;
};

struct FighterTemplate {
    std::string id;  // the template's object name
    FighterKind kind = FighterKind::AllyCharacter;
    ChessType chessType = ChessType::MELEE;
    int level = 1;
    CharacterStats stats;
    float durShake = 0.1f;
    float StreShake = 0.1f;
    AnimatorHandleKind animatorHandle = AnimatorHandleKind::AIAnimator;
    std::string animatorController;  // a controller of "game/animators"
    // LongHand only: the stretching arms and the sound of the stretch.
    std::vector<std::string> hand;
    std::string activeSound;
    WeaponData weapon;
    platform::NavAgentSettings navAgent;
    platform::CharacterControllerSettings characterController;
    HealthBarData healthBar;
    std::vector<std::string> mergeEffects;  // allies: at least three, in their order
    bool allyRunner = false;  // the template also carries the runner component
};

struct FighterTemplates {
    std::vector<FighterTemplate> fighters;
    std::vector<ProjectileTemplate> projectiles;

    const FighterTemplate* find(const std::string& id) const;
    const ProjectileTemplate* findProjectile(const std::string& id) const;
};

// Throws data::DataError naming `file` and the field.
FighterTemplates readFighterTemplates(const std::string& text, const std::string& file);

}  // namespace Tovu
