/*
 * Presents a BattleController to the fighters as their FighterBattle, holding it by handle. A list
 * query refills a buffer kept in the link with the fighters that still exist, and a report is
 * passed on while the controller exists and dropped afterwards.
 */
#include "game/core/fighter/BattleControllerLink.h"

#include "game/core/battle/BattleController.h"
#include "game/core/fighter/AICharacter.h"

namespace Tovu {

namespace {
const std::vector<AICharacter*>& live(const BattleController::FighterList& list, std::vector<AICharacter*>& out) {
    // The result is the link's own buffer, rewritten by the next query for that side, so a caller
    // that keeps or walks it across other calls needs a copy. Three handles with the second gone
    // give two pointers, the first and the third.
    out.clear();
    for (const auto& h : list)
        if (AICharacter* c = h.get()) out.push_back(c);
    return out;
}
}  // namespace

BattleControllerLink::BattleControllerLink(BattleController* battle)
    : battle_(battle ? battle->handle<BattleController>() : platform::Handle<BattleController>()) {}

platform::Component* BattleControllerLink::BattleComponent() { return battle_.get(); }

const std::vector<AICharacter*>& BattleControllerLink::AllyFighters() const {
    if (BattleController* b = battle_.get()) return live(b->allyFighter, allies_);
    // Emptied so that a vanished battle gives no fighters instead of the pointers left by the last
    // query.
    allies_.clear();
    return allies_;
}

const std::vector<AICharacter*>& BattleControllerLink::EnemyFighters() const {
    // A buffer separate from the allies' one: PositionsOf queries the allies while holding a
    // reference to either list, and compares addresses to choose the side.
    if (BattleController* b = battle_.get()) return live(b->enemyCrowd, enemies_);
    enemies_.clear();
    return enemies_;
}

void BattleControllerLink::OnAllyDie(AICharacter* ally) {
    if (BattleController* b = battle_.get()) b->OnAllyDie(ally);
}

void BattleControllerLink::RemoveEnemy(AICharacter* enemy) {
    if (BattleController* b = battle_.get()) b->RemoveEnemy(enemy);
}

void BattleControllerLink::OnAllyTakeDamage(const DamageInfo& info) {
    if (BattleController* b = battle_.get()) b->OnAllyTakeDamage(info);
}

void BattleControllerLink::OnEnemyTakeDamage(const DamageInfo& info) {
    if (BattleController* b = battle_.get()) b->OnEnemyTakeDamage(info);
}

}  // namespace Tovu
