/*
 * Assembles the mini game's objects in code and links them through handles. The authored data
 * supplies the board size, levels, object catalogue and hero speed; the cell and the catalogue
 * entries become templates that Grid::CreateGrid and FindTreasureLevel::LoadLevel clone later. No
 * cells are made here, and the level's own grid and manager handles stay empty until its
 * Initialize runs.
 */
#include "game/runner/treasure/TreasurePrefab.h"

#include <memory>

#include "game/runner/treasure/FindTreasureAdventure.h"
#include "platform/BoxCollider.h"
#include "platform/Camera.h"
#include "platform/Scene.h"
#include "platform/world/Animator.h"
#include "platform/world/AnimatorControllerData.h"
#include "platform/world/TextMesh.h"

namespace FindTreasure {

using platform::GameObject;

namespace {

// A single looping Idle state without transitions. The parameter's name must match the one
// PlayerObj passes to SetFloat.
std::shared_ptr<const platform::AnimatorControllerData> heroController() {
    auto c = std::make_shared<platform::AnimatorControllerData>();
    c->name = "TreasureHero";
    c->parameters.push_back({"MoveAmount", platform::AnimatorParameterType::Float});
    platform::AnimatorLayerData base;
    base.name = "Base Layer";
    base.defaultState = "Idle";
    platform::AnimatorStateData idle;
    idle.name = "Idle";
    idle.clip.name = "Idle";
    idle.clip.loop = true;
    base.states.push_back(idle);
    c->layers.push_back(base);
    return c;
}

template <typename Kind>
ObjOnMap* addKind(GameObject* o) {
    return o->AddComponent<Kind>();
}

// A kind that shows its bonus gets a text above it.
template <typename Kind>
ObjOnMap* addKindWithText(GameObject* o) {
    auto* kind = o->AddComponent<Kind>();
    GameObject* label = GameObject::Create("Text", o);
    label->transform().setLocalPosition(platform::Vector3{0, 1, 0});
    // The kind's Initialize writes the bonus through this handle. Each clone needs its own label,
    // which is why the kind remaps txt in remapReferences.
    kind->txt = label->AddComponent<platform::TextMesh>()->template handle<platform::TextMesh>();
    return kind;
}

ObjOnMap* addObject(const ObjTemplate& t, GameObject* holder) {
    GameObject* o = GameObject::Create(t.name, holder);
    ObjOnMap* kind = nullptr;
    // A new ObjKind needs a case here: without one `kind` stays null and is dereferenced right
    // after the switch.
    switch (t.kind) {
        case ObjKind::StartPoint: kind = addKind<StartPoint>(o); break;
        case ObjKind::WallObject: kind = addKind<WallObject>(o); break;
        case ObjKind::EndPoint: kind = addKind<EndPoint>(o); break;
        case ObjKind::HealthItem: kind = addKindWithText<HealthItem>(o); break;
        case ObjKind::Mob: kind = addKindWithText<Mob>(o); break;
    }
    // Neither value is set again when a level places a clone: GetObj finds the template by typeID,
    // and SetObj copies the clone's walkable flag to its cell.
    kind->typeID = t.typeID;
    kind->walkable = t.walkable;
    return kind;
}

}  // namespace

FindTreasureAdventure* BuildTreasureHunt(const TreasureData& data, GameObject* parent) {
    GameObject* root = GameObject::Create("FindTreasure", parent);
    GameObject* managerObject = GameObject::Create("FindTreasureAdventure", root);
    GameObject* levelObject = GameObject::Create("Level", root);
    GameObject* board = GameObject::Create("Board", levelObject);
    GameObject* heroObject = GameObject::Create("Player", root);
    GameObject* cameraObject = GameObject::Create("TreasureCamera", root);
    GameObject* templates = GameObject::Create("Templates", root);
    // Only the holder is switched off, not the templates themselves. Their clones go elsewhere,
    // cells under Board and objects under their cell.
    templates->SetActive(false);

    GameObject* block = GameObject::Create("Block", templates);
    block->AddComponent<Node>();
    // One unit wide and deep because Node::Initialize scales the cell by (size, 1, size): at size
    // 2 the slab covers 2 x 2 and stays 0.2 high.
    block->AddComponent<platform::BoxCollider>()->size = platform::Vector3{1, 0.2f, 1};

    auto* grid = levelObject->AddComponent<Grid>();
    grid->gridSizeX = data.gridSizeX;
    grid->gridSizeY = data.gridSizeY;
    grid->size = data.size;
    grid->block = block->handle();
    grid->holder = board->handle();

    auto* level = levelObject->AddComponent<FindTreasureLevel>();
    level->levelContainer = data.levels;
    // Catalogue order is kept, which decides the template when two entries share a typeID. The
    // entry with kEndPointTypeId has to be among them for levels to get their end point.
    for (const ObjTemplate& t : data.objectContainer.objOnMap)
        level->objectContainer.objOnMap.push_back(addObject(t, templates)->handle<ObjOnMap>());

    auto* hero = heroObject->AddComponent<PlayerObj>();
    hero->speed = data.playerSpeed;
    hero->animator = heroObject->AddComponent<platform::Animator>(heroController())->handle<platform::Animator>();

    cameraObject->transform().setPosition(platform::Vector3{0, 12, 0});
    cameraObject->transform().setRotation(platform::Quaternion::Euler(90, 0, 0));
    auto* camera = cameraObject->AddComponent<platform::Camera>();

    auto* manager = managerObject->AddComponent<FindTreasureAdventure>();
    manager->levelController = level->handle<FindTreasureLevel>();
    manager->playerObj = hero->handle<PlayerObj>();
    manager->mainCamera = camera->handle<platform::Camera>();
    return manager;
}

}  // namespace FindTreasure
