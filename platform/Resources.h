#pragma once
// Resources by path: text and picture assets (shipped under assets/) and
// prefabs, which are builders registered by path that make an object under a
// parent.
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class GameObject;
struct Texture2D;
struct Sprite;

struct Resources {
    // The text asset at `path` (no extension): <assets>/<path>.txt, .json or the bare
    // name, the first that exists; nothing when there is none. Absolute paths and
    // ".." segments are refused with a log line.
    static std::optional<std::string> LoadText(const std::string& path);

    // The picture at `path` (no extension) as a texture: a texture registered under
    // that path, else <assets>/<path>.png decoded. Nothing when there is none or it
    // is not a readable PNG (logged). Each load from a file decodes a new texture;
    // a registered one is handed out as it was registered. Paths are checked as
    // LoadText checks them.
    static std::shared_ptr<Texture2D> LoadTexture(const std::string& path);
    // The same picture as a sprite over the whole texture, pivot at its centre.
    static std::shared_ptr<Sprite> LoadSprite(const std::string& path);
    // Registers an in-memory texture under `path` (it wins over a file of that
    // path); nullptr removes the registration. Registrations last until the next
    // process reset.
    static void RegisterTexture(const std::string& path, std::shared_ptr<Texture2D> texture);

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
