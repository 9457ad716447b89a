#include "game/core/battle/GridManager.h"

namespace Tovu {

void GridManager::remapReferences(const platform::CloneMap& map) {
    tiled = map.remap(tiled);
    for (auto& t : gridAll) t = map.remap(t);
}

std::vector<Tiled*> GridManager::CreateGrid(platform::Transform& anchor, bool clearOld, bool visible) { return {}; }

void GridManager::DeactiveGrid() {}

}  // namespace Tovu
