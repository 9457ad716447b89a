/*
 * Looks up a graphic's rectangle and canvas afresh on each call, and sets an image's fill and
 * size.
 */
#include "platform/ui/Graphic.h"

#include "platform/ui/Canvas.h"

namespace platform::ui {

RectTransform* Graphic::rectTransform() const { return gameObject().GetComponent<RectTransform>(); }

Canvas* Graphic::canvas() const { return canvasOf(gameObject()); }

void Image::setFillAmount(float v) {
    if (!(v > 0)) v = 0;  // NaN too
    if (v > 1) v = 1;
    fillAmount_ = v;
}

void Image::SetNativeSize() {
    if (!sprite) return;
    auto* rt = rectTransform();
    if (!rt) return;
    // With both anchors at one point, the size equals sizeDelta whatever the parent measures.
    rt->anchorMax = rt->anchorMin;
    rt->sizeDelta = {sprite->rect.width, sprite->rect.height};
}

}  // namespace platform::ui
