// Text and picture assets read from the assets folder, in-memory textures
// registered by path, and the prefab registry.
#include "platform/Resources.h"

#include <exception>
#include <filesystem>
#include <map>
#include <system_error>

#include "host/Host.h"
#include "platform/Files.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/ProcessState.h"

namespace platform {

namespace {

// Prefabs registered by the code that builds a scene; a process reset clears
// them, so a scene gets only the prefabs its own assembly registered.
std::map<std::string, Resources::PrefabBuilder>& prefabs() {
    static std::map<std::string, Resources::PrefabBuilder> m;
    return m;
}

TANDREL_PROCESS_RESET(resetRegisteredPrefabs) { prefabs().clear(); }

// Textures registered by code; a process reset clears them.
std::map<std::string, std::shared_ptr<Texture2D>>& textures() {
    static std::map<std::string, std::shared_ptr<Texture2D>> m;
    return m;
}

TANDREL_PROCESS_RESET(resetRegisteredTextures) { textures().clear(); }

// The setting is read at each call, so a changed folder applies from the next load; an empty one
// means the assets folder of the source tree, fixed at build time.
std::string assetsDir() {
    const std::string& dir = host::Engine::settings().assetsDir;
    return dir.empty() ? std::string(TANDREL_SOURCE_DIR "/assets") : dir;
}

// A relative path that stays inside the assets folder.
bool safePath(const std::string& path) {
    // A NUL would end the name early in the system's file calls, so the file opened would not be
    // the one checked here.
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos ||
        path.find('\0') != std::string::npos)
        return false;
    std::size_t start = 0;
    // Whole segments are compared, so "a..b" passes while "a/../b" is refused: start 0 gives "a",
    // start 2 gives "..". The last segment sets start to size + 1, which ends the loop; after a
    // trailing slash start equals the size, still a valid position for compare.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (path.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

// With the error_code overload a missing or unreachable path reads as false instead of throwing.
bool isFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

std::optional<std::string> Resources::LoadText(const std::string& path) {
    if (!safePath(path)) {
        Debug::LogError("Resources.LoadText: refused path \"" + path + "\" (must be relative, without \"..\")");
        return std::nullopt;
    }
    const std::string base = assetsDir() + "/" + path;
    // The first file that exists wins: "data" tries data.txt, data.json, then data itself. A full
    // name such as "data.json" is found only at the last, empty extension. A failed read ends the
    // search rather than trying the next one.
    for (const char* ext : {".txt", ".json", ""}) {
        const std::string file = base + ext;
        if (!isFile(file)) continue;
        try {
            return Files::readText(file);
        } catch (const std::exception& e) {
            Debug::LogError(std::string("Resources.LoadText: ") + e.what());
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::shared_ptr<Texture2D> Resources::LoadTexture(const std::string& path) {
    if (!safePath(path)) {
        Debug::LogError("Resources.LoadTexture: refused path \"" + path + "\" (must be relative, without \"..\")");
        return nullptr;
    }
    // A registered texture hides a file of the same path and is shared by its callers. One decoded
    // from a file is not stored, so each load reads the file again and returns a separate object.
    auto it = textures().find(path);
    if (it != textures().end()) return it->second;
    const std::string file = assetsDir() + "/" + path + ".png";
    // A missing file gives null without a log line, unlike a refused path or a broken picture.
    if (!isFile(file)) return nullptr;
    try {
        auto decoded = Image::decodePng(Files::readBytes(file));
        if (!decoded) {
            Debug::LogError("Resources.LoadTexture: \"" + path + "\" is not a readable PNG");
            return nullptr;
        }
        return std::make_shared<Texture2D>(std::move(*decoded));
    } catch (const std::exception& e) {
        Debug::LogError(std::string("Resources.LoadTexture: ") + e.what());
        return nullptr;
    }
}

std::shared_ptr<Sprite> Resources::LoadSprite(const std::string& path) {
    auto tex = LoadTexture(path);
    if (!tex) return nullptr;
    // The size is taken before tex is moved into the sprite. A 64 by 32 texture gives the
    // rectangle 0, 0, 64, 32 and the point 32, 16, its centre.
    const float w = float(tex->width);
    const float h = float(tex->height);
    return std::make_shared<Sprite>(Image::CreateSprite(std::move(tex), Rect{0, 0, w, h}, Vector2{w / 2, h / 2}));
}

// Registering null removes the entry, after which LoadTexture looks for the file again.
void Resources::RegisterTexture(const std::string& path, std::shared_ptr<Texture2D> texture) {
    if (texture)
        textures()[path] = std::move(texture);
    else
        textures().erase(path);
}

// A later registration replaces the earlier one. An empty builder keeps its entry, but HasPrefab
// and Instantiate treat it as absent.
void Resources::RegisterPrefab(const std::string& path, PrefabBuilder builder) {
    prefabs()[path] = std::move(builder);
}

bool Resources::HasPrefab(const std::string& path) {
    auto it = prefabs().find(path);
    return it != prefabs().end() && it->second;
}

GameObject* Resources::Instantiate(const std::string& path, GameObject* parent) {
    auto it = prefabs().find(path);
    if (it == prefabs().end() || !it->second) {
        Debug::LogError("Resources.Instantiate: no prefab at \"" + path + "\"");
        return nullptr;
    }
    try {
        // The builder runs from inside the map; map entries stay put on insertion, so it may
        // register or instantiate other prefabs meanwhile.
        return it->second(parent);
    } catch (const std::exception& e) {
        Debug::LogError("Resources.Instantiate: building \"" + path + "\" failed: " + e.what());
        return nullptr;
    }
}

}  // namespace platform
