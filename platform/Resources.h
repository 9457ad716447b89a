#pragma once
// Resources by path: text assets (shipped under assets/) and prefabs, which are
// builders registered by path that make an object under a parent.
#include <functional>
#include <optional>
#include <string>

namespace platform {

class GameObject;

struct Resources {
    // The text asset at `path` (no extension), or nothing when there is none.
    static std::optional<std::string> LoadText(const std::string& path);

    using PrefabBuilder = std::function<GameObject*(GameObject* parent)>;
    static void RegisterPrefab(const std::string& path, PrefabBuilder builder);
    static bool HasPrefab(const std::string& path);
    // Builds the prefab under `parent` (nullptr: at the scene's root); nullptr when unknown.
    static GameObject* Instantiate(const std::string& path, GameObject* parent = nullptr);
};

}  // namespace platform
