#pragma once
// Canvases (drawing order of UI content) and canvas groups (alpha and input
// switches over a subtree).
#include <string>

#include "platform/Camera.h"
#include "platform/Scene.h"

namespace platform::ui {

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

// UI content is drawn, and takes input, only under an enabled canvas. A canvas
// with no canvas above it is a root canvas; a nested one draws within its root's
// order unless overrideSorting gives it its own sortingOrder. Higher orders are
// on top; within one order, later objects in the scene are on top.
class Canvas : public Component {
public:
    std::shared_ptr<Component> clone() const override { return std::make_shared<Canvas>(*this); }
    void remapReferences(const CloneMap& map) override { worldCamera = map.remap(worldCamera); }
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    // Camera mode: the camera the canvas is drawn through (none: drawn as overlay).
    Handle<Camera> worldCamera;
    float planeDistance = 100;
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    bool overrideSorting = false;

    bool isRootCanvas() const;
    // The topmost canvas above (or this one).
    Canvas* rootCanvas();
    // The order its content is drawn and hit with: its own when it is a root or
    // overrides sorting, else that of the canvas above.
    int effectiveSortingOrder() const;
};

// A subtree's switches: alpha multiplies into what is drawn; interactable false
// makes its buttons refuse clicks; blocksRaycasts false lets the pointer pass
// through its content. Groups above apply too, up to one with ignoreParentGroups.
// A disabled group has no effect.
class CanvasGroup : public Component {
public:
    std::shared_ptr<Component> clone() const override { return std::make_shared<CanvasGroup>(*this); }
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

// How a canvas follows the screen's size: matchWidthOrHeight 0 scales with
// the width, 1 with the height (recorded; the headless port draws nothing).
class CanvasScaler : public Component {
public:
    std::shared_ptr<Component> clone() const override { return std::make_shared<CanvasScaler>(*this); }
    float matchWidthOrHeight = 0;
};

// The nearest enabled canvas on or above `obj`, or nullptr.
Canvas* canvasOf(const GameObject& obj);
// Whether the canvas groups on and above `obj` allow interaction / raycasts.
bool groupsAllowInteraction(const GameObject& obj);
bool groupsAllowRaycasts(const GameObject& obj);
// The product of the group alphas on and above `obj`.
float groupAlpha(const GameObject& obj);

}  // namespace platform::ui
