/*
 * Lays out the tiles of a battle and remembers them so they can be hidden together. CreateGrid
 * runs once per anchor and returns just that grid's tiles, while gridAll collects the tiles of
 * both calls.
 */
#include "game/core/battle/GridManager.h"

#include <string>

#include "game/core/data/BattleArena.h"

namespace Tovu {

void GridManager::remapReferences(const platform::CloneMap& map) {
    // Points the handles of a copied manager at the copy's own objects instead of the template's.
    tiled = map.remap(tiled);
    for (auto& t : gridAll) t = map.remap(t);
}

std::vector<Tiled*> GridManager::CreateGrid(platform::Transform& anchor, bool clearOld, bool visible) {
    if (clearOld) {
        // A copy: destroying takes each child out of the list being walked.
        const std::vector<platform::GameObject*> children = gameObject().children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) platform::GameObject::DestroyImmediate(*it);
        gridAll.clear();
    }
    std::vector<Tiled*> out;
    const Tiled* tileTemplate = tiled.get();
    // Comes after the clearing, so a missing template still leaves the old tiles removed.
    if (!tileTemplate || !anchor.gameObject()) return out;
    int number = 0;
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            Tiled* tile = platform::GameObject::Instantiate(tileTemplate, anchor.gameObject());
            if (!tile) return out;
            tile->gameObject().setName("Tile " + std::to_string(number));
            tile->gameObject().SetActive(true);
            // Numbers restart at 0 for each grid and equal r * width + c: at width 5, row 2 and
            // column 3 give 13.
            tile->index = number;
            tile->SetSize(sizeTile);
            tile->SetVisible(visible);
            tile->transform().setLocalPosition(tileLocalPosition(width, sizeTile, number));
            out.push_back(tile);
            gridAll.push_back(tile->handle<Tiled>());
            ++number;
        }
    }
    return out;
}

void GridManager::DeactiveGrid() {
    for (auto& t : gridAll)
        if (Tiled* tile = t.get()) tile->SetVisible(false);
}

}  // namespace Tovu
