/*
 * Gives the shared AI fighter its allied side: opponents come from the battle's enemy list, and
 * damage and death go out through the battle's ally reports. The battle is looked up afresh for
 * each request, and without one the fighter has no targets and reports no damage. Merge effects
 * are played and stopped by index.
 */
#include "game/core/fighter/AllyCharacter.h"

#include "game/core/fighter/AnimatorHandle.h"

namespace Tovu {

void AllyCharacter::Initialize() {
    AICharacter::Initialize();
    createStates();
}

void AllyCharacter::OnTakeDamage(const DamageInfo& info) {
    // A hit on an inactive fighter is dropped whole: neither the base handling nor the battle's
    // report sees it.
    if (!isActive) return;
    AICharacter::OnTakeDamage(info);
    // The full damage, also for the killing hit and beyond the health left.
    if (FighterBattle* battle = battleController()) reportDamage(*battle, info);
}

void AllyCharacter::Die(bool deactiveCharacter) { AICharacter::Die(deactiveCharacter); }

std::vector<AICharacter*> AllyCharacter::GetTargets() {
    // Returned by value, so a caller can walk its copy while deaths change the battle's own list.
    if (FighterBattle* battle = battleController()) return battle->EnemyFighters();
    return {};
}

const std::vector<AICharacter*>* AllyCharacter::opponentList() {
    FighterBattle* battle = battleController();
    // Points at the battle's own list, not a copy, because FighterBattle::PositionsOf tells the
    // two sides apart by the list's address.
    return battle ? &battle->EnemyFighters() : nullptr;
}

void AllyCharacter::Celebration() {
    AICharacter::Celebration();
    if (AnimatorHandle* h = animatorHandle.get()) h->PlayAnimation("Victory", 0.1f, 1, false);
}

void AllyCharacter::PlayMergeEffect(int index) {
    // With three effects, 0 to 2 are accepted; -1 and 3 are ignored.
    if (index < 0 || index >= int(mergeEffects.size())) return;
    if (auto* fx = mergeEffects[std::size_t(index)].get()) {
        // The effect's object may be hidden, so it is shown before playing.
        fx->gameObject().SetActive(true);
        fx->Play();
    }
}

void AllyCharacter::StopMergeEffect(int index) {
    if (index < 0 || index >= int(mergeEffects.size())) return;
    if (auto* fx = mergeEffects[std::size_t(index)].get()) fx->Stop();
}

void AllyCharacter::reportDamage(FighterBattle& battle, const DamageInfo& info) { battle.OnAllyTakeDamage(info); }

void AllyCharacter::reportDeath(FighterBattle& battle) { battle.OnAllyDie(this); }

void AllyCharacter::remapReferences(const platform::CloneMap& map) {
    AICharacter::remapReferences(map);
    root = map.remap(root);
    for (auto& fx : mergeEffects) fx = map.remap(fx);
}

}  // namespace Tovu
