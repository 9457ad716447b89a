/*
 * Spins a gun pickup and, after a live, collected runner touches it, arms the crowd in LateUpdate
 * and hides the pickup. The contact callback only raises pending_, so several touches before that
 * LateUpdate lead to one weapon change.
 */
#include "game/runner/runner/GroundWeapon.h"

#include "game/runner/crowd/CrowdController.h"
#include "game/runner/runner/AllyRunner.h"
#include "game/runner/runner/WeaponItem.h"
#include "platform/Log.h"

namespace Tovu {

void GroundWeapon::Update() { transform().Rotate(platform::Vector3{0, 5, 0}, platform::Space::Self); }

void GroundWeapon::OnTriggerEnter(const platform::Collider& other) {
    const auto* runner = other.gameObject().GetComponent<AllyRunner>();
    if (runner && runner->collected && !runner->isDead) pending_ = true;
}

void GroundWeapon::LateUpdate() {
    if (!pending_) return;
    pending_ = false;
    auto* crowd = platform::Scene::FindObjectOfType<CrowdController>();
    // A crowd with members can still lack a centerChar, so its anchors are updated once before the
    // check below gives up.
    if (crowd && crowd->HasMembers() && !crowd->centerChar) crowd->UpdateCrowdAnchors();
    if (!crowd || !crowd->HasMembers() || !crowd->centerChar) {
        platform::Debug::Log("GroundWeapon: no crowd to arm");
        return;
    }
    crowd->ChangeWeapon(weaponItem.get());
    gameObject().SetActive(false);
}

void GroundWeapon::remapReferences(const platform::CloneMap& map) { weaponItem = map.remap(weaponItem); }

}  // namespace Tovu
