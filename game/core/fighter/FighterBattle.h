#pragma once
// What a battle fighter reads of, and reports to, the battle that owns it: the
// two lists of fighters and the battle's reports of deaths and damage. The
// battle implements it and hands itself to each fighter's PrepareBattle.
#include <vector>

#include "game/core/fighter/DamageInfo.h"
#include "game/core/fighter/FighterPositions.h"

namespace platform {
class Component;
}

namespace Tovu {

class AICharacter;

class FighterBattle {
public:
    virtual ~FighterBattle() = default;
    // The scene component of the battle: the fighters hold it by handle and
    // become children of its object.
    virtual platform::Component* BattleComponent() = 0;
    // The allies that fight (an accepted air-support fighter included) and the
    // enemies, each in list order. A fighter takes a copy before it walks one.
    virtual const std::vector<AICharacter*>& AllyFighters() const = 0;
    virtual const std::vector<AICharacter*>& EnemyFighters() const = 0;
    // A fighter of that side died: it leaves its list, and the battle finishes
    // when the list becomes empty.
    virtual void OnAllyDie(AICharacter* ally) = 0;
    virtual void RemoveEnemy(AICharacter* enemy) = 0;
    // Lower that side's health by `info.damage` and redraw its bar.
    virtual void OnAllyTakeDamage(const DamageInfo& info) = 0;
    virtual void OnEnemyTakeDamage(const DamageInfo& info) = 0;

    // Where the fighters of `list` (one of the two lists above) stand, for the
    // nearest-opponent searches of every fighter.
    FighterPositions& PositionsOf(const std::vector<AICharacter*>& list) {
        return &list == &AllyFighters() ? allyPositions_ : enemyPositions_;
    }

    // A fighter turned on the spot since Transform::changeCount() was `before`.
    void NoteTurn(std::uint64_t before, const platform::GameObject& turned) {
        allyPositions_.NoteTurn(before, turned);
        enemyPositions_.NoteTurn(before, turned);
    }

private:
    FighterPositions allyPositions_;
    FighterPositions enemyPositions_;
};

}  // namespace Tovu
