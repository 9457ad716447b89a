#include "game/core/fighter/FightServices.h"

#include "game/core/audio/AudioManager.h"
#include "game/core/flow/GameManager.h"

namespace Tovu {

bool IsFighting() { return GameManager::BattleState == Tovu::BattleState::FIGHT; }

void PlayFighterSound(const std::string& clip) {
    if (clip.empty()) return;
    if (auto* am = AudioManager::Instance()) am->PlayOneShot(clip, 1, 0);
}

}  // namespace Tovu
