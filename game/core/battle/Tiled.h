#pragma once
// One tile of a battle grid: the piece standing on it, its number, a collider
// on the "Tile" layer that the drag rays hit, and four border strips ("L",
// "R", "T", "B") that light up while a piece is dragged.
#include <vector>

#include "platform/Scene.h"
#include "platform/world/Collider.h"

namespace platform {
class SpriteRenderer;
}

namespace Tovu {

class AICharacter;
class BattleController;

class Tiled : public platform::Copyable<Tiled> {
public:
    // The piece standing on the tile, or none.
    platform::Handle<AICharacter> character;
    // The tile's number within its grid, 0 first, row after row.
    int index = 0;

    void Awake() override;
    void remapReferences(const platform::CloneMap& map) override;

    // Collider (s - 0.1, (s - 0.1) * 0.5, s - 0.1); borders scaled (0.1, s, 1)
    // and put at the tile's edges.
    void SetSize(int size);
    // A hidden tile has its collider off (no drag ray hits it) and its borders hidden.
    void SetVisible(bool visible);
    bool visible() const;
    // Borders green / white.
    void Hover();
    void StopHover();

    void SetCharacter(AICharacter* chess, BattleController* battle);
    void RemoveCharacter();
    // Puts the piece at the tile's world position with no local rotation.
    void ResetCharPosition();
    // The drop of `chess` onto this tile: moves it onto an empty tile, or
    // merges it with an equal piece into one of the next level. True when the
    // dragged piece left its tile.
    bool Merge(AICharacter* chess, BattleController* battle);

    platform::BoxCollider* collider() const { return coll_.get(); }
    // The border strips in "L", "R", "T", "B" order (found by name at creation).
    std::vector<platform::SpriteRenderer*> borders() const;

private:
    void findParts();
    platform::Handle<platform::BoxCollider> coll_;
    std::vector<platform::Handle<platform::SpriteRenderer>> borders_;
};

// The tile template: a box collider on the "Tile" layer and the four borders.
// Hidden objects are not drawn; the template object itself is inactive.
platform::GameObject* BuildTileTemplate(platform::GameObject* parent = nullptr);

}  // namespace Tovu
