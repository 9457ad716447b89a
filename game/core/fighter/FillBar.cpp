/*
 * Drives a health bar through an image's fill amount, either set directly or tweened up from
 * empty, and skips the image when its handle is empty.
 */
#include "game/core/fighter/FillBar.h"

#include "platform/world/Tween.h"

namespace Tovu {

void FillBar::InitializeBar(bool doAnimation) {
    shrinkTimer = 0;
    platform::ui::Image* image = fillbar.get();
    if (!doAnimation) {
        if (image) image->setFillAmount(1);
        return;
    }
    gameObject().SetActive(true);
    if (!image) return;
    image->setFillAmount(0);
    platform::Tweens::FillAmount(*image, 1, 1.0f);
}

void FillBar::UpdateFillBar(float normalizeAmount) {
    platform::ui::Image* image = fillbar.get();
    if (!image) return;
    image->setFillAmount(normalizeAmount);
    // A nearly empty bar stays visible: 0.03 is drawn as 0.1, while 0 stays 0.
    if (normalizeAmount > 0 && normalizeAmount <= 0.1f) image->setFillAmount(0.1f);
}

void FillBar::Deactive() { gameObject().SetActive(false); }

void FillBar::remapReferences(const platform::CloneMap& map) { fillbar = map.remap(fillbar); }

}  // namespace Tovu
