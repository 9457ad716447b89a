/*
 * Makes the screen manager's resource path buildable from code: a builder puts together the
 * canvas, the container for screens and the manager component, and registration ties that builder
 * to the path.
 */
#include "foundation/ScreenPrefabs.h"

#include "foundation/ScreenManager.h"
#include "platform/Resources.h"
#include "platform/UI.h"

namespace GamePlugins {

namespace ui = platform::ui;

namespace {

// Built inactive so that the manager is created once its fields are set.
platform::GameObject* buildScreenManager(platform::GameObject* parent) {
    ui::Canvas* canvas = ui::createCanvas("ScreenManager", 0, parent);
    platform::GameObject* root = &canvas->gameObject();
    root->SetActive(false);
    platform::GameObject* screens = ui::createObject("Screens", root);
    screens->GetComponent<ui::RectTransform>()->stretch();
    auto* manager = root->AddComponent<GamePlugins::ScreenManager>();
    manager->canvas = canvas->handle<ui::Canvas>();
    manager->parent = screens->handle();
    // Must stay last: `canvas` and `parent` have to hold their handles before activation lets the
    // manager run.
    root->SetActive(true);
    return root;
}

}  // namespace

void registerScreenPrefabs() {
    platform::Resources::RegisterPrefab(GamePlugins::ScreenManager::kResourcePath, buildScreenManager);
}

}  // namespace GamePlugins
