// Named pools: instances handed out and taken back, delayed returns on the
// engine's scaled-time schedule.
#include "platform/world/Pool.h"

#include <algorithm>

#include <fmt/format.h>

#include "host/engine/EngineInternal.h"
#include "platform/Log.h"
#include "platform/ProcessState.h"

namespace platform {
namespace {

// Pools found by name; each entry is checked again when used.
std::unordered_map<std::string, Handle<Pool>>& cache() {
    static std::unordered_map<std::string, Handle<Pool>> c;
    return c;
}

// Empties only the name cache; the next Get for any name searches the scene again.
TANDREL_PROCESS_RESET(resetPoolCache) { cache().clear(); }

std::vector<Pool*> poolsInScene() {
    std::vector<Pool*> out;
    for (auto* o : Scene::objects())
        for (auto* p : o->GetComponents<Pool>()) out.push_back(p);
    return out;
}

}  // namespace

// --- Pool ---

void Pool::AddTemplate(GameObject* templ, const std::string& item) {
    if (!templ || templ->isDestroyed()) {
        Debug::LogError(fmt::format("Pool {}: no template to add", PoolName()));
        return;
    }
    // An empty item name files the template under its object's own name, and a name already in use
    // gets the new template in place of the old. Keeping a handle lets TemplateOf return null once
    // the template is gone.
    templates_[item.empty() ? templ->name() : item] = templ->handle();
}

GameObject* Pool::TemplateOf(const std::string& item) const {
    auto it = templates_.find(item);
    return it == templates_.end() ? nullptr : it->second.get();
}

// index_ maps an object's address to its place in records_. The pointer returned leads into that
// vector, so it must not be kept across a sweep or the adding of a record.
Pool::Instance* Pool::find(const GameObject* instance) {
    if (!instance) return nullptr;
    auto it = index_.find(instance);
    if (it == index_.end()) return nullptr;
    Instance& rec = records_[it->second];
    // A record whose object is gone (its address may be taken by a new object).
    if (rec.object.get() != instance) return nullptr;
    return &rec;
}

void Pool::sweep() {
    // Erasing shifts the records behind the gap, so every stored index may be wrong afterwards and
    // the map is rebuilt whole.
    std::erase_if(records_, [](const Instance& r) { return r.object.get() != r.key; });
    index_.clear();
    for (std::size_t i = 0; i < records_.size(); ++i) index_[records_[i].key] = i;
    // The next sweep waits until the records have doubled: 100 survivors put it at 200, while 20
    // survivors put it at the floor of 64. This keeps the cost per new instance small.
    sweepAt_ = std::max<std::size_t>(64, records_.size() * 2);
}

const Pool::Instance* Pool::find(const GameObject* instance) const { return const_cast<Pool*>(this)->find(instance); }

GameObject* Pool::takeWaiting(const GameObject* templ) {
    auto it = free_.find(templ);
    if (it == free_.end()) return nullptr;
    FreeList& list = it->second;
    // Lists are keyed by address, and a new template may sit where a dead one was. The handle
    // tells them apart, so instances of the old template are not given out for the new one.
    if (list.templ.get() != templ) {  // a list of a template that is gone
        free_.erase(it);
        return nullptr;
    }
    // The longest waiting instance goes first. Entries can be out of date, their object destroyed
    // or already in use, so each is checked against its record and dropped if it fails.
    while (!list.waiting.empty()) {
        const GameObject* candidate = list.waiting.front();
        list.waiting.pop_front();
        Instance* rec = find(candidate);
        if (rec && !rec->spawned) return rec->object.get();
    }
    return nullptr;
}

GameObject* Pool::Spawn(const GameObject* templ, const Vector3& position, const Quaternion& rotation,
                        GameObject* parent) {
    if (isDestroyed()) return nullptr;
    if (!templ || templ->isDestroyed()) {
        Debug::LogError(fmt::format("Pool {}: Spawn without a template", PoolName()));
        return nullptr;
    }
    GameObject* obj = takeWaiting(templ);
    if (obj) {
        // The parent is set first because setPosition and setRotation turn world values into local
        // ones under the current parent. Setting it last would leave those local values to be read
        // under another parent.
        obj->transform().SetParent(parent ? &parent->transform() : nullptr, false);
        obj->transform().setPosition(position);
        obj->transform().setRotation(rotation);
        // Undoes any scaling from the earlier use, which a fresh instance would not have.
        obj->transform().setLocalScale(templ->transform().localScale());
    } else {
        // Runs only when a new instance is needed, so reuse never pays for it, and before the new
        // record's index is taken from the size of records_.
        if (records_.size() >= sweepAt_) sweep();  // records of destroyed instances go
        obj = GameObject::Instantiate(templ, position, rotation, parent);
        if (!obj) return nullptr;
        Instance rec;
        rec.object = obj->handle();
        rec.key = obj;
        rec.templ = templ;
        rec.templHandle = const_cast<GameObject*>(templ)->handle();
        index_[obj] = records_.size();
        records_.push_back(std::move(rec));
        auto& list = free_[templ];
        // Either the entry was just made, or it belongs to a dead template that had the same
        // address; both start with an empty list under the current handle.
        if (list.templ.get() != templ) list = FreeList{records_.back().templHandle, {}};
    }
    // Looked up by address for both paths, since adding a record can move the whole vector. The
    // flag and the generation are set before SetActive, so code run on activation already finds
    // the instance spawned.
    Instance* rec = find(obj);
    rec->spawned = true;
    ++rec->generation;
    obj->SetActive(true);
    return obj;
}

GameObject* Pool::Spawn(const GameObject* templ, GameObject* parent) {
    // The full overload is called even without a template, so that the error is logged in one
    // place.
    if (!templ || templ->isDestroyed()) return Spawn(templ, Vector3{}, Quaternion{}, parent);
    const Transform& t = templ->transform();
    if (!parent) return Spawn(templ, t.localPosition(), t.localRotation(), nullptr);
    // The template's local pose is read as an offset from the parent: a template at (0, 1, 0)
    // under an unturned, unscaled parent at (5, 0, 0) appears at (5, 1, 0).
    return Spawn(templ, parent->transform().TransformPoint(t.localPosition()),
                 parent->transform().rotation() * t.localRotation(), parent);
}

GameObject* Pool::Spawn(const std::string& item, const Vector3& position, const Quaternion& rotation,
                        GameObject* parent) {
    GameObject* templ = TemplateOf(item);
    if (!templ) {
        Debug::LogError(fmt::format("Pool {} holds no item '{}'", PoolName(), item));
        return nullptr;
    }
    return Spawn(templ, position, rotation, parent);
}

void Pool::despawnNow(Instance& rec) {
    GameObject* obj = rec.object.get();
    if (!obj || !rec.spawned) return;
    // Cleared before the object is touched, so a second despawn of it during deactivation returns
    // at once and cannot queue it twice.
    rec.spawned = false;
    if (!rec.templHandle || isDestroyed()) {
        // Nothing can spawn it again (its template is gone) or nothing holds it.
        GameObject::Destroy(obj);
        return;
    }
    obj->SetActive(false);
    obj->transform().SetParent(&transform(), false);
    // Deactivating or moving the object may have led to its destruction, and a destroyed object
    // must not join the waiting list.
    if (obj->isDestroyed()) return;
    free_[rec.templ].waiting.push_back(obj);
}

void Pool::Despawn(GameObject* instance, float delaySeconds) {
    if (!instance || instance->isDestroyed()) return;
    Instance* rec = find(instance);
    if (!rec) {
        Debug::LogError(fmt::format("Pool {}: '{}' was not spawned by this pool", PoolName(), instance->name()));
        return;
    }
    if (!rec->spawned) return;
    // Written as a negated test so that NaN, like zero and negative delays, means an immediate
    // return.
    if (!(delaySeconds > 0)) {
        despawnNow(*rec);
        return;
    }
    // Handles are captured because the pool or the instance may be gone when the time is up. The
    // generation ties the request to one use: if use 1 ends early and the instance is spawned
    // again as use 2, the old request finds 2 instead of 1 and does nothing.
    host::engine::scheduleScaled(delaySeconds, [pool = handle<Pool>(), obj = instance->handle(),
                                                generation = rec->generation] {
        Pool* p = pool.get();
        GameObject* o = obj.get();
        if (!p || !o) return;
        Instance* r = p->find(o);
        if (r && r->spawned && r->generation == generation) p->despawnNow(*r);
    });
}

void Pool::DespawnAll() {
    // The keys are gathered first and each record is found again, because despawning can run code
    // that changes records_ during the loop.
    std::vector<const GameObject*> out;
    for (auto& rec : records_)
        if (rec.spawned && rec.object.get() == rec.key) out.push_back(rec.key);
    for (auto* key : out)
        if (Instance* rec = find(key)) despawnNow(*rec);
}

bool Pool::IsPooled(const GameObject* instance) const { return find(instance) != nullptr; }

bool Pool::IsSpawned(const GameObject* instance) const {
    const Instance* rec = find(instance);
    return rec && rec->spawned;
}

int Pool::CountSpawned() const {
    int n = 0;
    // Records of destroyed objects stay until the next sweep, so they are left out here by
    // comparing handle and key.
    for (auto& rec : records_) n += rec.spawned && rec.object.get() == rec.key;
    return n;
}

int Pool::CountDespawned() const {
    int n = 0;
    for (auto& rec : records_) n += !rec.spawned && rec.object.get() == rec.key;
    return n;
}

// --- PoolManager ---

Pool* PoolManager::Get(const std::string& poolName) {
    auto& c = cache();
    if (auto it = c.find(poolName); it != c.end()) {
        Pool* p = it->second.get();
        // A cached pool counts only while it is alive and still bears the name; otherwise the
        // entry is dropped and the scene searched.
        if (p && p->PoolName() == poolName) return p;
        c.erase(it);
    }
    // With two pools of one name, the first in scene order wins. A miss is not remembered, so each
    // failed lookup walks the whole scene.
    for (auto* p : poolsInScene()) {
        if (p->PoolName() != poolName) continue;
        c[poolName] = p->handle<Pool>();
        return p;
    }
    return nullptr;
}

GameObject* PoolManager::Spawn(const std::string& poolName, const GameObject* templ, const Vector3& position,
                               const Quaternion& rotation, GameObject* parent) {
    Pool* p = Get(poolName);
    if (!p) {
        Debug::LogError(fmt::format("No pool named '{}'", poolName));
        return nullptr;
    }
    return p->Spawn(templ, position, rotation, parent);
}

GameObject* PoolManager::Spawn(const std::string& poolName, const std::string& item, const Vector3& position,
                               const Quaternion& rotation, GameObject* parent) {
    Pool* p = Get(poolName);
    if (!p) {
        Debug::LogError(fmt::format("No pool named '{}'", poolName));
        return nullptr;
    }
    return p->Spawn(item, position, rotation, parent);
}

void PoolManager::Despawn(GameObject* instance, float delaySeconds) {
    if (!instance || instance->isDestroyed()) return;
    // The cache holds only pools that Get has found, so it serves as a quick first try; the scene
    // search below reaches the others.
    for (auto& [name, h] : cache())
        if (Pool* p = h.get(); p && p->IsPooled(instance)) return p->Despawn(instance, delaySeconds);
    for (auto* p : poolsInScene())
        if (p->IsPooled(instance)) return p->Despawn(instance, delaySeconds);
    Debug::LogError(fmt::format("Despawn: '{}' belongs to no pool", instance->name()));
}

}  // namespace platform
