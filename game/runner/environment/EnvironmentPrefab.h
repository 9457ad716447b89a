#pragma once
// The course environment as scene data:
//
//   "Environment"            EnvironmentController (fog colours, skyboxes)
//     "EnvironmentPooling"   EnvironmentPooling (the tiles become its children)
//     "EnvironmentTemplates" inactive: the tile templates, by name
//     "Themes"               ThemeController: one decor object per theme
#include "game/core/data/EnvironmentThemes.h"

namespace platform {
class GameObject;
}

// Builds the environment as the last child of `parent` (nullptr: at the end
// of the scene) and returns its root.
platform::GameObject* BuildEnvironment(const EnvironmentThemes& themes, platform::GameObject* parent = nullptr);
