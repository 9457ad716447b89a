/*
 * Lets fighter code reach the global battle state, the audio manager and the course runner without
 * including their headers itself.
 */
#include "game/core/fighter/FightServices.h"

#include "game/core/audio/AudioManager.h"
#include "game/core/base/GameStates.h"
#include "game/runner/runner/AllyRunner.h"

namespace Tovu {

bool IsFighting() { return GameStates::BattleState == Tovu::BattleState::FIGHT; }

void PlayFighterSound(const std::string& clip) {
    if (clip.empty()) return;
    if (auto* am = AudioManager::Instance()) am->PlayOneShot(clip, 1, 0);
}

void AddAllyRunner(platform::GameObject& fighter) { fighter.AddComponent<AllyRunner>(); }

}  // namespace Tovu
