/*
 * Builds the board's cells from a template and looks them up by index. CreateGrid sizes the table
 * and fills it with handles; At is the checked way in, and GetNeighbors goes through it, so edges
 * and missing cells need no handling of their own there.
 */
#include "game/runner/treasure/Grid.h"

#include "platform/Log.h"

namespace FindTreasure {

using platform::GameObject;
using platform::Handle;

const std::vector<std::vector<Handle<Node>>>& Grid::CreateGrid() {
    const int sx = std::max(gridSizeX, 0), sy = std::max(gridSizeY, 0);
    // Sized before the template check, so after a failure the table has its full shape with empty
    // handles, and At answers nullptr for them.
    grid.assign(std::size_t(sx), std::vector<Handle<Node>>(std::size_t(sy)));
    GameObject* templ = block.get();
    if (!templ || !templ->GetComponent<Node>()) {
        platform::Debug::LogWarning("FindTreasure Grid: the cell template is missing or has no Node; the board is empty");
        return grid;
    }
    for (int x = 0; x < sx; ++x) {
        for (int y = 0; y < sy; ++y) {
            GameObject* cell = GameObject::Instantiate(templ, holder.get());
            Node* node = cell ? cell->GetComponent<Node>() : nullptr;
            if (!node) continue;
            // The y index runs along local x and the x index along local z. With gridSizeX =
            // gridSizeY = 4 and size 1, cell [1, 2] stands at (-2 + 2, 0, -2 + 1) = (0, 0, -1).
            const platform::Vector3 local{-float(gridSizeX) * size / 2 + float(y) * size, 0,
                                          -float(gridSizeY) * size / 2 + float(x) * size};
            node->Initialize(local, true, x, y, size);
            grid[std::size_t(x)][std::size_t(y)] = node->handle<Node>();
        }
    }
    return grid;
}

Node* Grid::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= int(grid.size())) return nullptr;
    const auto& column = grid[std::size_t(x)];
    if (y >= int(column.size())) return nullptr;
    return column[std::size_t(y)].get();
}

std::vector<Node*> Grid::GetNeighbors(const Node& node) const {
    std::vector<Node*> out;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            if (dx == 0 && dy == 0) continue;
            // A corner cell of a 3 x 3 board gets three neighbours, its centre eight.
            if (Node* n = At(node.gridX + dx, node.gridY + dy)) out.push_back(n);
        }
    return out;
}

void Grid::remapReferences(const platform::CloneMap& map) {
    for (auto& column : grid)
        for (auto& h : column) h = map.remap(h);
    block = map.remap(block);
    holder = map.remap(holder);
}

}  // namespace FindTreasure
