#pragma once
// Named pools of reusable objects.
//
// A pool is a component on its own scene object; its name is `poolName`, or
// its object's name when that is empty. Spawn hands out an active instance of
// a template: a despawned one of that template first (the one despawned
// earliest), else a new copy ("(Clone)", see GameObject::Instantiate). It is
// placed under `parent` (nullptr: the scene's root) at the given world
// position and rotation, with the template's local scale, and then activated.
//
// Despawn hides an instance and moves it under the pool's object, where it
// waits for the next Spawn of its template. Only the pool's own instances are
// taken (others are refused with a log line). Despawning what is despawned
// already, or destroyed, does nothing; a delayed despawn (on scaled time) does
// nothing when its instance was destroyed, despawned or handed out again in
// the meantime. An instance is never in the pool twice.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Math.h"
#include "platform/Scene.h"

namespace platform {

class Pool : public Component {
public:
    std::string poolName;
    const std::string& PoolName() const { return poolName.empty() ? name() : poolName; }

    // Names a template for Spawn by item name (its object's name when `item` is
    // empty). A later template of the same name replaces the earlier.
    void AddTemplate(GameObject* templ, const std::string& item = {});
    GameObject* TemplateOf(const std::string& item) const;

    GameObject* Spawn(const GameObject* templ, const Vector3& position, const Quaternion& rotation,
                      GameObject* parent = nullptr);
    // At the template's own local position and rotation.
    GameObject* Spawn(const GameObject* templ, GameObject* parent = nullptr);
    // By item name; nullptr (logged) for a name the pool does not hold.
    GameObject* Spawn(const std::string& item, const Vector3& position, const Quaternion& rotation,
                      GameObject* parent = nullptr);

    void Despawn(GameObject* instance, float delaySeconds = 0);
    // Every instance handed out, at once.
    void DespawnAll();

    // Whether the pool made `instance` (handed out or waiting), and whether it
    // is out now.
    bool IsPooled(const GameObject* instance) const;
    bool IsSpawned(const GameObject* instance) const;
    int CountSpawned() const;
    int CountDespawned() const;

private:
    struct Instance {
        Handle<GameObject> object;
        const GameObject* key = nullptr;  // the object, as the index knows it
        const GameObject* templ = nullptr;
        Handle<GameObject> templHandle;
        bool spawned = false;
        std::uint64_t generation = 0;  // counts the times it was handed out
    };
    struct FreeList {
        Handle<GameObject> templ;
        std::deque<const GameObject*> waiting;  // in the order despawned
    };
    Instance* find(const GameObject* instance);
    const Instance* find(const GameObject* instance) const;
    GameObject* takeWaiting(const GameObject* templ);
    void despawnNow(Instance& rec);
    void sweep();

    std::vector<Instance> records_;  // in the order made
    std::unordered_map<const GameObject*, std::size_t> index_;
    std::unordered_map<const GameObject*, FreeList> free_;
    std::unordered_map<std::string, Handle<GameObject>> templates_;
    std::size_t sweepAt_ = 64;
};

// The pools in the scene by name, and the calls that name a pool.
struct PoolManager {
    // The first live pool of that name, or nullptr.
    static Pool* Get(const std::string& poolName);
    // Spawn from the named pool; nullptr (logged) when there is none.
    static GameObject* Spawn(const std::string& poolName, const GameObject* templ, const Vector3& position,
                             const Quaternion& rotation, GameObject* parent = nullptr);
    static GameObject* Spawn(const std::string& poolName, const std::string& item, const Vector3& position,
                             const Quaternion& rotation, GameObject* parent = nullptr);
    // Despawn to the pool that made the instance (refused, logged, when no pool did).
    static void Despawn(GameObject* instance, float delaySeconds = 0);
};

}  // namespace platform
