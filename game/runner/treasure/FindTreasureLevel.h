#pragma once
// The treasure hunt's level: builds the board of a level record, places its
// objects, the end point and the hero, and finds paths between cells (A*).
#include <optional>
#include <vector>

#include "game/core/data/TreasureLevels.h"
#include "game/runner/treasure/Grid.h"
#include "game/runner/treasure/ObjOnMap.h"
#include "platform/Scene.h"

namespace FindTreasure {

class FindTreasureAdventure;

class FindTreasureLevel : public platform::Copyable<FindTreasureLevel> {
public:
    FindTreasureLevelSO levelContainer;
    ObjOnMapContainer objectContainer;
    platform::Handle<Grid> grid;  // set at Initialize: the Grid on this object
    platform::Handle<FindTreasureAdventure> manager;

    void Initialize(FindTreasureAdventure* manager);
    // A new board with the level's objects, end point and hero; a missing
    // record or a position off the board places nothing there (logged).
    void LoadLevel(int level);
    // The cell at the coordinate, or nullptr off the board.
    Node* GetNode(const Coord& coord) const;
    // The shortest path from `startNode` (left out) to `endNode` (included)
    // over walkable cells; none when the end cannot be reached.
    std::optional<std::vector<Node*>> FindPath(Node* startNode, Node* endNode);
    static int DistanceNode(const Node& a, const Node& b);

    void remapReferences(const platform::CloneMap& map) override;
};

}  // namespace FindTreasure
