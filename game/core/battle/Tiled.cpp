/*
 * Keeps one grid tile's piece, collider and border strips in step. The parts are found on the
 * tile's own object and held as handles, which sizing, showing and hovering share; a copied tile
 * gets them remapped to its own parts. Placing a piece links both sides, tile to piece and piece
 * to tile number, while the rules of a merge are left to the battle controller.
 */
#include "game/core/battle/Tiled.h"

#include "game/core/battle/BattleController.h"
#include "game/core/fighter/AICharacter.h"
#include "platform/SpriteRenderer.h"
#include "platform/world/LayerMask.h"

namespace Tovu {

namespace {
// The order matters: SetSize pairs these names with its positions by index.
constexpr const char* kBorderNames[] = {"L", "R", "T", "B"};
const platform::Color kWhite{1, 1, 1, 1};
const platform::Color kGreen{0, 1, 0, 1};
}  // namespace

void Tiled::Awake() { findParts(); }

void Tiled::remapReferences(const platform::CloneMap& map) {
    character = map.remap(character);
    coll_ = map.remap(coll_);
    for (auto& b : borders_) b = map.remap(b);
}

// SetSize and SetVisible call this too, so they work even before Awake has run. A missing border
// still gets an empty handle, which keeps the later ones at their index; borders() leaves the
// empty ones out.
void Tiled::findParts() {
    if (!coll_)
        if (auto* c = gameObject().GetComponent<platform::BoxCollider>()) coll_ = c->handle<platform::BoxCollider>();
    if (!borders_.empty()) return;
    for (const char* name : kBorderNames) {
        platform::GameObject* b = gameObject().findChild(name);
        auto* r = b ? b->GetComponent<platform::SpriteRenderer>() : nullptr;
        borders_.push_back(r ? r->handle<platform::SpriteRenderer>() : platform::Handle<platform::SpriteRenderer>{});
    }
}

std::vector<platform::SpriteRenderer*> Tiled::borders() const {
    std::vector<platform::SpriteRenderer*> out;
    for (auto& b : borders_)
        if (auto* r = b.get()) out.push_back(r);
    return out;
}

void Tiled::SetSize(int size) {
    findParts();
    const float s = float(size);
    if (auto* c = coll_.get()) c->size = {s - 0.1f, (s - 0.1f) * 0.5f, s - 0.1f};
    // For size 4, d is 1.95: a side strip 0.1 wide centred there ends at 2.0, the tile's edge.
    const float d = s * 0.5f - 0.05f;
    const platform::Vector3 at[] = {{-d, 0.15f, 0}, {d, 0.15f, 0}, {0, 0.15f, d}, {0, 0.15f, -d}};
    for (std::size_t i = 0; i < borders_.size() && i < 4; ++i) {
        if (auto* r = borders_[i].get()) {
            r->transform().setLocalScale({0.1f, s, 1});
            r->transform().setLocalPosition(at[i]);
        }
    }
}

void Tiled::SetVisible(bool visible) {
    findParts();
    if (auto* c = coll_.get()) c->setEnabled(visible);
    for (auto* r : borders()) r->setEnabled(visible);
}

// The collider's switch doubles as the flag, so a tile without a collider counts as hidden.
bool Tiled::visible() const {
    auto* c = coll_.get();
    return c && c->enabled();
}

void Tiled::Hover() {
    for (auto* r : borders()) r->color = kGreen;
}

void Tiled::StopHover() {
    for (auto* r : borders()) r->color = kWhite;
}

void Tiled::SetCharacter(AICharacter* chess, BattleController* battle) {
    if (!chess) {
        character.reset();
        return;
    }
    // The tile the piece stood on before is not touched here; a move has to empty that one as
    // well.
    character = chess->handle<AICharacter>();
    chess->index = index;
}

void Tiled::RemoveCharacter() { character.reset(); }

void Tiled::ResetCharPosition() {
    AICharacter* c = character.get();
    if (!c) return;
    c->transform().setPosition(transform().position());
    c->transform().setLocalRotation(platform::Quaternion::identity());
}

bool Tiled::Merge(AICharacter* chess, BattleController* battle) {
    if (!chess || !battle) return false;
    return battle->mergeOnto(*this, *chess);
}

platform::GameObject* BuildTileTemplate(platform::GameObject* parent) {
    auto* tile = platform::GameObject::Create("Tile", parent);
    tile->SetActive(false);
    tile->layer = platform::LayerMask::NameToLayer("Tile");
    tile->AddComponent<platform::BoxCollider>();
    for (const char* name : kBorderNames) {
        auto* b = platform::GameObject::Create(name, tile);
        b->AddComponent<platform::SpriteRenderer>()->color = kWhite;
    }
    // Added last, so that the collider and the borders already exist whenever findParts first
    // runs.
    tile->AddComponent<Tiled>();
    return tile;
}

}  // namespace Tovu
