#pragma once
// The treasure-hunt board: gridSizeX x gridSizeY cells copied from `block`
// under `holder`, indexed [gridX][gridY]. The cell [x, y] stands at the local
// position (-gridSizeX * size / 2 + y * size, 0, -gridSizeY * size / 2 + x * size).
#include <vector>

#include "game/runner/treasure/Node.h"
#include "platform/Scene.h"

namespace FindTreasure {

class Grid : public platform::Copyable<Grid> {
public:
    int gridSizeX = 0;
    int gridSizeY = 0;
    float size = 1;
    std::vector<std::vector<platform::Handle<Node>>> grid;  // [gridX][gridY]
    platform::Handle<platform::GameObject> block;   // the cell template (carries a Node)
    platform::Handle<platform::GameObject> holder;  // parent of the cells

    // Builds a new board (cells of an earlier one stay where they are).
    const std::vector<std::vector<platform::Handle<Node>>>& CreateGrid();
    // The cells around `node`, dx outer and dy inner from -1 to 1, diagonals
    // included.
    std::vector<Node*> GetNeighbors(const Node& node) const;
    // The cell at [x, y], or nullptr outside the board.
    Node* At(int x, int y) const;

    void remapReferences(const platform::CloneMap& map) override;
};

}  // namespace FindTreasure
