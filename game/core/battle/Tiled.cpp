#include "game/core/battle/Tiled.h"

#include "platform/SpriteRenderer.h"

namespace Tovu {

void Tiled::Awake() { findParts(); }
void Tiled::remapReferences(const platform::CloneMap& map) {}
void Tiled::findParts() {}
void Tiled::SetSize(int size) {}
void Tiled::SetVisible(bool visible) {}
bool Tiled::visible() const { return false; }
void Tiled::Hover() {}
void Tiled::StopHover() {}
void Tiled::SetCharacter(AICharacter* chess, BattleController* battle) {}
void Tiled::RemoveCharacter() { character.reset(); }
void Tiled::ResetCharPosition() {}
bool Tiled::Merge(AICharacter* chess, BattleController* battle) { return false; }
std::vector<platform::SpriteRenderer*> Tiled::borders() const { return {}; }

platform::GameObject* BuildTileTemplate(platform::GameObject* parent) {
    auto* tile = platform::GameObject::Create("Tile", parent);
    tile->SetActive(false);
    tile->AddComponent<Tiled>();
    return tile;
}

}  // namespace Tovu
