/*
 * Assembles the crowd in code: a root with controller and movement, and under it the member
 * holder, the count label and a switched-off set of weapon templates. Pieces are linked by
 * handles, stored in CrowdController or in the component that needs them. The first runner is
 * looked up last, so a failed lookup leaves the rest of the crowd complete.
 */
#include "game/runner/crowd/CrowdPrefab.h"

#include "game/core/fighter/Controller.h"
#include "game/core/fighter/FighterPrefabs.h"
#include "game/runner/crowd/CrowdController.h"
#include "game/runner/crowd/CrowdMovement.h"
#include "game/runner/runner/Projectile.h"
#include "game/runner/runner/WeaponItem.h"
#include "platform/Camera.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/ui/Graphic.h"
#include "platform/world/Collider.h"
#include "platform/world/Pool.h"
#include "platform/world/Rigidbody.h"

namespace Tovu {

using platform::GameObject;

GameObject* BuildCrowd(const FighterPrefabs& library, const std::string& mainCharId, GameObject* parent) {
    // The pool is made just when the lookup finds none, and ahead of the crowd, so it precedes the
    // crowd under the parent.
    if (!platform::PoolManager::Get("Projectile"))
        GameObject::Create("Projectile", parent)->AddComponent<platform::Pool>();

    GameObject* root = GameObject::Create("Crowd", parent);
    auto* crowd = root->AddComponent<CrowdController>();
    root->AddComponent<CrowdMovement>();
    GameObject* holder = GameObject::Create("Holder", root);
    crowd->holder = holder->handle();

    GameObject* labelObj = GameObject::Create("CountLabel", root);
    auto* label = labelObj->AddComponent<CrowdDisplayAmount>();
    label->txtDisplay = labelObj->AddComponent<platform::ui::Text>()->handle<platform::ui::Text>();
    if (platform::Camera* cam = platform::Camera::main()) label->targetCamera = cam->gameObject().handle();
    labelObj->SetActive(false);
    crowd->displayAmount = label->handle<CrowdDisplayAmount>();

    GameObject* guns = GameObject::Create("Guns", root);
    // Switched off before the arrow and the gun are created, so both are built beneath an inactive
    // parent.
    guns->SetActive(false);
    GameObject* arrowObj = GameObject::Create("Arrow", guns);
    auto* arrow = arrowObj->AddComponent<Arrow>();
    arrow->speed = 60;
    // A trigger reports overlaps without pushing, and the kinematic body is moved by code, not by
    // forces.
    auto* hit = arrowObj->AddComponent<platform::SphereCollider>();
    hit->isTrigger = true;
    hit->radius = 0.3f;
    arrowObj->AddComponent<platform::Rigidbody>()->isKinematic = true;
    arrow->display = GameObject::Create("Display", arrowObj)->handle();
    arrow->impact = GameObject::Create("Impact", arrowObj)->handle();
    auto* gun = GameObject::Create("AK47", guns)->AddComponent<AK47>();
    gun->weaponName = "AK47";
    gun->projectile = arrow->handle<Projectile>();
    crowd->defaultWeapon = gun->handle<WeaponItem>();

    GameObject* first = library.Fighter(mainCharId);
    // A missing template and one without a Controller end the same way: mainChar stays unset and
    // the error is logged.
    auto* body = first ? first->GetComponent<Controller>() : nullptr;
    if (body)
        crowd->mainChar = body->handle<Controller>();
    else
        platform::Debug::LogError("BuildCrowd: no fighter template \"" + mainCharId + "\" for the first runner");
    return root;
}

}  // namespace Tovu
