// The scene: objects, components, their lifecycle, and the inbox of messages
// addressed to objects by name.
//
// Ownership: the scene keeps every object alive through `g.owned`; an object
// owns its components. Nothing is freed during a frame except in the deferred
// destroy step (and at quit / reset), so the frame loop walks raw pointers taken
// from snapshots and checks each one is still live before calling it.
#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <mutex>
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

struct SceneState {
    std::vector<GameObject*> roots;
    std::unordered_map<const GameObject*, std::shared_ptr<GameObject>> owned;
    // Components enabled but not started yet, in the order they were enabled.
    std::vector<std::weak_ptr<Component>> pendingStart;
    // Marked objects and components waiting for the end of the frame.
    std::vector<std::shared_ptr<GameObject>> doomedObjects;
    std::vector<std::shared_ptr<Component>> doomedComponents;
    bool live = false;  // the first frame began
};
SceneState g;

struct Message {
    std::string object, method, arg;
};
std::mutex g_inboxMutex;
std::deque<Message> g_inbox;
DropLog g_inboxDrops("SendMessage inbox", host::Inbox::kMaxMessages);

Transform g_placeholderTransform;
const std::string g_emptyName;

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
    if (o.isDestroyed()) return;
    const bool after = o.activeInHierarchy();
    if (before && !after) onBecameInactive(o);
    if (!before && after && g.live) onBecameActive(o);
}

void collectSubtree(GameObject* o, std::vector<GameObject*>& out) {
    out.push_back(o);
    for (auto* ch : A::children(*o)) collectSubtree(ch, out);
}

void markComponent(Component& c) {
    c.state().destroyed = true;
    host::engine::endRoutinesOf(&c);
    host::engine::cancelDelayedCallsOf(&c);
}

// The disable and destroy hooks of a component leaving the scene.
void finalizeComponent(Component& c) {
    if (c.state().removed) return;
    c.state().removed = true;
    if (c.state().onEnableCalled) callDisable(c);
    if (c.state().awoken) host::engine::guarded([&] { c.OnDestroy(); });
}

void detach(GameObject& o) {
    auto& list = A::parent(o) ? A::children(*A::parent(o)) : g.roots;
    auto it = std::find(list.begin(), list.end(), &o);
    if (it != list.end()) list.erase(it);
    A::parent(o) = nullptr;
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
        for (auto& c : A::components(*o)) A::owner(*c) = nullptr;
        A::children(*o).clear();
        g.owned.erase(o);
    }
}

void collectEnabled(GameObject* o, std::vector<Component*>& out) {
    if (o->isDestroyed() || !o->activeSelf()) return;
    for (auto& c : A::components(*o))
        if (c->state().started && c->enabled() && !c->state().destroyed) out.push_back(c.get());
    for (auto* ch : A::children(*o)) collectEnabled(ch, out);
}

template <typename F>
void forEachStarted(F&& call) {
    static std::vector<Component*> buf;
    std::vector<Component*> list;
    list.swap(buf);
    list.clear();
    for (auto* r : g.roots) collectEnabled(r, list);
    for (auto* c : list)
        if (c->state().started && c->isActiveAndEnabled()) host::engine::guarded([&] { call(*c); });
    list.swap(buf);
}

void collectLive(GameObject* o, std::vector<GameObject*>& out) {
    if (o->isDestroyed()) return;
    out.push_back(o);
    for (auto* ch : A::children(*o)) collectLive(ch, out);
}

}  // namespace

// --- Component ---

Transform& Component::transform() const { return owner_ ? owner_->transform() : g_placeholderTransform; }

const std::string& Component::name() const { return owner_ ? owner_->name() : g_emptyName; }

bool Component::isDestroyed() const { return state_.destroyed || !owner_ || owner_->isDestroyed(); }

bool Component::isActiveAndEnabled() const { return enabled_ && !isDestroyed() && owner_->activeInHierarchy(); }

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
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

GameObject::~GameObject() = default;

GameObject* GameObject::Create(const std::string& name, GameObject* parent) {
    if (parent && !g.owned.count(parent)) parent = nullptr;  // not (or no longer) in the scene
    auto obj = std::make_shared<GameObject>(name);
    GameObject* raw = obj.get();
    g.owned.emplace(raw, obj);
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(raw);
        if (parent->isDestroyed()) {
            raw->destroyed_ = true;
            g.doomedObjects.push_back(obj);
        }
    } else {
        g.roots.push_back(raw);
    }
    return raw;
}

GameObject* GameObject::Find(const std::string& name) {
    for (auto* o : Scene::objects())
        if (o->name() == name && o->activeInHierarchy()) return o;
    return nullptr;
}

void GameObject::Destroy(GameObject* obj) {
    if (!obj || obj->isDestroyed()) return;
    auto it = g.owned.find(obj);
    if (it == g.owned.end()) return;
    std::vector<GameObject*> subtree;
    collectSubtree(obj, subtree);
    for (auto* o : subtree) {
        o->destroyed_ = true;
        for (auto& c : o->components_) markComponent(*c);
    }
    g.doomedObjects.push_back(it->second);
}

void GameObject::Destroy(Component* c) {
    if (!c || c->isDestroyed()) return;
    auto self = c->weak_from_this().lock();
    if (!self) return;
    markComponent(*c);
    g.doomedComponents.push_back(std::move(self));
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* p = this; p; p = p->parent_)
        if (!p->active_ || p->destroyed_) return false;
    return true;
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
    detach(*this);
    parent_ = parent;
    (parent ? parent->children_ : g.roots).push_back(this);
    if (parent && parent->isDestroyed()) {
        Destroy(this);
        return;
    }
    applyActivation(*this, before);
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
        guarded([&] { c->Start(); });
    }
}

void runFixedUpdates() {
    platform::forEachStarted([](platform::Component& c) { c.FixedUpdate(); });
}
void runUpdates() {
    platform::forEachStarted([](platform::Component& c) { c.Update(); });
}
void runLateUpdates() {
    platform::forEachStarted([](platform::Component& c) { c.LateUpdate(); });
}
void runGuiHooks() {
    platform::forEachStarted([](platform::Component& c) { c.OnGUI(); });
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
        for (auto& c : A::components(*o)) {
            c->state().destroyed = true;
            c->state().removed = true;
        }
    }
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
