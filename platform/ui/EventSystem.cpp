/*
 * Finds what lies under a point and turns pointer moves, presses and releases into calls on
 * components; it also finds objects by path, simulates clicks and builds UI objects. raycastAll
 * orders the graphics under the point, pointerHandlerOf climbs from the hit to the object that
 * takes events, and deliver calls that object's components. A press that meets no graphic goes to
 * a collider in the world instead. The shared state g carries the hovered and pressed objects from
 * one call to the next, so a release acts on what the preceding pointerDown recorded.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <exception>
#include <tuple>
#include <utility>

#include <fmt/format.h>

#include "platform/Camera.h"
#include "platform/Log.h"
#include "platform/ProcessState.h"
#include "platform/world/Physics.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {
namespace {

// These outlive a single call and the objects may be gone by the next, so they are handles, looked
// up again at each use. A press sets at most one of pressed and pressedWorld.
struct PointerState {
    Handle<GameObject> pressed;
    Handle<GameObject> pressedWorld;  // a collider's object that took the press
    Handle<GameObject> hovered;
    Vector2 position;
};
PointerState g;

// Raycast candidates: where a graphic's content is drawn and whether it is drawn
// at all (every canvas above enabled, the root in a screen-space mode).
struct Placement {
    Canvas* sorting = nullptr;
    int layer = 0;  // 1 overlay, 0 camera
    float cameraDepth = 0;
};

// Climbs all the way up, so a disabled canvas at any height rejects the object. The sorting canvas
// is the nearest one that overrides sorting, else the root. `out` is written only when the result
// is true.
bool placementOf(const GameObject& o, Placement& out) {
    Canvas* sorting = nullptr;
    Canvas* root = nullptr;
    for (const GameObject* p = &o; p; p = p->parent()) {
        auto* c = p->GetComponent<Canvas>();
        if (!c) continue;
        if (!c->enabled()) return false;
        if (!sorting && c->overrideSorting) sorting = c;
        root = c;
    }
    if (!root || root->renderMode == RenderMode::WorldSpace) return false;
    out.sorting = sorting ? sorting : root;
    out.layer = 1;
    out.cameraDepth = 0;
    // A camera canvas without an active, enabled camera keeps layer 1 and competes as an overlay.
    if (root->renderMode == RenderMode::ScreenSpaceCamera)
        if (auto* cam = root->worldCamera.get(); cam && cam->isActiveAndEnabled()) {
            out.layer = 0;
            out.cameraDepth = cam->depth;
        }
    return true;
}

bool isHandler(const Component& c) {
    return !c.isDestroyed() && c.isActiveAndEnabled() && dynamic_cast<const PointerHandler*>(&c) != nullptr;
}

// Runs `f` on each component of `obj` that `takes`; an exception leaving one
// is logged and the others still run.
template <typename Takes, typename F>
void deliverTo(GameObject* obj, Takes&& takes, F&& f) {
    if (!obj || obj->isDestroyed()) return;
    const auto comps = obj->components();  // a handler may add or remove components
    for (auto& c : comps) {
        // Asked just before each call, so a component that an earlier handler disabled or
        // destroyed is passed over.
        if (!takes(*c)) continue;
        try {
            f(*c);
        } catch (const std::exception& e) {
            Debug::LogException(e);
        } catch (...) {
            Debug::LogException(std::string_view("unknown exception"));
        }
    }
}

template <typename F>
void deliver(GameObject* handler, F&& f) {
    deliverTo(handler, isHandler, std::forward<F>(f));
}

// Below every UI target: the object of the nearest collider that the main
// camera's ray through the point meets (on a layer the camera sees), or nullptr.
GameObject* worldObjectAt(Vector2 p) {
    Camera* cam = Camera::main();
    if (!cam) return nullptr;
    RaycastHit hit;
    if (!Physics::Raycast(cam->ScreenPointToRay({p.x, p.y, 0}), hit, cam->farClipPlane,
                          cam->cullingMask & LayerMask::kDefaultRaycastLayers))
        return nullptr;
    return &hit.collider->gameObject();
}

// Every active, enabled component of a collider's object takes its pointer events.
template <typename F>
void deliverWorld(GameObject* obj, F&& f) {
    // Unlike isHandler, this test asks for no PointerHandler, but the component must have awoken.
    deliverTo(
        obj, [](Component& c) { return !c.isDestroyed() && c.state().awoken && c.isActiveAndEnabled(); },
        std::forward<F>(f));
}

PointerEventData eventAt(Vector2 p) {
    PointerEventData e;
    e.position = p;
    return e;
}

}  // namespace

std::vector<RaycastResult> raycastAll(Vector2 point) {
    struct Candidate {
        RaycastResult r;
        int layer;
        float depth;
        std::size_t index;
    };
    std::vector<Candidate> found;
    const auto objects = Scene::objects();
    for (std::size_t i = 0; i < objects.size(); ++i) {
        GameObject* o = objects[i];
        if (!o->activeInHierarchy()) continue;
        // The first usable graphic stands for the object, so an object appears at most once in the
        // results.
        Graphic* graphic = nullptr;
        for (auto& c : o->components())
            if (auto* gr = dynamic_cast<Graphic*>(c.get()); gr && !gr->isDestroyed() && gr->enabled() && gr->raycastTarget) {
                graphic = gr;
                break;
            }
        if (!graphic) continue;
        Placement pl;
        if (!placementOf(*o, pl)) continue;
        if (!groupsAllowRaycasts(*o)) continue;
        if (!contains(canvasRect(*o), point)) continue;
        const int order = pl.sorting->effectiveSortingOrder();
        found.push_back({{o, graphic, pl.sorting, order}, pl.layer, pl.cameraDepth, i});
    }
    // Comparing with "greater than" puts the topmost first: overlays before camera canvases, then
    // higher camera depth, higher order and later place in the scene. Two overlay graphics with
    // orders 0 and 5 come out 5 first, whatever their index.
    std::stable_sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
        return std::tie(a.layer, a.depth, a.r.sortingOrder, a.index) > std::tie(b.layer, b.depth, b.r.sortingOrder, b.index);
    });
    std::vector<RaycastResult> out;
    out.reserve(found.size());
    for (auto& c : found) out.push_back(c.r);
    return out;
}

RaycastResult raycast(Vector2 point) {
    auto all = raycastAll(point);
    return all.empty() ? RaycastResult{} : all.front();
}

// A hit on a button's label climbs to the button when the label has no handler. Disabled handlers
// do not stop the climb, so a parent's handler can take the events.
GameObject* pointerHandlerOf(GameObject* hit) {
    for (GameObject* p = hit; p; p = p->parent()) {
        if (p->isDestroyed()) return nullptr;
        for (auto& c : p->components())
            if (isHandler(*c)) return p;
    }
    return nullptr;
}

void EventSystem::pointerMove(Vector2 point) {
    g.position = point;
    GameObject* now = pointerHandlerOf(raycast(point).gameObject);
    GameObject* before = g.hovered.get();
    // Handlers are compared, not the graphics hit, so moving between two parts of one button sends
    // neither exit nor enter.
    if (now == before) return;
    // Recorded before the calls below, so a handler that reads hoveredObject() already sees the
    // new object.
    g.hovered = now ? now->handle() : Handle<GameObject>();
    const auto e = eventAt(point);
    // The reference cast cannot throw, because deliver passes on only components that isHandler
    // accepted.
    deliver(before, [&](Component& c) { dynamic_cast<PointerHandler&>(c).OnPointerExit(e); });
    deliver(now, [&](Component& c) { dynamic_cast<PointerHandler&>(c).OnPointerEnter(e); });
}

void EventSystem::pointerDown(Vector2 point) {
    // Moving first gives the target its enter event before the press. The raycast is then
    // repeated, since enter and exit handlers may have changed the scene.
    pointerMove(point);
    GameObject* hit = raycast(point).gameObject;
    GameObject* target = pointerHandlerOf(hit);
    g.pressed = target ? target->handle() : Handle<GameObject>();
    g.pressedWorld.reset();
    const auto e = eventAt(point);
    // Tests the hit, not the target: a graphic with no handler still keeps the press from reaching
    // the world behind it.
    if (!hit) {
        GameObject* world = worldObjectAt(point);
        g.pressedWorld = world ? world->handle() : Handle<GameObject>();
        deliverWorld(world, [&](Component& c) { c.OnPointerDown(e); });
        return;
    }
    deliver(target, [&](Component& c) { c.OnPointerDown(e); });
}

void EventSystem::pointerUp(Vector2 point) {
    pointerMove(point);
    if (GameObject* world = g.pressedWorld.get()) {
        g.pressedWorld.reset();
        const auto e = eventAt(point);
        deliverWorld(world, [&](Component& c) { c.OnPointerUp(e); });
        // A world click needs the release to meet no graphic and the same object to be the nearest
        // collider still. This is checked after OnPointerUp, so changes made there count.
        if (!raycast(point).gameObject && worldObjectAt(point) == world)
            deliverWorld(world, [&](Component& c) { c.OnPointerClick(e); });
        return;
    }
    GameObject* pressed = g.pressed.get();
    g.pressed.reset();
    if (!pressed) return;
    const auto e = eventAt(point);
    deliver(pressed, [&](Component& c) { c.OnPointerUp(e); });
    // Pressing a button's label and releasing on its edge is still a click, because both lead to
    // the same handler. Sliding off to another handler gives OnPointerUp without a click.
    if (pointerHandlerOf(raycast(point).gameObject) == pressed)
        deliver(pressed, [&](Component& c) { c.OnPointerClick(e); });
}

EventSystem* EventSystem::current() {
    for (auto* es : Scene::FindObjectsOfType<EventSystem>())
        if (es->enabled()) return es;
    return nullptr;
}

GameObject* EventSystem::pressedObject() { return g.pressed.get(); }
GameObject* EventSystem::hoveredObject() { return g.hovered.get(); }
// Uses the position of the last move, press or release. A graphic counts even when nothing on it
// handles events.
bool EventSystem::IsPointerOverGameObject() { return raycast(g.position).gameObject != nullptr; }

// --- Finding and pressing ---

GameObject* findObject(GameObject* root, std::string_view path) {
    std::vector<std::string> names;
    // Empty parts are dropped, so "/Menu//Play/" gives "Menu" and "Play". After the last part
    // start is one past the path's length, which ends the loop.
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (end > start) names.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    if (names.empty()) return nullptr;
    GameObject* cur = root;
    std::size_t i = 0;
    // Without a root, the first name picks the starting object from the whole scene list. That
    // choice is final: if the rest of the path fails under it, later objects of the same name are
    // not tried.
    if (!cur) {
        for (auto* o : Scene::objects())
            if (o->name() == names[0]) {
                cur = o;
                break;
            }
        if (!cur) return nullptr;
        i = 1;
    }
    for (; i < names.size() && cur; ++i) cur = cur->findChild(names[i]);
    return cur;
}

const char* toString(ClickResult r) {
    switch (r) {
        case ClickResult::Clicked: return "clicked";
        case ClickResult::Missing: return "missing";
        case ClickResult::Inactive: return "inactive";
        case ClickResult::NotInteractable: return "not interactable";
        case ClickResult::Unreachable: return "unreachable";
    }
    return "?";
}

ClickCheck checkClick(GameObject* target) {
    ClickCheck out;
    if (!target || target->isDestroyed()) return out;
    out.point = center(canvasRect(*target));
    if (!target->activeInHierarchy()) {
        out.result = ClickResult::Inactive;
        return out;
    }
    // Caught here because pointerHandlerOf skips a disabled control and might settle on a parent's
    // handler instead.
    if (auto* s = target->GetComponent<Selectable>(); s && !s->enabled()) {
        out.result = ClickResult::Inactive;
        return out;
    }
    GameObject* want = pointerHandlerOf(target);
    // The raycast at the target's centre has to lead to the same handler as the target itself. A
    // label inside a button passes; a popup covering that point with its own handler, or with
    // none, makes it unreachable.
    if (!want || pointerHandlerOf(raycast(out.point).gameObject) != want) {
        out.result = ClickResult::Unreachable;
        return out;
    }
    auto* s = want->GetComponent<Selectable>();
    // Comes last, so "not interactable" means that the pointer does reach the control. A handler
    // without a Selectable counts as clickable.
    out.result = (s && !s->IsInteractable()) ? ClickResult::NotInteractable : ClickResult::Clicked;
    return out;
}

ClickResult click(GameObject* target) {
    const ClickCheck c = checkClick(target);
    if (c.result != ClickResult::Clicked)
        Debug::LogWarning(fmt::format("ui: click on '{}' {}", target ? target->name() : std::string("(none)"),
                                      toString(c.result)));
    // A control that refuses interaction still gets the press and release, as from a real pointer;
    // Button::OnPointerClick then does nothing. The returned result is the one found before the
    // events ran.
    if (c.result == ClickResult::Clicked || c.result == ClickResult::NotInteractable) {
        EventSystem::pointerDown(c.point);
        EventSystem::pointerUp(c.point);
    }
    return c.result;
}

ClickResult click(Button* button) {
    // The cast selects the GameObject overload, which logs the warning for a missing target; a
    // bare nullptr would fit both overloads.
    if (!button || button->isDestroyed()) return click(static_cast<GameObject*>(nullptr));
    return click(&button->gameObject());
}

// --- Building ---

GameObject* createObject(const std::string& name, GameObject* parent) {
    auto* o = GameObject::Create(name, parent);
    o->AddComponent<RectTransform>();
    return o;
}

Canvas* createCanvas(const std::string& name, int sortingOrder, GameObject* parent) {
    auto* o = createObject(name, parent);
    o->GetComponent<RectTransform>()->stretch();
    auto* c = o->AddComponent<Canvas>();
    c->sortingOrder = sortingOrder;
    // Under another canvas, sortingOrder takes effect only with this switch on; otherwise
    // effectiveSortingOrder would go on to the canvas above. A canvas created without a parent is
    // a root and uses its own order anyway.
    c->overrideSorting = parent != nullptr;
    return c;
}

}  // namespace platform::ui

// A fresh process has no pointer press in flight.
TANDREL_PROCESS_RESET(resetUiPointer) { platform::ui::g = {}; }
