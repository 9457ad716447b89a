#pragma once
// Resources by path: text assets (shipped under assets/) and prefabs, which are
// builders registered by path that make an object under a parent.
#include <functional>
#include <optional>
#include <string>

namespace platform {

class GameObject;

struct Resources {
    // The text asset at `path` (no extension): <assets>/<path>.txt, .json or the bare
    // name, the first that exists; nothing when there is none. Absolute paths and
    // ".." segments are refused with a log line.
    static std::optional<std::string> LoadText(const std::string& path);

    using PrefabBuilder = std::function<GameObject*(GameObject* parent)>;
    static void RegisterPrefab(const std::string& path, PrefabBuilder builder);
    static bool HasPrefab(const std::string& path);
    // Registering a path again replaces its builder. Registrations survive resets.
    // Builds the prefab under `parent` (nullptr: at the scene's root); nullptr, with a
    // log line, when the path is unknown or the builder throws.
    static GameObject* Instantiate(const std::string& path, GameObject* parent = nullptr);
    // Asks the engine to free loaded assets that nothing references any more.
    static void UnloadUnusedAssets();
};

}  // namespace platform
