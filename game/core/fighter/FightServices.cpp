#include "game/core/fighter/FightServices.h"

#include "game/core/audio/AudioManager.h"

namespace Tovu {

bool IsFighting() { return false; }

void PlayFighterSound(const std::string& clip) {
    if (clip.empty()) return;
    if (auto* am = AudioManager::Instance()) am->PlayOneShot(clip, 1, 0);
}

}  // namespace Tovu
