/*
 * Answers questions about a UI object by walking from it up through its parents: which canvas
 * holds it, which order it is drawn in and what the canvas groups allow. The group queries share
 * the walk in groupsAll and differ in the test they pass.
 */
#include "platform/ui/Canvas.h"


namespace platform::ui {

namespace {
Canvas* canvasAbove(const GameObject& o) {
    for (auto* p = o.parent(); p; p = p->parent())
        if (auto* c = p->GetComponent<Canvas>()) return c;
    return nullptr;
}
}  // namespace

bool Canvas::isRootCanvas() const { return canvasAbove(gameObject()) == nullptr; }

Canvas* Canvas::rootCanvas() {
    Canvas* c = this;
    while (auto* up = canvasAbove(c->gameObject())) c = up;
    return c;
}

int Canvas::effectiveSortingOrder() const {
    const Canvas* c = this;
    // Stops at the nearest canvas that overrides sorting, or at the root. With a root at 5, a
    // child overriding with 20 and a plain grandchild, the grandchild gets 20.
    while (!c->overrideSorting) {
        auto* up = canvasAbove(c->gameObject());
        if (!up) break;
        c = up;
    }
    return c->sortingOrder;
}

Canvas* canvasOf(const GameObject& obj) {
    for (const GameObject* p = &obj; p; p = p->parent())
        if (auto* c = p->GetComponent<Canvas>())
            if (c->enabled()) return c;
    return nullptr;
}

namespace {
template <typename F>
bool groupsAll(const GameObject& obj, F&& ok) {
    for (const GameObject* p = &obj; p; p = p->parent()) {
        bool stop = false;
        for (auto& c : p->components()) {
            auto* g = dynamic_cast<CanvasGroup*>(c.get());
            if (!g || g->isDestroyed() || !g->enabled()) continue;
            if (!ok(*g)) return false;
            // The walk ends only after this object's other groups are asked, and this group's own
            // switches have already counted.
            if (g->ignoreParentGroups) stop = true;
        }
        if (stop) break;
    }
    return true;
}
}  // namespace

bool groupsAllowInteraction(const GameObject& obj) {
    return groupsAll(obj, [](const CanvasGroup& g) { return g.interactable; });
}

bool groupsAllowRaycasts(const GameObject& obj) {
    return groupsAll(obj, [](const CanvasGroup& g) { return g.blocksRaycasts; });
}

float groupAlpha(const GameObject& obj) {
    float a = 1;
    groupsAll(obj, [&](const CanvasGroup& g) {
        a *= g.alpha;
        return true;
    });
    return a;
}

}  // namespace platform::ui
