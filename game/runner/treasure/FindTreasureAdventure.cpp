/*
 * Starts the treasure game and turns mouse clicks into moves of the hero. Start hands this object
 * to the level controller and the hero before it loads the stored level; Update then casts a ray
 * from the camera on a click, takes the node it hits and sends the hero along the path from the
 * node it stands on. The level number lives in PlayerPrefs and reads as 1 until one is stored.
 */
#include "game/runner/treasure/FindTreasureAdventure.h"

#include "game/runner/treasure/ObjOnMap.h"
#include "platform/Input.h"
#include "platform/PlayerPrefs.h"
#include "platform/world/Physics.h"

namespace FindTreasure {

int FindTreasureAdventure::level() { return platform::PlayerPrefs::GetInt("find_treasure_level", 1); }
void FindTreasureAdventure::level(int value) { platform::PlayerPrefs::SetInt("find_treasure_level", value); }

void FindTreasureAdventure::Start() {
    Initialize();
    if (FindTreasureLevel* lc = levelController.get()) lc->LoadLevel(level());
}

void FindTreasureAdventure::Update() { HandleRayCam(); }

void FindTreasureAdventure::Initialize() {
    if (FindTreasureLevel* lc = levelController.get()) lc->Initialize(this);
    if (PlayerObj* hero = playerObj.get()) hero->Initialize(this);
}

void FindTreasureAdventure::CreateLevel() {
    if (FindTreasureLevel* lc = levelController.get()) lc->LoadLevel(level());
}

void FindTreasureAdventure::HandleRayCam() {
    PlayerObj* hero = playerObj.get();
    FindTreasureLevel* lc = levelController.get();
    platform::Camera* cam = mainCamera.get();
    if (!hero || !lc || !cam) return;
    // A click made while the hero is interacting is dropped, not kept for later.
    if (hero->isInteracting || !platform::Input::GetMouseButtonDown(0)) return;
    platform::RaycastHit hit;
    if (!platform::Physics::Raycast(cam->ScreenPointToRay(platform::Input::mousePosition()), hit)) return;
    Node* node = hit.collider ? hit.collider->gameObject().GetComponent<Node>() : nullptr;
    if (!node) return;
    // A node holding a Mob is opened before the search, so FindPath already sees it as walkable.
    if (ObjOnMap* o = node->obj.get(); o && dynamic_cast<Mob*>(o)) node->walkable = true;
    const auto path = lc->FindPath(hero->currentNodeStand.get(), node);
    // The pointer refers to the local path and is valid only until this function returns; null
    // tells the hero that no path was found.
    hero->MoveToPath(path ? &*path : nullptr);
}

void FindTreasureAdventure::remapReferences(const platform::CloneMap& map) {
    levelController = map.remap(levelController);
    playerObj = map.remap(playerObj);
    mainCamera = map.remap(mainCamera);
}

}  // namespace FindTreasure
