/*
 * Builds the popup manager's object tree in code and registers the builder under the path that
 * PopupManager::Instance loads, so registration has to come before the first such load.
 */
#include "foundation/PopupPrefabs.h"

#include "foundation/PopupManager.h"
#include "platform/Resources.h"
#include "platform/UI.h"

namespace GamePlugins {

using platform::GameObject;
namespace ui = platform::ui;

namespace {

// Awake reads this from the canvas, so it becomes the order that ResetOrder restores.
constexpr int kPopupSortingOrder = 50;

GameObject* buildPopupManager(GameObject* parent) {
    ui::Canvas* canvas = ui::createCanvas("PopupManager", kPopupSortingOrder, parent);
    GameObject* root = &canvas->gameObject();
    // Built switched off so that the manager is created once its fields are set.
    root->SetActive(false);

    GameObject* camObj = GameObject::Create("PopupCamera", root);
    auto* cam = camObj->AddComponent<platform::Camera>();
    cam->orthographic = true;
    cam->depth = 10;

    GameObject* popups = ui::createObject("Popups", root);
    popups->GetComponent<ui::RectTransform>()->stretch();

    // Placed under the same parent as the popups, because ChangeTransparentOrder reorders the
    // dimmer only among its siblings.
    GameObject* dim = ui::createObject("Transparent", popups);
    dim->GetComponent<ui::RectTransform>()->stretch();
    dim->AddComponent<ui::Image>()->color = platform::Color{0, 0, 0, 0.6f};
    dim->SetActive(false);

    auto* m = root->AddComponent<GamePlugins::PopupManager>();
    m->canvas = canvas->handle<ui::Canvas>();
    m->camera = cam->handle<platform::Camera>();
    m->parent = popups->handle();
    m->transparent = dim->handle();

    // Switching on comes last: Awake reads the canvas, camera, parent and dimmer assigned above.
    root->SetActive(true);
    return root;
}

}  // namespace

void registerPopupPrefabs() { platform::Resources::RegisterPrefab("Popup/PopupManager", &buildPopupManager); }

}  // namespace GamePlugins
