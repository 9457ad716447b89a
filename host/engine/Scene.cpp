// The scene: objects, components, their lifecycle, and the inbox of messages
// addressed to objects by name.
//
// Ownership: the scene keeps every object alive through `g.owned`; an object
// owns its components. Nothing is freed during a frame except in the deferred
// destroy step (and at quit / reset), so the frame loop walks raw pointers taken
// from snapshots and checks each one is still due before calling it.
//
// The frame costs what is due, not what exists:
// - each per-frame hook (update, late update, fixed update, interface) has a
//   list of the components due to receive it (started, enabled, on an active
//   object, overriding the hook), kept in scene order. A component joins or
//   leaves a list when one of those facts changes; a move in the tree (new
//   parent, new sibling index) takes its subtree out and puts it back in order;
// - scene order is compared through each object's depth and sibling index, so
//   no list is ever rebuilt by walking the scene;
// - objects are indexed by name and components by their type, so Find and the
//   typed queries look only at candidates.
#include <cxxabi.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <typeindex>
#include <unordered_map>

#include <fmt/format.h>

#include "host/Host.h"
#include "host/engine/EngineInternal.h"
#include "platform/DropLog.h"
#include "platform/Log.h"
#include "platform/Scene.h"

namespace platform {
namespace {

using A = SceneAccess;

// The components due to receive one per-frame hook, in scene order.
struct HookList {
    std::uint8_t bit;
    std::vector<Component*> items;
};

// The live components of one dynamic type (in no order).
struct TypeBucket {
    const std::type_info* type;
    std::vector<Component*> items;
};

struct SceneState {
    std::vector<GameObject*> roots;
    HookList hooks[4] = {{detail::kHookUpdate, {}},
                         {detail::kHookLateUpdate, {}},
                         {detail::kHookFixedUpdate, {}},
                         {detail::kHookGUI, {}}};
    std::unordered_map<std::string, std::vector<GameObject*>> byName;
    std::unordered_map<const GameObject*, std::shared_ptr<GameObject>> owned;
    // Components enabled but not started yet, in the order they were enabled.
    std::vector<std::weak_ptr<Component>> pendingStart;
    // Marked objects and components waiting for the end of the frame.
    std::vector<std::shared_ptr<GameObject>> doomedObjects;
    std::vector<std::shared_ptr<Component>> doomedComponents;
    bool live = false;  // the first frame began
};
SceneState g;

// Types seen so far; kept across resets (what a type converts to never changes).
std::vector<TypeBucket> g_types;
std::unordered_map<std::type_index, std::uint32_t> g_typeIndex;
// Per queried type: whether each bucket's type converts to it (-1: not known yet).
std::unordered_map<std::type_index, std::vector<std::int8_t>> g_typeVerdicts;

struct Message {
    std::string object, method, arg;
};
std::mutex g_inboxMutex;
std::deque<Message> g_inbox;
DropLog g_inboxDrops("SendMessage inbox", host::Inbox::kMaxMessages);

Transform g_placeholderTransform;
const std::string g_emptyName;

// --- Scene order ---

std::vector<GameObject*>& siblingsOf(GameObject& o) { return A::parent(o) ? A::children(*A::parent(o)) : g.roots; }

void renumber(std::vector<GameObject*>& list, std::size_t from) {
    for (std::size_t i = from; i < list.size(); ++i) A::siblingIndex(*list[i]) = std::uint32_t(i);
}

// Whether `a` comes before `b` in scene order (depth first, parents first).
bool objectBefore(const GameObject* a, const GameObject* b) {
    if (a == b) return false;
    int da = A::depth(*a), db = A::depth(*b);
    for (; da > db; --da) {
        a = A::parentOf(*a);
        if (a == b) return false;  // b lies above a
    }
    for (; db > da; --db) {
        b = A::parentOf(*b);
        if (b == a) return true;  // a lies above b
    }
    while (A::parentOf(*a) != A::parentOf(*b)) {
        a = A::parentOf(*a);
        b = A::parentOf(*b);
    }
    return A::siblingIndex(*a) < A::siblingIndex(*b);
}

std::size_t componentIndex(const Component& c) {
    const auto& list = A::components(*A::ownerOf(c));
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == &c) return i;
    return list.size();
}

bool componentBefore(const Component* a, const Component* b) {
    if (A::ownerOf(*a) == A::ownerOf(*b)) return componentIndex(*a) < componentIndex(*b);
    return objectBefore(A::ownerOf(*a), A::ownerOf(*b));
}

// --- Frame lists ---

std::uint8_t dueHooks(const Component& c) {
    const auto& st = const_cast<Component&>(c).state();
    if (!A::hooks(c) || !st.started || !c.enabled() || st.destroyed || st.removed || !A::ownerOf(c) ||
        !A::cachedActive(*A::ownerOf(c)))
        return 0;
    return A::hooks(c);
}

void listInsert(HookList& list, Component* c) {
    auto it = std::lower_bound(list.items.begin(), list.items.end(), c, componentBefore);
    list.items.insert(it, c);
}

void listErase(HookList& list, Component* c) {
    auto it = std::lower_bound(list.items.begin(), list.items.end(), c, componentBefore);
    if (it == list.items.end() || *it != c) it = std::find(list.items.begin(), list.items.end(), c);
    if (it != list.items.end()) list.items.erase(it);
}

// Puts `c` on the lists of the hooks now due to it and takes it off the others.
void relist(Component& c, bool force_off = false) {
    const std::uint8_t want = force_off ? 0 : dueHooks(c);
    if (want == A::listed(c)) return;
    for (auto& list : g.hooks) {
        const bool on = A::listed(c) & list.bit, due = want & list.bit;
        if (on && !due) listErase(list, &c);
        if (!on && due) listInsert(list, &c);
    }
    A::listed(c) = want;
}

void relistSubtree(GameObject& o, bool off = false) {
    for (auto& c : A::components(o)) relist(*c, off);
    for (auto* ch : A::children(o)) relistSubtree(*ch, off);
}

// Recomputes the cached activity of `o` and below; true when it changed.
bool refreshActivity(GameObject& o) {
    const GameObject* p = A::parent(o);
    const bool now = (!p || A::cachedActive(*p)) && A::activeFlag(o) && !A::destroyedFlag(o);
    if (now == A::cachedActive(o)) return false;
    A::cachedActive(o) = now;
    for (auto* ch : A::children(o)) refreshActivity(*ch);
    return true;
}

void refreshDepth(GameObject& o) {
    A::depth(o) = A::parent(o) ? A::depth(*A::parent(o)) + 1 : 0;
    for (auto* ch : A::children(o)) refreshDepth(*ch);
}

// --- Indexes ---

void indexName(GameObject& o) { g.byName[o.name()].push_back(&o); }

void unindexName(GameObject& o) {
    auto it = g.byName.find(o.name());
    if (it == g.byName.end()) return;
    std::erase(it->second, &o);
    if (it->second.empty()) g.byName.erase(it);
}

void indexType(Component& c) {
    const std::type_index t(typeid(c));
    auto it = g_typeIndex.find(t);
    if (it == g_typeIndex.end()) {
        it = g_typeIndex.emplace(t, std::uint32_t(g_types.size())).first;
        g_types.push_back({&typeid(c), {}});
    }
    auto& bucket = g_types[it->second].items;
    A::typeBucket(c) = it->second;
    A::typeSlot(c) = std::uint32_t(bucket.size());
    bucket.push_back(&c);
}

void unindexType(Component& c) {
    if (A::typeBucket(c) == UINT32_MAX) return;
    auto& bucket = g_types[A::typeBucket(c)].items;
    if (A::typeSlot(c) < bucket.size() && bucket[A::typeSlot(c)] == &c) {
        bucket[A::typeSlot(c)] = bucket.back();
        A::typeSlot(*bucket[A::typeSlot(c)]) = A::typeSlot(c);
        bucket.pop_back();
    }
    A::typeBucket(c) = UINT32_MAX;
}

// Calls `f` on every live component on an active object whose type converts to
// the queried one.
template <typename F>
void forEachOfType(const std::type_info& query, detail::TypeTest test, F&& f) {
    auto& verdicts = g_typeVerdicts[std::type_index(query)];
    verdicts.resize(g_types.size(), -1);
    for (std::size_t b = 0; b < g_types.size(); ++b) {
        auto& items = g_types[b].items;
        if (items.empty() || verdicts[b] == 0) continue;
        if (verdicts[b] < 0) verdicts[b] = test(items.front()) ? 1 : 0;
        if (verdicts[b] == 0) continue;
        for (auto* c : items)
            if (!c->isDestroyed() && A::cachedActive(*A::ownerOf(*c))) f(c);
    }
}

void callEnable(Component& c) {
    c.state().onEnableCalled = true;
    host::engine::guarded([&] { c.OnEnable(); });
    if (!c.state().started) g.pendingStart.push_back(c.weak_from_this());
}

void callDisable(Component& c) {
    c.state().onEnableCalled = false;
    host::engine::guarded([&] { c.OnDisable(); });
}

// Awake, then OnEnable when the component is enabled and its object still active.
void awaken(Component& c) {
    c.state().awoken = true;
    host::engine::guarded([&] { c.Awake(); });
    if (!c.state().onEnableCalled && c.isActiveAndEnabled()) callEnable(c);
}

std::vector<std::shared_ptr<Component>> componentSnapshot(GameObject& o) { return A::components(o); }

// `o` became active in the hierarchy: create or enable its components, then its
// children's (those active themselves).
void onBecameActive(GameObject& o) {
    for (auto& c : componentSnapshot(o)) {
        if (c->isDestroyed() || !o.activeInHierarchy()) continue;
        if (!c->state().awoken)
            awaken(*c);
        else if (c->enabled() && !c->state().onEnableCalled)
            callEnable(*c);
    }
    auto kids = A::children(o);
    for (auto* ch : kids)
        if (ch->activeInHierarchy()) onBecameActive(*ch);
}

// `o` stopped being active in the hierarchy: disable its components and end
// their routines, then the same below it.
void onBecameInactive(GameObject& o) {
    for (auto& c : componentSnapshot(o)) {
        if (c->state().onEnableCalled && !c->state().removed) callDisable(*c);
        host::engine::endRoutinesOf(c.get());
    }
    auto kids = A::children(o);
    for (auto* ch : kids)
        if (A::activeFlag(*ch) && !ch->isDestroyed()) onBecameInactive(*ch);
}

void applyActivation(GameObject& o, bool before) {
    if (refreshActivity(o)) relistSubtree(o);
    if (o.isDestroyed()) return;
    const bool after = o.activeInHierarchy();
    if (before && !after) onBecameInactive(o);
    if (!before && after && g.live) onBecameActive(o);
}

void collectSubtree(GameObject* o, std::vector<GameObject*>& out) {
    out.push_back(o);
    for (auto* ch : A::children(*o)) collectSubtree(ch, out);
}

std::uint64_t g_destroyMarks = 0;

void markComponent(Component& c) {
    ++g_destroyMarks;
    c.state().destroyed = true;
    relist(c);
    host::engine::endRoutinesOf(&c);
    host::engine::cancelDelayedCallsOf(&c);
}

// The disable and destroy hooks of a component leaving the scene.
void finalizeComponent(Component& c) {
    if (c.state().removed) return;
    c.state().removed = true;
    relist(c);
    if (c.state().onEnableCalled) callDisable(c);
    if (c.state().awoken) host::engine::guarded([&] { c.OnDestroy(); });
}

// Sibling indices only ever rise along a list; they need not be the places.
// An object leaving a list leaves the others' indices as they are (it would
// otherwise touch every object after it, and objects made and removed each
// frame sit among many), and one joining at the end takes the next index.
void detach(GameObject& o) {
    auto& list = siblingsOf(o);
    std::size_t i = A::siblingIndex(o);
    if (i >= list.size() || list[i] != &o) i = std::size_t(std::find(list.begin(), list.end(), &o) - list.begin());
    if (i < list.size()) list.erase(list.begin() + std::ptrdiff_t(i));
    A::parent(o) = nullptr;
}

void append(GameObject& o, GameObject* parent) {
    A::parent(o) = parent;
    auto& list = parent ? A::children(*parent) : g.roots;
    if (!list.empty() && A::siblingIndex(*list.back()) == UINT32_MAX) renumber(list, 0);
    A::siblingIndex(o) = list.empty() ? 0 : A::siblingIndex(*list.back()) + 1;
    list.push_back(&o);
    refreshDepth(o);
}

void removeObject(const std::shared_ptr<GameObject>& obj) {
    if (!g.owned.count(obj.get())) return;  // already gone with an ancestor
    std::vector<GameObject*> subtree;
    collectSubtree(obj.get(), subtree);
    // Keep every object of the subtree alive while hooks run.
    std::vector<std::shared_ptr<GameObject>> keep;
    for (auto* o : subtree)
        if (auto it = g.owned.find(o); it != g.owned.end()) keep.push_back(it->second);
    for (auto* o : subtree)
        for (auto& c : componentSnapshot(*o)) finalizeComponent(*c);
    detach(*obj);
    for (auto* o : subtree) {
        for (auto& c : A::components(*o)) {
            relist(*c, true);
            unindexType(*c);
            A::owner(*c) = nullptr;
        }
        unindexName(*o);
        A::children(*o).clear();
        g.owned.erase(o);
    }
}

// Asks for the lines of a transform that a turn or a write reads first.
inline void prefetchTransform(const Transform& t) {
    const char* at = reinterpret_cast<const char*>(&t);
    __builtin_prefetch(at);
    __builtin_prefetch(at + 64);
    __builtin_prefetch(at + 128);
}

// Calls `call` on the components of one frame list, in scene order: those on
// it when the pass begins and still on it at their turn.
template <typename F>
void forEachListed(HookList& hook, F&& call) {
    static std::vector<Component*> buf;
    std::vector<Component*> list;
    list.swap(buf);
    list.assign(hook.items.begin(), hook.items.end());
    const std::uint8_t bit = hook.bit;
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The components, their objects and those objects' parents lie apart
        // in memory: each turn asks for what a later turn reads first, one
        // link of the chain per turn, reading only what an earlier turn asked
        // for. Every pointer read here stays valid through the frame (nothing
        // is freed before its end); asking for memory reads nothing.
        if (i + 3 < n) {
            const char* ahead = reinterpret_cast<const char*>(list[i + 3]);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 64);
        }
        if (i + 2 < n)
            if (const GameObject* o = A::ownerOf(*list[i + 2])) prefetchTransform(o->transform());
        if (i + 1 < n)
            if (const GameObject* o = A::ownerOf(*list[i + 1]))
                if (const GameObject* p = o->parent()) prefetchTransform(p->transform());
        Component* c = list[i];
        if (A::listed(*c) & bit) host::engine::guarded([&] { call(*c); });
    }
    list.swap(buf);
}

void collectLive(GameObject* o, std::vector<GameObject*>& out) {
    if (o->isDestroyed()) return;
    out.push_back(o);
    for (auto* ch : A::children(*o)) collectLive(ch, out);
}

}  // namespace

// --- Component ---

Transform& Component::detachedTransform() { return g_placeholderTransform; }

const std::string& Component::name() const { return owner_ ? owner_->name() : g_emptyName; }

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    relist(*this);
    if (isDestroyed() || !state_.awoken || !owner_->activeInHierarchy()) return;
    if (on && !state_.onEnableCalled) callEnable(*this);
    if (!on && state_.onEnableCalled) callDisable(*this);
}

void Component::registerMethod(const std::string& name, std::function<void()> fn) {
    methods_[name] = std::move(fn);
}

void Component::registerMessage(const std::string& name, std::function<void(const std::string&)> fn) {
    messages_[name] = std::move(fn);
}

const std::function<void()>* Component::findMethod(const std::string& name) const {
    auto it = methods_.find(name);
    return it != methods_.end() && it->second ? &it->second : nullptr;
}

const std::function<void(const std::string&)>* Component::findMessage(const std::string& name) const {
    auto it = messages_.find(name);
    return it != messages_.end() && it->second ? &it->second : nullptr;
}

// --- GameObject ---

namespace {
std::atomic<std::uint64_t> g_releases{0};
}

Component::~Component() { g_releases.fetch_add(1, std::memory_order_relaxed); }
GameObject::~GameObject() { g_releases.fetch_add(1, std::memory_order_relaxed); }
std::uint64_t Scene::releases() { return g_releases.load(std::memory_order_relaxed); }
std::uint64_t Scene::destroyMarks() { return g_destroyMarks; }

GameObject* GameObject::Create(const std::string& name, GameObject* parent) {
    if (parent && !g.owned.count(parent)) parent = nullptr;  // not (or no longer) in the scene
    auto obj = std::make_shared<GameObject>(name);
    GameObject* raw = obj.get();
    g.owned.emplace(raw, obj);
    append(*raw, parent);
    if (parent && parent->isDestroyed()) {
        raw->destroyed_ = true;
        g.doomedObjects.push_back(obj);
    }
    raw->activeInHierarchy_ = !raw->destroyed_ && (!parent || parent->activeInHierarchy_);
    indexName(*raw);
    return raw;
}

GameObject* GameObject::Find(const std::string& name) {
    auto it = g.byName.find(name);
    if (it == g.byName.end()) return nullptr;
    GameObject* best = nullptr;
    for (auto* o : it->second)
        if (o->activeInHierarchy_ && (!best || objectBefore(o, best))) best = o;
    return best;
}

void GameObject::setName(std::string n) {
    if (n == name_) return;
    const bool indexed = g.owned.count(this) != 0;
    if (indexed) unindexName(*this);
    name_ = std::move(n);
    if (indexed) indexName(*this);
}

void GameObject::Destroy(GameObject* obj) {
    if (!obj || obj->isDestroyed()) return;
    auto it = g.owned.find(obj);
    if (it == g.owned.end()) return;
    std::vector<GameObject*> subtree;
    collectSubtree(obj, subtree);
    for (auto* o : subtree) {
        o->destroyed_ = true;
        o->activeInHierarchy_ = false;
    }
    for (auto* o : subtree)
        for (auto& c : o->components_) markComponent(*c);
    g.doomedObjects.push_back(it->second);
}

void GameObject::Destroy(Component* c) {
    if (!c || c->isDestroyed()) return;
    auto self = c->weak_from_this().lock();
    if (!self) return;
    markComponent(*c);
    g.doomedComponents.push_back(std::move(self));
}

void GameObject::Destroy(GameObject* obj, float delaySeconds) {
    if (!obj || obj->isDestroyed()) return;
    if (!(delaySeconds > 0)) {
        Destroy(obj);
        return;
    }
    host::engine::scheduleScaled(delaySeconds, [h = obj->handle()] {
        if (auto* o = h.get()) Destroy(o);
    });
}

void GameObject::Destroy(Component* c, float delaySeconds) {
    if (!c || c->isDestroyed()) return;
    if (!(delaySeconds > 0)) {
        Destroy(c);
        return;
    }
    host::engine::scheduleScaled(delaySeconds, [h = c->handle()] {
        if (auto* live = h.get()) Destroy(live);
    });
}

void GameObject::DestroyImmediate(GameObject* obj) {
    if (!obj) return;
    auto it = g.owned.find(obj);
    if (it == g.owned.end()) return;  // gone already
    auto keep = it->second;
    if (!obj->isDestroyed()) Destroy(obj);
    // The doomed list holds every object of the subtree to the end of the frame
    // (the deferred step finds them gone and only lets them go).
    std::vector<GameObject*> subtree;
    collectSubtree(obj, subtree);
    for (auto* o : subtree)
        if (auto found = g.owned.find(o); found != g.owned.end()) g.doomedObjects.push_back(found->second);
    removeObject(keep);
}

void GameObject::DestroyImmediate(Component* c) {
    if (!c || c->state().removed) return;
    auto self = c->weak_from_this().lock();
    if (!self) return;
    GameObject* owner = A::owner(*c);
    if (!c->state().destroyed) markComponent(*c);
    // Kept to the end of the frame, whatever marked it (a walk of this frame
    // may still hold it); the deferred step finds it gone and lets it go.
    g.doomedComponents.push_back(self);
    finalizeComponent(*c);
    relist(*c, true);
    unindexType(*c);
    if (owner && g.owned.count(owner)) {
        auto& list = A::components(*owner);
        list.erase(std::remove(list.begin(), list.end(), self), list.end());
    }
    A::owner(*c) = nullptr;
}

void GameObject::SetActive(bool active) {
    if (active_ == active) return;
    const bool before = activeInHierarchy();
    active_ = active;
    applyActivation(*this, before);
}

void GameObject::setParent(GameObject* parent) {
    if (parent == parent_ || destroyed_) return;
    for (GameObject* p = parent; p; p = p->parent_)
        if (p == this) {
            Debug::LogError(fmt::format("setParent: '{}' cannot become a child of its own descendant", name_));
            return;
        }
    if (parent && !g.owned.count(parent)) return;
    const bool before = activeInHierarchy();
    // The subtree leaves the frame lists while it moves and comes back in its new place.
    relistSubtree(*this, true);
    detach(*this);
    append(*this, parent);
    transform_.markDirty();
    refreshActivity(*this);
    relistSubtree(*this);
    if (parent && parent->isDestroyed()) {
        Destroy(this);
        return;
    }
    applyActivation(*this, before);
}

GameObject* GameObject::copyTree(const GameObject* original, GameObject* parent, CloneMap* mapOut) {
    if (!original || original->isDestroyed() || !g.owned.count(original)) {
        Debug::LogError("Instantiate: the original is missing or destroyed");
        return nullptr;
    }
    // The original tree, taken before anything is made (the copy may go below it).
    struct Item {
        const GameObject* src;
        int parentIndex;
    };
    std::vector<Item> items{{original, -1}};
    for (std::size_t i = 0; i < items.size(); ++i)
        for (auto* ch : items[i].src->children_)
            if (!ch->isDestroyed()) items.push_back({ch, int(i)});

    CloneMap map;
    map.objects_.reserve(items.size());
    std::vector<GameObject*> copies;
    copies.reserve(items.size());
    for (const auto& it : items) {
        const GameObject& src = *it.src;
        GameObject* dst = Create(it.parentIndex < 0 ? src.name_ + "(Clone)" : src.name_,
                                 it.parentIndex < 0 ? parent : copies[std::size_t(it.parentIndex)]);
        // The root stays inactive while the tree is filled, so nothing is created early.
        dst->active_ = it.parentIndex < 0 ? false : src.active_;
        refreshActivity(*dst);
        dst->tag = src.tag;
        dst->layer = src.layer;
        Transform& t = dst->transform_;
        t.localPosition_ = src.transform_.localPosition_;
        t.localRotation_ = src.transform_.localRotation_;
        t.localEuler_ = src.transform_.localEuler_;
        t.eulerSet_ = src.transform_.eulerSet_;
        t.localScale_ = src.transform_.localScale_;
        // New local values: counted as a change like any other write.
        t.read_ = true;
        t.markDirty();
        map.objects_.emplace_back(&src, dst);
        copies.push_back(dst);
    }
    std::vector<std::shared_ptr<Component>> made;
    std::size_t componentCount = 0;
    for (const auto& it : items) componentCount += it.src->components_.size();
    made.reserve(componentCount);
    map.components_.reserve(componentCount);
    for (std::size_t i = 0; i < items.size(); ++i) {
        for (auto& c : items[i].src->components_) {
            if (c->isDestroyed()) continue;
            std::shared_ptr<Component> copy;
            host::engine::guarded([&] { copy = c->clone(); });
            if (!copy) {
                const Component& original = *c;
                Debug::LogError(fmt::format("Instantiate: {} on '{}' cannot be copied; the copy goes without it",
                                            host::engine::typeName(typeid(original)), items[i].src->name_));
                continue;
            }
            copy->hooks_ = c->hooks_;
            map.components_.emplace_back(c.get(), copy.get());
            made.push_back(copy);
            copies[i]->attach(std::move(copy));
        }
    }
    map.sort();
    for (auto& c : made) host::engine::guarded([&] { c->remapReferences(map); });
    if (mapOut) *mapOut = std::move(map);
    return copies.front();
}

GameObject* GameObject::instantiateTree(const GameObject* original, GameObject* parent, const Vector3* position,
                                        const Quaternion* rotation, CloneMap* map) {
    GameObject* copy = copyTree(original, parent, map);
    if (!copy) return nullptr;
    // Placed before it becomes active, so its first hooks see where it is.
    if (position) copy->transform_.setPosition(*position);
    if (rotation) copy->transform_.setRotation(*rotation);
    if (original->active_ && !copy->isDestroyed()) copy->SetActive(true);
    return copy;
}

GameObject* GameObject::Instantiate(const GameObject* original, GameObject* parent) {
    return instantiateTree(original, parent, nullptr, nullptr, nullptr);
}

GameObject* GameObject::Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                                    GameObject* parent) {
    return instantiateTree(original, parent, &position, &rotation, nullptr);
}

Component* GameObject::instantiateComponent(const Component* original, GameObject* parent, const Vector3* position,
                                            const Quaternion* rotation) {
    if (!original || original->isDestroyed()) {
        Debug::LogError("Instantiate: the original is missing or destroyed");
        return nullptr;
    }
    CloneMap map;
    GameObject* copy = instantiateTree(&original->gameObject(), parent, position, rotation, &map);
    if (!copy) return nullptr;
    Component* counterpart = map.copyOf(original);
    if (!counterpart)
        Debug::LogError(fmt::format("Instantiate: {} on '{}' cannot be copied; no copy of it to return",
                                    host::engine::typeName(typeid(*original)), original->name()));
    return counterpart;
}

GameObject* GameObject::findChild(const std::string& name) const {
    for (auto* ch : children_) {
        if (ch->isDestroyed()) continue;
        if (ch->name() == name) return ch;
        if (auto* deeper = ch->findChild(name)) return deeper;
    }
    return nullptr;
}

void GameObject::attach(std::shared_ptr<Component> c) {
    c->owner_ = this;
    components_.push_back(c);
    indexType(*c);
    if (destroyed_) {
        markComponent(*c);
        return;
    }
    if (g.live && activeInHierarchy()) awaken(*c);
}

bool GameObject::SendMessage(const std::string& method, const std::string& arg) {
    for (auto& c : componentSnapshot(*this)) {
        if (c->isDestroyed()) continue;
        if (const auto* fn = c->findMessage(method)) {
            auto call = *fn;
            host::engine::guarded([&] { call(arg); });
            return true;
        }
    }
    Debug::LogError(fmt::format("SendMessage {} has no receiver on '{}'!", method, name_));
    return false;
}

// --- Scene ---

std::vector<GameObject*> Scene::objects() {
    std::vector<GameObject*> out;
    out.reserve(g.owned.size());
    for (auto* r : g.roots) collectLive(r, out);
    return out;
}

namespace detail {

void setHooks(Component& c, std::uint8_t mask) { A::hooks(c) = mask; }

Component* findFirstOfType(const std::type_info& query, TypeTest test) {
    Component* best = nullptr;
    forEachOfType(query, test, [&](Component* c) {
        if (!best || componentBefore(c, best)) best = c;
    });
    return best;
}

std::vector<Component*> findAllOfType(const std::type_info& query, TypeTest test) {
    std::vector<Component*> out;
    forEachOfType(query, test, [&](Component* c) { out.push_back(c); });
    std::sort(out.begin(), out.end(), componentBefore);
    return out;
}

}  // namespace detail

void SendMessageToObject(const std::string& objectName, const std::string& method, const std::string& arg) {
    {
        std::lock_guard<std::mutex> lock(g_inboxMutex);
        if (g_inbox.size() < host::Inbox::kMaxMessages) {
            g_inbox.push_back({objectName, method, arg});
            return;
        }
    }
    g_inboxDrops.dropped();
}

}  // namespace platform

namespace host::engine {

using platform::A;
using platform::g;

std::string typeName(const std::type_info& t) {
    int status = 0;
    char* d = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    std::string out = (status == 0 && d) ? d : t.name();
    std::free(d);
    return out;
}

bool sceneLive() { return g.live; }

void deliverMessages() {
    platform::g_inboxDrops.flush();
    std::deque<platform::Message> batch;
    {
        std::lock_guard<std::mutex> lock(platform::g_inboxMutex);
        batch.swap(platform::g_inbox);
    }
    for (auto& m : batch) {
        auto* o = platform::GameObject::Find(m.object);
        if (!o) {
            platform::Debug::LogError(
                fmt::format("SendMessage {}: no active object named '{}'", m.method, m.object));
            continue;
        }
        o->SendMessage(m.method, m.arg);
    }
}

void clearInbox() {
    std::lock_guard<std::mutex> lock(platform::g_inboxMutex);
    platform::g_inbox.clear();
    platform::g_inboxDrops.reset();
}

void runCreationsAndStarts() {
    if (!g.live) {
        g.live = true;
        for (auto* o : platform::Scene::objects()) {
            if (!o->activeInHierarchy()) continue;
            for (auto& c : platform::componentSnapshot(*o))
                if (!c->isDestroyed() && !c->state().awoken && o->activeInHierarchy()) platform::awaken(*c);
        }
    }
    auto batch = std::move(g.pendingStart);
    g.pendingStart.clear();
    for (auto& w : batch) {
        auto c = w.lock();
        if (!c || c->state().started || !c->isActiveAndEnabled()) continue;
        c->state().started = true;
        platform::relist(*c);
        guarded([&] { c->Start(); });
    }
}

void runUpdates() {
    platform::forEachListed(g.hooks[0], [](platform::Component& c) { c.Update(); });
}
void runLateUpdates() {
    platform::forEachListed(g.hooks[1], [](platform::Component& c) { c.LateUpdate(); });
}
void runFixedUpdates() {
    platform::forEachListed(g.hooks[2], [](platform::Component& c) { c.FixedUpdate(); });
}
void runGuiHooks() {
    platform::forEachListed(g.hooks[3], [](platform::Component& c) { c.OnGUI(); });
}

const std::vector<platform::GameObject*>& sceneRoots() { return g.roots; }

void moveToSiblingIndex(platform::GameObject& obj, int index) {
    auto* p = obj.parent();
    if (!p) return;
    auto& kids = A::children(*p);
    auto it = std::find(kids.begin(), kids.end(), &obj);
    if (it == kids.end()) return;
    platform::relistSubtree(obj, true);
    kids.erase(it);
    index = std::clamp(index, 0, int(kids.size()));
    kids.insert(kids.begin() + index, &obj);
    platform::renumber(kids, 0);
    platform::relistSubtree(obj);
}

void runDeferredDestroys() {
    // Hooks may destroy more; those go in the same step (bounded, in case hooks
    // keep making and destroying objects).
    for (int round = 0; round < 64 && (!g.doomedObjects.empty() || !g.doomedComponents.empty()); ++round) {
        auto comps = std::move(g.doomedComponents);
        g.doomedComponents.clear();
        for (auto& c : comps) {
            auto* owner = A::owner(*c);
            platform::finalizeComponent(*c);
            platform::relist(*c, true);
            platform::unindexType(*c);
            if (owner && g.owned.count(owner)) {
                auto& list = A::components(*owner);
                list.erase(std::remove(list.begin(), list.end(), c), list.end());
            }
            A::owner(*c) = nullptr;
        }
        auto objs = std::move(g.doomedObjects);
        g.doomedObjects.clear();
        for (auto& o : objs) platform::removeObject(o);
    }
}

std::vector<platform::Component*> liveComponents() {
    std::vector<platform::Component*> out;
    for (auto* o : platform::Scene::objects()) {
        if (!o->activeInHierarchy()) continue;
        for (auto& c : A::components(*o))
            if (!c->isDestroyed() && c->state().awoken) out.push_back(c.get());
    }
    return out;
}

void clearScene(bool hooks) {
    if (hooks) {
        runDeferredDestroys();
        auto objs = platform::Scene::objects();
        std::vector<std::shared_ptr<platform::Component>> all;
        for (auto* o : objs)
            for (auto& c : A::components(*o)) all.push_back(c);
        for (auto& c : all)
            if (c->state().onEnableCalled && !c->state().removed) platform::callDisable(*c);
        for (auto& c : all) {
            if (c->state().removed) continue;
            c->state().removed = true;
            if (c->state().awoken) guarded([&] { c->OnDestroy(); });
        }
    }
    clearRoutinesAndDelayedCalls();
    // Mark everything gone before anything is freed, so handles read null even
    // from destructors.
    auto owned = std::move(g.owned);
    g.owned.clear();
    for (auto& [raw, o] : owned) {
        A::destroyedFlag(*o) = true;
        A::cachedActive(*o) = false;
        for (auto& c : A::components(*o)) {
            ++platform::g_destroyMarks;
            c->state().destroyed = true;
            c->state().removed = true;
            A::listed(*c) = 0;
            A::typeBucket(*c) = UINT32_MAX;
        }
    }
    for (auto& list : g.hooks) list.items.clear();
    for (auto& t : platform::g_types) t.items.clear();
    g.byName.clear();
    for (auto& [raw, o] : owned) {
        for (auto& c : A::components(*o)) A::owner(*c) = nullptr;
        A::children(*o).clear();
        A::parent(*o) = nullptr;
    }
    g.roots.clear();
    g.pendingStart.clear();
    g.doomedObjects.clear();
    g.doomedComponents.clear();
    g.live = false;
    owned.clear();
    // Destructors may have left work behind.
    clearRoutinesAndDelayedCalls();
    g.roots.clear();
    g.pendingStart.clear();
}

}  // namespace host::engine

std::uint64_t host::Inbox::dropped() { return platform::g_inboxDrops.total(); }
