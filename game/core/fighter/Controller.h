#pragma once
// The base of every character: its movement core, its animation handle and
// its stats, and whether it takes part in the fight.
#include "game/core/data/CharacterStats.h"
#include "game/core/fighter/DamageInfo.h"
#include "platform/Scene.h"

namespace Tovu {

class AnimatorHandle;
class Core;

class Controller : public platform::Component {
public:
    platform::Handle<Core> core;
    platform::Handle<AnimatorHandle> animatorHandle;
    CharacterStats stats;
    bool isInteracting = false;  // read by the player-steered fighter
    bool isStunning = false;
    bool isInvincible = false;
    bool isActive = false;  // takes part in the fight
    int lifeCount = 1;      // lowered by one at each death

    virtual void Initialize() = 0;
    virtual void Active() = 0;
    virtual void OnTakeDamage(const DamageInfo& info) = 0;
    // Inactive, one life less, and the model hidden when `deactiveCharacter`.
    virtual void Die(bool deactiveCharacter);
    // Pauses / resumes the animation handle and sets / clears the core's pause.
    virtual void Pause();
    virtual void Resume();

    void remapReferences(const platform::CloneMap& map) override;

protected:
    Controller() = default;
    Controller(const Controller& other) = default;
};

}  // namespace Tovu
