#include "game/core/fighter/SpriteBar.h"

#include "game/core/camera/CameraController.h"

namespace Tovu {

void SpriteBar::UpdateBar(float normalizeAmount) {
    gameObject().SetActive(true);
    platform::GameObject* fill = fillbar.get();
    if (!fill) return;
    // NaN counts as empty as well.
    const float x = normalizeAmount > 0 ? normalizeAmount : 0.0f;
    platform::Vector3 s = fill->transform().localScale();
    s.x = x;
    fill->transform().setLocalScale(s);
}

void SpriteBar::Deactive() { gameObject().SetActive(false); }

void SpriteBar::LateUpdate() {
    // Only an existing rig: a missing one is not worth a log line every frame.
    CameraController* rig = rig_.get();
    if (!rig) {
        rig = platform::Scene::FindObjectOfType<CameraController>();
        if (!rig) return;
        rig_ = rig->handle<CameraController>();
    }
    transform().setRotation(rig->transform().rotation());
}

void SpriteBar::remapReferences(const platform::CloneMap& map) { fillbar = map.remap(fillbar); }

}  // namespace Tovu
