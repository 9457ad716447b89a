#pragma once
// Pointer raycasts over UI, the pointer's event dispatch, and finding and
// pressing widgets by name (tests and the app's scripted player).
//
// A raycast at a screen point collects every raycast target (Graphic.h) under a
// screen-space canvas whose rectangle holds the point and that no canvas group
// lets the pointer through. The top-most comes first: overlay canvases above
// camera canvases (those by their camera's depth), then the higher sorting order,
// then the later object in the scene. The pointer's events go to the handler of
// the top-most hit (Button.h), so a popup's full-screen image on a higher canvas
// takes every press meant for the screen below it.
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"
#include "platform/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace platform::ui {

struct RaycastResult {
    GameObject* gameObject = nullptr;  // the graphic's object
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;  // the canvas whose order applies
    int sortingOrder = 0;
};

// Every hit at `screenPoint`, top-most first.
std::vector<RaycastResult> raycastAll(Vector2 screenPoint);
// The top-most hit, or a result with no object.
RaycastResult raycast(Vector2 screenPoint);
// The object that takes pointer events for `hit`: it or its nearest ancestor
// with an active, enabled PointerHandler; nullptr when there is none.
GameObject* pointerHandlerOf(GameObject* hit);

// The scene's input event system. As a component it marks that the scene takes
// pointer input (current() finds it); the pointer's dispatch itself is static
// and works whether or not one is in the scene.
//
// The pointer's events, as the host's input reports them: each is dispatched at
// once. Down goes to the handler under the point; up to the handler that took
// the down; click too when the handler under the release point is that same
// one. Moves send exit and enter as the handler under the pointer changes. An
// exception from a handler is logged and the dispatch goes on.
//
// Where no UI target lies under the point, a press goes to the 3-D world: the
// main camera's ray through the point picks the nearest collider (Physics.h)
// on a layer the camera sees, and every active, enabled component of that
// collider's object gets down, then up, and click when the release ray meets
// the same object.
class EventSystem : public Component {
public:
    // The first event system of the scene that is active and enabled, or nullptr.
    static EventSystem* current();

    static void pointerMove(Vector2 screenPoint);
    static void pointerDown(Vector2 screenPoint);
    static void pointerUp(Vector2 screenPoint);
    // The handler that took the current press, or nullptr.
    static GameObject* pressedObject();
    static GameObject* hoveredObject();
    // Whether the pointer is over any UI raycast target now.
    static bool IsPointerOverGameObject();
};

// --- Finding and pressing widgets ---

// The object at `path` under `root` (root itself excluded): each "/"-separated
// name is searched depth-first (inactive objects included) below the previous.
// With no root, the first name matches any object of the scene. nullptr when
// any name is missing.
GameObject* findObject(GameObject* root, std::string_view path);
template <typename T>
T* find(GameObject* root, std::string_view path) {
    auto* o = findObject(root, path);
    return o ? o->GetComponent<T>() : nullptr;
}

enum class ClickResult {
    Clicked = 0,          // the press reached the object (a button ran its listeners)
    Missing = 1,          // no object, or destroyed
    Inactive = 2,         // not active in the hierarchy, or the button is disabled
    NotInteractable = 3,  // reached, but the button (or a canvas group above) refuses
    Unreachable = 4,      // the pointer at its centre does not reach it (covered, or no raycast target)
};
const char* toString(ClickResult r);

// Where a press on `target` would go: the centre of its rectangle, and whether
// the pointer there reaches it, by the rules above.
struct ClickCheck {
    ClickResult result = ClickResult::Missing;
    Vector2 point;
};
ClickCheck checkClick(GameObject* target);
// Presses and releases the pointer at the target's centre when it reaches the
// target (Clicked or NotInteractable; the events are dispatched either way) and
// logs a warning naming the reason otherwise.
ClickResult click(GameObject* target);
ClickResult click(Button* button);

// --- Building ---

// A new object with a RectTransform, as the last child of `parent`.
GameObject* createObject(const std::string& name, GameObject* parent);
// A root-level (or nested) canvas object covering its parent.
Canvas* createCanvas(const std::string& name, int sortingOrder, GameObject* parent = nullptr);

// The object's index among its parent's children (or among the scene's roots).
int siblingIndex(const GameObject& obj);
// Moves the object to `index` among its parent's children, clamped to the
// range; a root object is left in place with a warning.
void setSiblingIndex(GameObject& obj, int index);

}  // namespace platform::ui
