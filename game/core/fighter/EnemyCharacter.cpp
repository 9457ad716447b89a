/*
 * Gives the shared AI fighter its enemy side: opponents come from the battle's ally list, damage
 * goes to the enemy report, and a death is reported through RemoveEnemy.
 */
#include "game/core/fighter/EnemyCharacter.h"

namespace Tovu {

void EnemyCharacter::Initialize() {
    AICharacter::Initialize();
    createStates();
}

void EnemyCharacter::OnTakeDamage(const DamageInfo& info) {
    // An inactive fighter ignores the hit entirely, so the side's health is not lowered for it
    // either.
    if (!isActive) return;
    AICharacter::OnTakeDamage(info);
    // The full damage, also for the killing hit and beyond the health left.
    if (FighterBattle* battle = battleController()) reportDamage(*battle, info);
}

void EnemyCharacter::Die(bool deactiveCharacter) { AICharacter::Die(deactiveCharacter); }

std::vector<AICharacter*> EnemyCharacter::GetTargets() {
    if (FighterBattle* battle = battleController()) return battle->AllyFighters();
    return {};
}

const std::vector<AICharacter*>* EnemyCharacter::opponentList() {
    FighterBattle* battle = battleController();
    // The battle's own list, whose address PositionsOf compares; GetTargets hands out a copy
    // instead.
    return battle ? &battle->AllyFighters() : nullptr;
}

void EnemyCharacter::Celebration() {
    AICharacter::Celebration();
    SetMoveAmount(0);
}

void EnemyCharacter::reportDamage(FighterBattle& battle, const DamageInfo& info) {
    battle.OnEnemyTakeDamage(info);
}

void EnemyCharacter::reportDeath(FighterBattle& battle) { battle.RemoveEnemy(this); }

}  // namespace Tovu
