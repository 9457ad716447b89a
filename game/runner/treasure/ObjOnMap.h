#pragma once
// The objects of the treasure-hunt board and their kinds.
#include <vector>

#include "game/core/data/TreasureLevels.h"
#include "platform/Scene.h"
#include "platform/world/TextMesh.h"

namespace FindTreasure {

class FindTreasureAdventure;
class PlayerObj;

class ObjOnMap : public platform::Component {
public:
    int typeID = 0;
    bool walkable = false;  // the hero may pass the cell it stands on
    ObjStats objStats;

    virtual void Initialize(FindTreasureAdventure* manager, const ObjStats& objStats) = 0;
    virtual void Interact(PlayerObj& playerObj) = 0;

protected:
    platform::Handle<FindTreasureAdventure> manager;
};

class StartPoint : public platform::Copyable<StartPoint, ObjOnMap> {
public:
    void Initialize(FindTreasureAdventure*, const ObjStats&) override {}
    void Interact(PlayerObj&) override {}
};

class WallObject : public platform::Copyable<WallObject, ObjOnMap> {
public:
    void Initialize(FindTreasureAdventure*, const ObjStats&) override {}
    void Interact(PlayerObj&) override {}
};

class EndPoint : public platform::Copyable<EndPoint, ObjOnMap> {
public:
    void Initialize(FindTreasureAdventure* manager, const ObjStats&) override;
    void Interact(PlayerObj&) override {}
};

// Shows its bonus; the hero's health becomes the bonus.
class HealthItem : public platform::Copyable<HealthItem, ObjOnMap> {
public:
    platform::Handle<platform::TextMesh> txt;
    void Initialize(FindTreasureAdventure* manager, const ObjStats& objStats) override;
    void Interact(PlayerObj& playerObj) override;
    void remapReferences(const platform::CloneMap& map) override { txt = map.remap(txt); }
};

// Shows its bonus; the hero's health becomes minus the bonus.
class Mob : public platform::Copyable<Mob, ObjOnMap> {
public:
    platform::Handle<platform::TextMesh> txt;
    void Initialize(FindTreasureAdventure* manager, const ObjStats& objStats) override;
    void Interact(PlayerObj& playerObj) override;
    void remapReferences(const platform::CloneMap& map) override { txt = map.remap(txt); }
};

// The object templates by typeID.
struct ObjOnMapContainer {
    std::vector<platform::Handle<ObjOnMap>> objOnMap;
    // The first template whose typeID is `id`, or nullptr.
    ObjOnMap* GetObj(int id) const;
};

}  // namespace FindTreasure
