/*
 * Builds the environment's object tree from plain theme data and wires it up: the controller gets
 * a handle to the pool, the pool gets handles to its templates, and the theme switch gets one
 * object per theme.
 */
#include "game/runner/environment/EnvironmentPrefab.h"

#include <memory>

#include "game/runner/environment/EnvironmentController.h"
#include "game/runner/environment/ThemeController.h"
#include "platform/Scene.h"

using platform::GameObject;

GameObject* BuildEnvironment(const EnvironmentThemes& themes, GameObject* parent) {
    GameObject* root = GameObject::Create("Environment", parent);
    GameObject* poolObject = GameObject::Create("EnvironmentPooling", root);
    GameObject* templates = GameObject::Create("EnvironmentTemplates", root);
    // The templates exist only to be copied, so their parent keeps them out of sight; copies go
    // under the pool's object instead.
    templates->SetActive(false);

    auto* pool = poolObject->AddComponent<EnvironmentPooling>();
    pool->preloadNumb = themes.preloadNumb;
    // The order of the names matters, since the pool picks the half and the empty tile by index 0
    // and 1.
    for (const std::string& name : themes.environmentPrefabs)
        pool->environmentPrefabs.push_back(GameObject::Create(name, templates)->handle());

    auto* controller = root->AddComponent<EnvironmentController>();
    controller->environmentPooling = pool->handle<EnvironmentPooling>();
    controller->fogColors = themes.fogColors;
    for (const std::string& sky : themes.skyBoxs) controller->skyBoxs.push_back(std::make_shared<platform::Material>(sky));

    GameObject* decor = GameObject::Create("Themes", root);
    auto* switcher = decor->AddComponent<ThemeController>();
    for (const std::string& name : themes.themes) switcher->themes.push_back(GameObject::Create(name, decor)->handle());
    return root;
}
