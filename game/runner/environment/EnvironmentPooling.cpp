/*
 * Keeps ground tiles for reuse instead of making new ones for each level. A request first searches
 * the free list for a tile of the right kind and makes one from a template only when none is
 * found; the tile then goes on the used list, and hiding it sends it back. Kinds are told apart by
 * object name, so a tile that is renamed changes its kind for later requests. The first request
 * also triggers the preload.
 */
#include "game/runner/environment/EnvironmentPooling.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/Device.h"
#include "platform/Log.h"

using platform::GameObject;
using platform::Handle;

namespace {

constexpr const char* kHalfPrefix = "Environment_half";
constexpr const char* kEmptyPrefix = "Environment_0";
// Templates 0 and 1 are the half and the empty tile; decorated tiles follow.
constexpr int kFirstDecorated = 2;

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

bool isHalfTile(const GameObject& o) { return startsWith(o.name(), kHalfPrefix); }
bool isEmptyTile(const GameObject& o) { return startsWith(o.name(), kEmptyPrefix); }

}  // namespace

void EnvironmentPooling::Preload() {
    if (preloaded) return;
    // Set before the template check, so a pool with too few templates gives up once and does not
    // repeat the warning on every request.
    preloaded = true;
    const int count = int(environmentPrefabs.size());
    if (count <= kFirstDecorated) {
        platform::Debug::LogWarning("EnvironmentPooling: no decorated tile template to preload");
        return;
    }
    int index = kFirstDecorated;
    for (int i = 0; i < preloadNumb; ++i) {
        if (GameObject* tile = SpawnNewElement(index, platform::Vector3::zero())) freeElements.push_back(tile->handle());
        // Takes the decorated templates in turn: with five templates the indices run 2, 3, 4, 2,
        // 3, 4 and so on, which spreads the stock evenly.
        if (++index >= count) index = kFirstDecorated;
    }
}

GameObject* EnvironmentPooling::DisplayElement(const platform::Vector3& position, const platform::Quaternion& rot,
                                               bool isEmpty, bool isHalf) {
    Preload();
    // The half flag wins: when both flags are set, a half tile is wanted.
    auto wanted = [&](const GameObject& o) {
        if (isHalf) return isHalfTile(o);
        if (isEmpty) return isEmptyTile(o);
        return !isHalfTile(o) && !isEmptyTile(o);
    };
    GameObject* tile = nullptr;
    // Tiles destroyed from outside are dropped from the list on the way.
    std::erase_if(freeElements, [](const Handle<GameObject>& h) { return !h; });
    // Hidden tiles are appended at the end, so the first match is the one that has been hidden
    // longest. The loop must stop after the erase, which invalidates the iterator.
    for (auto it = freeElements.begin(); it != freeElements.end(); ++it) {
        if (wanted(*it->get())) {
            tile = it->get();
            freeElements.erase(it);
            break;
        }
    }
    if (!tile) {
        const int index = isHalf ? 0 : isEmpty ? 1 : platform::Random::Range(kFirstDecorated, int(environmentPrefabs.size()));
        tile = SpawnNewElement(index, position);
        if (!tile) return nullptr;
    }
    usedElements.push_back(tile->handle());
    // Needed for new tiles as well: a spawned tile sits 0.1 lower and unturned until these lines
    // place it.
    tile->transform().setPosition(position);
    tile->transform().setRotation(rot);
    tile->SetActive(true);
    return tile;
}

GameObject* EnvironmentPooling::SpawnNewElement(int elementIndex, const platform::Vector3& spawnPos) {
    // Catches an index outside the list as well as a template that no longer exists.
    if (elementIndex < 0 || elementIndex >= int(environmentPrefabs.size()) || !environmentPrefabs[elementIndex]) {
        platform::Debug::LogWarning(fmt::format("EnvironmentPooling: no tile template at index {}", elementIndex));
        return nullptr;
    }
    GameObject* tile = GameObject::Instantiate(environmentPrefabs[elementIndex].get(), &gameObject());
    if (!tile) return nullptr;
    tile->SetActive(false);
    tile->transform().setPosition(spawnPos + platform::Vector3{0, -0.1f, 0});
    tile->transform().setRotation(platform::Quaternion::identity());
    return tile;
}

void EnvironmentPooling::HideElement(GameObject* element) {
    if (!element) return;
    element->SetActive(false);
    const Handle<GameObject> h = element->handle();
    freeElements.push_back(h);
    auto it = std::find(usedElements.begin(), usedElements.end(), h);
    if (it != usedElements.end()) usedElements.erase(it);
}

void EnvironmentPooling::HideAllElements() {
    // Walks a copy: HideElement changes the used list.
    const std::vector<Handle<GameObject>> used = usedElements;
    for (auto it = used.rbegin(); it != used.rend(); ++it)
        if (GameObject* tile = it->get()) HideElement(tile);
    // Handles of tiles that were destroyed while shown are skipped by the loop, so they are still
    // here and are dropped now.
    usedElements.clear();
}

void EnvironmentPooling::remapReferences(const platform::CloneMap& map) {
    // After a copy, the handles would otherwise still lead to the tiles and templates of the
    // source pool.
    for (auto& h : environmentPrefabs) h = map.remap(h);
    for (auto& h : usedElements) h = map.remap(h);
    for (auto& h : freeElements) h = map.remap(h);
}
