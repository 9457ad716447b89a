/*
 * Resolves anchors, pivot, offsets and scale into rectangles in canvas space, where y grows
 * upward. frameOf() climbs the parents until it meets a screen-space root canvas or an object with
 * no parent, then builds each frame from its parent's on the way back. Nothing is cached, so a
 * changed field shows in the next query, and each query costs a walk up the hierarchy.
 */
#include "platform/ui/RectTransform.h"

#include <cmath>

#include "platform/Device.h"
#include "platform/ui/Canvas.h"

namespace platform::ui {
namespace {

// Where an object's local rectangle lies in canvas space: its lower-left corner,
// its unscaled size, and the scale that applies to its content.
struct Frame {
    Vector2 origin;
    Vector2 size;
    Vector2 scale{1, 1};
};

struct Layout {
    Vector2 anchorMin{0, 0}, anchorMax{1, 1}, pivot{0.5f, 0.5f}, sizeDelta, anchoredPosition;
};

// An object without a RectTransform gets the defaults, whose anchors span its whole parent.
Layout layoutOf(const GameObject& o) {
    if (auto* rt = o.GetComponent<RectTransform>())
        return {rt->anchorMin, rt->anchorMax, rt->pivot, rt->sizeDelta, rt->anchoredPosition};
    return {};
}

// The rectangle a screen-space root canvas covers: the screen, or in camera mode
// its camera's viewport.
bool screenRootFrame(const GameObject& o, Frame& f) {
    auto* c = o.GetComponent<Canvas>();
    if (!c) return false;
    for (auto* p = o.parent(); p; p = p->parent())
        if (p->GetComponent<Canvas>()) return false;
    if (c->renderMode == RenderMode::WorldSpace) return false;
    Rect r{0, 0, float(Screen::width()), float(Screen::height())};
    if (c->renderMode == RenderMode::ScreenSpaceCamera)
        if (auto* cam = c->worldCamera.get()) r = cam->pixelRect();
    // The canvas's own RectTransform and local scale are ignored here.
    f = {{r.x, r.y}, {r.width, r.height}, {1, 1}};
    return true;
}

Frame frameOf(const GameObject& o) {
    Frame f;
    if (screenRootFrame(o, f)) return f;
    const Layout l = layoutOf(o);
    const Vector3 ls = o.transform().localScale();
    if (!o.parent()) {
        // Not under anything: the anchors have no box, the rectangle is its own.
        f.size = l.sizeDelta;
        f.scale = {ls.x, ls.y};
        f.origin = {l.anchoredPosition.x - l.pivot.x * f.size.x * f.scale.x,
                    l.anchoredPosition.y - l.pivot.y * f.size.y * f.scale.y};
        return f;
    }
    const Frame p = frameOf(*o.parent());
    const Vector2 amin{l.anchorMin.x * p.size.x, l.anchorMin.y * p.size.y};
    const Vector2 amax{l.anchorMax.x * p.size.x, l.anchorMax.y * p.size.y};
    // sizeDelta adds to the anchor box: in a parent 400 wide, anchors 0 to 1 with sizeDelta -20
    // give 380. With pivot 0.5 and no offset, the left edge is then 200 - 190 = 10.
    f.size = {amax.x - amin.x + l.sizeDelta.x, amax.y - amin.y + l.sizeDelta.y};
    const Vector2 pivotLocal{amin.x + (amax.x - amin.x) * l.pivot.x + l.anchoredPosition.x,
                             amin.y + (amax.y - amin.y) * l.pivot.y + l.anchoredPosition.y};
    const Vector2 pivotCanvas{p.origin.x + pivotLocal.x * p.scale.x, p.origin.y + pivotLocal.y * p.scale.y};
    f.scale = {p.scale.x * ls.x, p.scale.y * ls.y};
    // Scaling works about the pivot, so the pivot stays put and the corner moves.
    f.origin = {pivotCanvas.x - l.pivot.x * f.size.x * f.scale.x, pivotCanvas.y - l.pivot.y * f.size.y * f.scale.y};
    return f;
}

}  // namespace

void RectTransform::stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    anchoredPosition = {0, 0};
}

void RectTransform::place(Vector2 anchor, Vector2 size, Vector2 position) {
    // Pivot and anchor coincide, so anchor (1, 1) with position (-10, -10) puts the top-right
    // corner 10 inside the parent's.
    anchorMin = anchorMax = pivot = anchor;
    sizeDelta = size;
    anchoredPosition = position;
}

Vector2 RectTransform::size() const { return localSize(gameObject()); }

Rect RectTransform::rect() const {
    const Vector2 s = size();
    // Relative to the pivot and unscaled, unlike canvasRect().
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

Rect RectTransform::canvasRect() const { return ui::canvasRect(gameObject()); }

Rect canvasRect(const GameObject& obj) {
    const Frame f = frameOf(obj);
    Rect r{f.origin.x, f.origin.y, f.size.x * f.scale.x, f.size.y * f.scale.y};
    // A negative scale gives a negative width; x 100 with width -50 becomes x 50 with width 50, as
    // contains() needs.
    if (r.width < 0) r.x += r.width, r.width = -r.width;
    if (r.height < 0) r.y += r.height, r.height = -r.height;
    return r;
}

Vector2 localSize(const GameObject& obj) { return frameOf(obj).size; }

bool contains(const Rect& r, Vector2 p) {
    // Edges are inclusive, so a point on a shared edge lies in both rectangles.
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

Vector2 center(const Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

}  // namespace platform::ui
