// Text assets read from the assets folder, and the prefab registry.
#include "platform/Resources.h"

#include <exception>
#include <filesystem>
#include <map>
#include <system_error>

#include "host/Host.h"
#include "platform/Files.h"
#include "platform/Log.h"

namespace platform {

namespace {

// Prefabs are registered by code at start-up, so they outlive process resets.
std::map<std::string, Resources::PrefabBuilder>& prefabs() {
    static std::map<std::string, Resources::PrefabBuilder> m;
    return m;
}

std::string assetsDir() {
    const std::string& dir = host::Engine::settings().assetsDir;
    return dir.empty() ? std::string(TANDREL_SOURCE_DIR "/assets") : dir;
}

// A relative path that stays inside the assets folder.
bool safePath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos ||
        path.find('\0') != std::string::npos)
        return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (path.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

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
        return it->second(parent);
    } catch (const std::exception& e) {
        Debug::LogError("Resources.Instantiate: building \"" + path + "\" failed: " + e.what());
        return nullptr;
    }
}

}  // namespace platform
