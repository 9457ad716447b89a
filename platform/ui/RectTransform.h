#pragma once
// Rectangles of UI objects.
//
// Every rectangle is laid out inside its parent's: the anchors pick a box of the
// parent (fractions, anchorMin to anchorMax), sizeDelta is what the rectangle
// adds to that box's size, and anchoredPosition places the pivot relative to the
// anchor point (the pivot's spot inside the anchor box). The object's local
// scale (Transform::localScale) scales the rectangle about its pivot, and its
// children with it. Transform::localPosition is not part of UI layout.
//
// A root canvas in a screen-space mode covers the screen (or, in camera mode,
// its camera's viewport); its own fields are ignored. An object without a
// RectTransform fills its parent. Canvas space is screen pixels from the
// lower-left corner.
#include "platform/Math.h"
#include "platform/Scene.h"

namespace platform::ui {

class RectTransform : public Component {
public:
    std::shared_ptr<Component> clone() const override { return std::make_shared<RectTransform>(*this); }
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100, 100};
    Vector2 anchoredPosition;

    // Anchors (0, 0)-(1, 1), no size difference, no offset: covers the parent.
    void stretch();
    // Point anchors at `anchor` with the given size (and the pivot there too).
    void place(Vector2 anchor, Vector2 size, Vector2 position = {});

    // The size in the rectangle's own units (before scale).
    Vector2 size() const;
    // The local rectangle, relative to the pivot: (-pivot * size, size).
    Rect rect() const;
    // The rectangle in canvas space, scales applied.
    Rect canvasRect() const;
};

// The rectangle of any object in canvas space (see above).
Rect canvasRect(const GameObject& obj);
// The object's size in its own units (before scale).
Vector2 localSize(const GameObject& obj);
bool contains(const Rect& r, Vector2 p);
Vector2 center(const Rect& r);

}  // namespace platform::ui
