/*
 * On start, finds the box collider and the two rectangles it is measured from, keeps handles to
 * them and sets the collider's size once; later layout changes are not followed here.
 */
#include "ads/orchestration/AdsNativeObject.h"

#include <fmt/format.h>

#include "platform/Log.h"

namespace davazi::sdk {

using platform::Debug;
using platform::ui::RectTransform;

void AdsNativeObject::Start() {
    auto* collider = gameObject().GetComponent<platform::BoxCollider>();
    auto* rect = gameObject().GetComponent<RectTransform>();
    auto* parent = gameObject().parent();
    auto* parentRect = parent ? parent->GetComponent<RectTransform>() : nullptr;
    // Handles to the parts that were found are kept even when the check below gives up.
    boxCollider = collider ? collider->handle<platform::BoxCollider>() : nullptr;
    rectTransform = rect ? rect->handle<RectTransform>() : nullptr;
    parentRectTransform = parentRect ? parentRect->handle<RectTransform>() : nullptr;
    if (!collider || !rect || !parentRect) {
        Debug::LogWarning(fmt::format("AdsNativeObject '{}': no {}; the tap area is left as it is", name(),
                                      !collider ? "box collider" : !rect ? "rect transform" : "parent rect transform"));
        return;
    }
    // The rectangle's size inside its parent: the anchor box plus what sizeDelta adds.
    const platform::Vector2 parentSize = parentRect->size();
    // With x anchors 0.1 and 0.9, a parent 500 wide and a sizeDelta.x of -20, the width is 0.8 *
    // 500 - 20 = 380.
    collider->size = {(rect->anchorMax.x - rect->anchorMin.x) * parentSize.x + rect->sizeDelta.x,
                      (rect->anchorMax.y - rect->anchorMin.y) * parentSize.y + rect->sizeDelta.y, 1.0f};
}

}  // namespace davazi::sdk
