#pragma once
// Builds the tile grids of a battle: `width` x `height` tiles of edge
// `sizeTile` under an anchor, both grids of a battle the same size.
#include <vector>

#include "game/core/battle/Tiled.h"
#include "platform/Math.h"
#include "platform/Scene.h"

namespace Tovu {

class GridManager : public platform::Copyable<GridManager> {
public:
    int width = 0;
    int height = 0;
    int sizeTile = 0;
    // The tile template.
    platform::Handle<Tiled> tiled;
    // Every tile this manager has made, both grids.
    std::vector<platform::Handle<Tiled>> gridAll;
    platform::Vector3 anchorPosition;

    void remapReferences(const platform::CloneMap& map) override;

    // Tiles "Tile 0", "Tile 1", ... under `anchor` in index order, row after
    // row: x = c*s + s/2 - (width*s)/2, y = 0, z = s*r (integer halvings).
    // `clearOld` first destroys every child of this object (the last first)
    // and empties gridAll.
    std::vector<Tiled*> CreateGrid(platform::Transform& anchor, bool clearOld, bool visible);
    // Hides every tile of gridAll.
    void DeactiveGrid();
};

}  // namespace Tovu
