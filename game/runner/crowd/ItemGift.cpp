/*
 * Hides the key if it is already taken; otherwise a runner's touch, handled in LateUpdate, plays a
 * sound, records the key and hides it.
 */
#include "game/runner/crowd/ItemGift.h"

#include "game/core/audio/AudioManager.h"
#include "game/runner/crowd/CourseLinks.h"
#include "game/runner/runner/AllyRunner.h"

namespace Tovu {

void ItemGift::Start() { gameObject().SetActive(links::keyTaken() != 1); }

void ItemGift::OnTriggerEnter(const platform::Collider& other) {
    // Any AllyRunner counts, whether collected or not.
    if (!isTrigged && other.gameObject().GetComponent<AllyRunner>()) pending_ = true;
}

void ItemGift::LateUpdate() {
    if (!pending_ || isTrigged) return;
    pending_ = false;
    isTrigged = true;
    if (auto* am = platform::Scene::FindObjectOfType<AudioManager>()) am->PlayOneShot("chess_level_up", 1, 0);
    links::setKeyTaken();
    gameObject().SetActive(false);
}

}  // namespace Tovu
