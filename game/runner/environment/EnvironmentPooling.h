#pragma once
// The pool of ground tiles. Tiles are children of the pool's object and live as
// long as it: they move between the used list (shown) and the free list
// (hidden) and are never destroyed. A tile's kind is read from its name, which
// begins with the name of its template: "Environment_half" (template 0, half
// tile), "Environment_0" (template 1, empty tile), anything else (templates 2
// and up, decorated tiles).
#include <vector>

#include "platform/Math.h"
#include "platform/Scene.h"

class EnvironmentPooling : public platform::Copyable<EnvironmentPooling> {
public:
    // Tile templates: the half tile, the empty tile, then decorated tiles.
    std::vector<platform::Handle<platform::GameObject>> environmentPrefabs;
    int preloadNumb = 20;
    bool preloaded = false;
    // Shown tiles in the order taken; hidden tiles in the order hidden.
    std::vector<platform::Handle<platform::GameObject>> usedElements;
    std::vector<platform::Handle<platform::GameObject>> freeElements;

    // Fills the free list with preloadNumb decorated tiles, once per pool.
    void Preload();
    // Shows a tile of the wanted kind at `position` with rotation `rot` and
    // returns it (a reused one first, else a new one); nullptr when the pool
    // has no template for it.
    platform::GameObject* DisplayElement(const platform::Vector3& position, const platform::Quaternion& rot, bool isEmpty,
                                         bool isHalf);
    // A new inactive tile from the template at `elementIndex`, at `spawnPos`
    // lowered by 0.1, under the pool, on neither list; nullptr for an index
    // outside the template list.
    platform::GameObject* SpawnNewElement(int elementIndex, const platform::Vector3& spawnPos);
    // Hides the tile and moves it from the used list to the end of the free list.
    void HideElement(platform::GameObject* element);
    // Hides every used tile, the last taken first.
    void HideAllElements();

    // A copy's lists refer to the copied tiles.
    void remapReferences(const platform::CloneMap& map) override;
};
