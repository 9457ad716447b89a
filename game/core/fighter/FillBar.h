#pragma once
// A side's health bar on the battle screen: an image drawn with a fill amount.
#include "platform/Scene.h"
#include "platform/ui/Graphic.h"

namespace Tovu {

class FillBar : public platform::Copyable<FillBar> {
public:
    platform::Handle<platform::ui::Image> fillbar;
    float shrinkTime = 0;
    float shrinkTimer = 0;

    // Full at once, or (animated) shown and filled from 0 to 1 over 1 s.
    void InitializeBar(bool doAnimation);
    // Fill = `normalizeAmount` (clamped by the image), and at least 0.1 while
    // it is above 0.
    void UpdateFillBar(float normalizeAmount);
    // Hides the bar.
    void Deactive();

    void remapReferences(const platform::CloneMap& map) override;
};

}  // namespace Tovu
