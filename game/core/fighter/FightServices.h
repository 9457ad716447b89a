#pragma once
// What the fighters, weapons and projectiles read of the game around them: the
// battle state, the game's sound, and the runner part of a fighter that also
// runs the course (the one call the fighters make into the course above them).
#include <string>

#include "platform/Scene.h"

namespace Tovu {

// The game's battle state is FIGHT.
bool IsFighting();

// Plays the sound effect `clip` once at volume 1 now (nothing for an empty
// name, or while sound is off).
void PlayFighterSound(const std::string& clip);

// Adds the course runner to a fighter template that also runs the course.
void AddAllyRunner(platform::GameObject& fighter);

}  // namespace Tovu
