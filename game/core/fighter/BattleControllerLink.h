#pragma once
// The battle controller seen as a fighter's battle: its fighting lists (live
// fighters only, in list order) and its reports. Each fighter prepared for a
// BattleController holds one.
#include <vector>

#include "game/core/fighter/FighterBattle.h"
#include "platform/Scene.h"

namespace Tovu {

class BattleController;

class BattleControllerLink : public FighterBattle {
public:
    explicit BattleControllerLink(BattleController* battle);

    platform::Component* BattleComponent() override;
    const std::vector<AICharacter*>& AllyFighters() const override;
    const std::vector<AICharacter*>& EnemyFighters() const override;
    void OnAllyDie(AICharacter* ally) override;
    void RemoveEnemy(AICharacter* enemy) override;
    void OnAllyTakeDamage(const DamageInfo& info) override;
    void OnEnemyTakeDamage(const DamageInfo& info) override;

private:
    platform::Handle<BattleController> battle_;
    mutable std::vector<AICharacter*> allies_;
    mutable std::vector<AICharacter*> enemies_;
};

}  // namespace Tovu
