#pragma once
// A fighter of the enemy side: it fights the battle's fighting allies and
// stands still when its side wins.
#include <vector>

#include "game/core/fighter/AICharacter.h"

namespace Tovu {

class EnemyCharacter : public platform::Copyable<EnemyCharacter, AICharacter> {
public:
    void Initialize() override;
    void OnTakeDamage(const DamageInfo& info) override;
    void Die(bool deactiveCharacter) override;
    void UpdateLogic() override {}
    void UpdatePhysic() override {}
    std::vector<AICharacter*> GetTargets() override;
    void Celebration() override;

protected:
    bool isAlly() const override { return false; }
    void reportDamage(FighterBattle& battle, const DamageInfo& info) override;
    void reportDeath(FighterBattle& battle) override;
    const std::vector<AICharacter*>* opponentList() override;
};

}  // namespace Tovu
