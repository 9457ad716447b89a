/*
 * Gives the object kinds their setup when a level places them and their effect when the hero
 * reaches their cell. Initialize copies the level's stats into the clone and writes the bonus to
 * its text; Interact later reads that copy and sets the hero's currentHealth directly. GetObj
 * supplies the templates the clones are made from.
 */
#include "game/runner/treasure/ObjOnMap.h"

#include "game/runner/treasure/FindTreasureAdventure.h"
#include "game/runner/treasure/PlayerObj.h"

namespace FindTreasure {

namespace {
platform::Handle<FindTreasureAdventure> handleOf(FindTreasureAdventure* m) {
    return m ? m->handle<FindTreasureAdventure>() : platform::Handle<FindTreasureAdventure>();
}
void showBonus(const platform::Handle<platform::TextMesh>& txt, int bonus) {
    if (platform::TextMesh* t = txt.get()) t->text = std::to_string(bonus);
}
}  // namespace

void EndPoint::Initialize(FindTreasureAdventure* m, const ObjStats&) { manager = handleOf(m); }

void HealthItem::Initialize(FindTreasureAdventure*, const ObjStats& stats) {
    objStats = stats;
    showBonus(txt, stats.healthBonus);
}

void HealthItem::Interact(PlayerObj& playerObj) { playerObj.currentHealth = objStats.healthBonus; }

void Mob::Initialize(FindTreasureAdventure*, const ObjStats& stats) {
    objStats = stats;
    showBonus(txt, stats.healthBonus);
}

void Mob::Interact(PlayerObj& playerObj) { playerObj.currentHealth = -objStats.healthBonus; }

ObjOnMap* ObjOnMapContainer::GetObj(int id) const {
    // Handles whose object is gone are skipped, so they cannot hide a later template with the same
    // id.
    for (const auto& h : objOnMap)
        if (ObjOnMap* o = h.get(); o && o->typeID == id) return o;
    return nullptr;
}

}  // namespace FindTreasure
