#pragma once
// The health bar over a fighter's head: a fill whose local x scale is the
// share of health left, turned each frame to the camera rig's rotation.
#include "platform/Scene.h"

namespace Tovu {

class CameraController;

class SpriteBar : public platform::Copyable<SpriteBar> {
public:
    platform::Handle<platform::GameObject> fillbar;  // the coloured fill

    // Shows the bar with the fill at `normalizeAmount` (0 at or below 0; no upper clamp).
    void UpdateBar(float normalizeAmount);
    // Hides the bar.
    void Deactive();

    void LateUpdate() override;
    void remapReferences(const platform::CloneMap& map) override;

private:
    platform::Handle<CameraController> rig_;  // found once, again when it is gone
};

}  // namespace Tovu
