#pragma once
// What the fighters, weapons and projectiles read of the game around them: the
// battle state and the game's sound.
#include <string>

namespace Tovu {

// The game's battle state is FIGHT.
bool IsFighting();

// Plays the sound effect `clip` once at volume 1 now (nothing for an empty
// name, or while sound is off).
void PlayFighterSound(const std::string& clip);

}  // namespace Tovu
