/*
 * Builds the object tree of one battle and wires a BattleController to it. The root is switched
 * off before anything is hung under it; the grid manager, anchors, marks and effect follow, and
 * the controller then receives handles to them. buildOffers comes last because it writes its two
 * offers into that controller. Measurements come from the arena data, while the level table and
 * catalogues are kept as plain pointers into the same GameData, which therefore has to outlive the
 * template and its copies.
 */
#include "game/core/battle/BattleTemplate.h"

#include <cmath>
#include <string>

#include "game/core/battle/AirSupport.h"
#include "game/core/battle/BattleController.h"
#include "game/core/battle/SupplyCoin.h"
#include "platform/world/Animator.h"
#include "game/core/data/GameData.h"
#include "platform/world/ParticleSystem.h"

namespace Tovu {

using platform::GameObject;
using platform::Vector3;

namespace {

// Makes an empty object whose position and yaw, in degrees, are relative to its parent, so the
// mark moves along when the battle is placed.
GameObject* mark(const char* name, GameObject* parent, const Vector3& position, float yaw = 0) {
    auto* o = GameObject::Create(name, parent);
    o->transform().setLocalPosition(position);
    o->transform().setLocalEulerAngles({0, yaw, 0});
    return o;
}

// The preparation's two offers: the coin carrier behind the grids and the
// plane circling over the field (our own placement).
void buildOffers(BattleController& battle, GameObject* root, const GameData& data) {
    auto* carrier = GameObject::Create("SupplyCoin", root);
    // Starts hidden; SupplyCoin::Active is what switches the carrier on.
    carrier->SetActive(false);
    auto* supply = carrier->AddComponent<SupplyCoin>();
    // The model is a child of its own so that turning it to face the walk leaves the carrier's
    // transform, which the walk moves, unrotated.
    GameObject* model = mark("Model", carrier, {0, 0, 0});
    // The walk drives the model's animator: it plays the arena's carrier controller.
    const platform::AnimatorControllerData* controller = data.animators.find(data.arena.supplyCarrierController);
    // The animator gets its own copy of the controller data. When no controller of that name is
    // found it is still added, with null data.
    model->AddComponent<platform::Animator>(
        controller ? std::make_shared<const platform::AnimatorControllerData>(*controller) : nullptr);
    supply->targetRotate = model->handle();
    // The hand hangs under the model, so it turns with it while SupplyCoin bobs it up and down.
    supply->hand = mark("Hand", model, {0, 1.5f, 0.5f})->handle();
    battle.supplyCoin = supply->handle<SupplyCoin>();

    auto* plane = GameObject::Create("AirSupport", root);
    plane->SetActive(false);
    auto* air = plane->AddComponent<AirSupport>();
    // The route hangs under the root and not under the plane; as children of the plane the
    // waypoints would travel with it and could not be reached.
    auto* route = GameObject::Create("Route", root);
    // The corners follow each other round a rectangle 36 wide and 30 deep at height 16, so
    // consecutive points share an edge and the path does not cross itself.
    const Vector3 waypoints[] = {{-18, 16, 10}, {18, 16, 10}, {18, 16, 40}, {-18, 16, 40}};
    for (const Vector3& w : waypoints) air->point.push_back(mark("Waypoint", route, w)->handle());
    auto* landing = GameObject::Create("LandingFX", plane)->AddComponent<platform::ParticleSystem>();
    landing->main.loop = false;
    landing->main.duration = 1;
    landing->main.startLifetime = 1;
    landing->main.playOnAwake = false;
    air->fx = landing->handle<platform::ParticleSystem>();
    battle.airSupport = air->handle<AirSupport>();
}

}  // namespace

platform::GameObject* BuildBattleTemplate(const GameData& data, platform::GameObject* parent) {
    const BattleArena& arena = data.arena;
    auto* root = GameObject::Create("Battle", parent);
    root->SetActive(false);
    auto* templates = GameObject::Create("Templates", root);
    // This holder is inactive in its own right, so the tile template stays hidden after a copy of
    // the battle is activated. CreateGrid switches each tile copy on for the same reason.
    templates->SetActive(false);
    Tiled* tile = BuildTileTemplate(templates)->GetComponent<Tiled>();

    auto* gridObject = GameObject::Create("GridManager", root);
    auto* grid = gridObject->AddComponent<GridManager>();
    grid->width = arena.width;
    grid->height = arena.height;
    grid->sizeTile = arena.sizeTile;
    grid->tiled = tile->handle<Tiled>();

    // Tiles are created as children of their anchor, so the anchor's yaw turns the whole grid.
    GameObject* allyAnchor = mark("AllyAnchor", root, arena.allyAnchor.position, arena.allyAnchor.yaw);
    GameObject* enemyAnchor = mark("EnemyAnchor", root, arena.enemyAnchor.position, arena.enemyAnchor.yaw);
    GameObject* cameraPos = mark("CameraPos", root, arena.cameraPos);
    GameObject* cameraPos2 = mark("CameraPos2", root, arena.cameraPos2);
    // The ad boards stand on either side of the field, between the two grids
    // (our own placement).
    auto* ads = GameObject::Create("AdsMixGroup", root);
    const Vector3 middle = (arena.allyAnchor.position + arena.enemyAnchor.position) * 0.5f;
    // Measured from the centre line, while a grid reaches only half its width to each side. For
    // example, 5 tiles of edge 4 give 20 + 6 = 26 against a grid edge at 10, so the board stands
    // 16 outside it.
    const float side = float(arena.width * arena.sizeTile) + 6;
    for (int i = 0; i < kBattleAdAnchors; ++i) {
        // Even numbers go to the negative x side and odd ones to the positive. With more than two
        // anchors the positions would repeat: Ads2 would land on Ads0.
        const float x = (i % 2 == 0 ? -side : side);
        mark(("Ads" + std::to_string(i)).c_str(), ads, middle + Vector3{x, 3, 0});
    }
    // The ground under both grids and the space between them, with a margin
    // all round (our own size).
    GameObject* ground = mark("Ground", root, {middle.x, 0, middle.z});
    auto* fxObject = GameObject::Create("RespawnFX", root);
    auto* fx = fxObject->AddComponent<platform::ParticleSystem>();
    fx->main.loop = false;
    fx->main.duration = 1;
    fx->main.startLifetime = 1;
    fx->main.playOnAwake = false;

    auto* battle = root->AddComponent<BattleController>();
    battle->gridManager = grid->handle<GridManager>();
    battle->allyAnchor = allyAnchor->handle();
    battle->enemyAnchor = enemyAnchor->handle();
    battle->cameraPos = cameraPos->handle();
    battle->cameraPos2 = cameraPos2->handle();
    battle->adsMixGroup = ads->handle();
    battle->respawnFX = fx->handle<platform::ParticleSystem>();
    battle->ground = ground->handle();
    // The distance between the anchors plus the depth of one grid. Anchors 30 apart with 3 rows of
    // edge 4 give 42, and the added 40 makes a ground 82 deep.
    const float depth = std::abs(arena.enemyAnchor.position.z - arena.allyAnchor.position.z) +
                        float(arena.height * arena.sizeTile);
    battle->groundSize = {float(arena.width * arena.sizeTile) + 40, depth + 40};
    battle->levelData = &data.levelData;
    battle->allyContainer = &data.catalogues.allyContainer;
    battle->enemyContainer = &data.catalogues.enemyContainer;
    battle->specialContainer = &data.catalogues.specialContainer;
    buildOffers(*battle, root, data);
    return root;
}

}  // namespace Tovu
