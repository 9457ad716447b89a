#pragma once
// Scene objects and components.
//
// The scene is one ordered list of objects; each object holds its components in
// the order they were added. Before the first frame every component added is
// only recorded; at the first frame all of them are created (Awake) and enabled
// in scene order, then all are started, then frames run. After that a component
// added to an active object is created and enabled at once and started before
// its first update in the next frame. Components of an inactive object are
// created when the object first becomes active.
//
// Destroy marks at once (the object then tests as absent through every Handle)
// and removes at the end of the frame, calling OnDisable (if enabled) and
// OnDestroy (if created) then; a component never created gets neither. Anything
// that crosses frames or threads holds a Handle, never a raw pointer.
//
// Exceptions leaving a hook, update, routine step, delayed call or message are
// logged at that call and the frame goes on.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <unordered_map>
#include <vector>

#include "platform/Math.h"
#include "platform/Routine.h"
#include "platform/world/Transform.h"

namespace platform {

class GameObject;
class Component;
class CloneMap;

// A weak reference to a scene object or component that knows when it is gone.
//
// `get` is the main thread's read, made every frame by many holders: it
// checks that the target was not freed (one load of its count, no reference
// taken) and not marked destroyed, and answers the pointer kept with the
// reference. The scene frees objects on the main thread only, so the answer
// stays good there until the frame ends. Another thread takes `lock`, which
// keeps the target alive while it is held.
template <typename T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    explicit Handle(std::weak_ptr<T> p) : p_(std::move(p)), raw_(p_.lock().get()) {}
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) : p_(other.weak()), raw_(p_.expired() ? nullptr : other.raw_) {}

    // The live target, or nullptr when it was destroyed (or never set).
    T* get() const {
        if (!raw_ || p_.expired() || raw_->isDestroyed()) return nullptr;
        return raw_;
    }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    std::shared_ptr<T> lock() const {
        auto s = p_.lock();
        return (s && !s->isDestroyed()) ? s : nullptr;
    }
    const std::weak_ptr<T>& weak() const { return p_; }
    void reset() {
        p_.reset();
        raw_ = nullptr;
    }
    friend bool operator==(const Handle& a, const Handle& b) {
        return !a.p_.owner_before(b.p_) && !b.p_.owner_before(a.p_);
    }

private:
    template <typename U>
    friend class Handle;
    std::weak_ptr<T> p_;
    T* raw_ = nullptr;  // what p_ pointed at when set; read only while p_ has not expired
};

// Physics and input payloads the hooks receive. A trigger hook gets the other
// collider (platform/world/Collider.h); a collision hook this record.
class Collider;
struct Collision {
    Collider* collider = nullptr;  // the other collider
    Vector3 point;                 // a contact point in the world
    Vector3 normal;                // at that point, pointing toward the receiver
};
struct PointerEventData {
    Vector2 position;
    int pointerId = 0;
};

class Component : public std::enable_shared_from_this<Component> {
public:
    Component() = default;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    // The copy hook of Instantiate: a new, unattached component with this one's
    // fields, or nullptr when the type cannot be copied (the copy of its object
    // then goes without it). Copyable<> below implements it for a type.
    virtual std::shared_ptr<Component> clone() const { return nullptr; }
    // Called on every copy once the whole tree is copied (before any hook of
    // the copies): points the copy's references into the copied tree at the
    // copies (see CloneMap::remap). References outside the tree stay.
    virtual void remapReferences(const CloneMap& map) {}

    // Lifecycle hooks, called by the frame loop.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationFocus(bool focused) {}
    virtual void OnApplicationQuit() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(const Collider&) {}
    virtual void OnTriggerStay(const Collider&) {}
    virtual void OnTriggerExit(const Collider&) {}
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnPointerClick(const PointerEventData&) {}
    // Draws the immediate-mode interface (platform/GUI.h), once per frame.
    virtual void OnGUI() {}

    // The owning object. Valid while the component is in the scene (also while it
    // is marked destroyed, until the end of the frame).
    GameObject& gameObject() const { return *owner_; }
    // The object's transform and name; a placeholder and "" once the component was
    // removed from the scene.
    Transform& transform() const;
    const std::string& name() const;
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;
    bool isDestroyed() const;

    template <typename T = Component>
    Handle<T> handle() {
        return Handle<T>(std::weak_ptr<T>(std::static_pointer_cast<T>(shared_from_this())));
    }

    // Timed routines owned by this component. A started routine runs at once up to
    // its first wait. Refused, with a log line, on an inactive object. Deactivating
    // or destroying the object ends every routine for good.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(const RoutineHandle& h);
    void StopAllCoroutines();

    // Delayed calls by method name, on scaled time. They keep running while the
    // object is inactive and are cancelled when it is destroyed. A delay of 0 or
    // less runs at the next frame. An unknown name is logged.
    void Invoke(const std::string& method, float delaySeconds);
    void CancelInvoke(const std::string& method);
    void CancelInvoke();
    bool IsInvoking(const std::string& method) const;

    // Names this component answers to, for delayed calls and for messages
    // addressed to its object (SendMessage, and the Java side's messages).
    void registerMethod(const std::string& name, std::function<void()> fn);
    void registerMessage(const std::string& name, std::function<void(const std::string&)> fn);
    const std::function<void()>* findMethod(const std::string& name) const;
    const std::function<void(const std::string&)>* findMessage(const std::string& name) const;

    // Host bookkeeping.
    struct State {
        bool awoken = false;
        bool started = false;
        bool onEnableCalled = false;  // enabled now: OnEnable ran, OnDisable not since
        bool destroyed = false;
        bool removed = false;  // disable/destroy hooks ran, out of the scene
    };
    State& state() { return state_; }

protected:
    // A copy takes the fields and the enabled flag, none of the scene
    // bookkeeping: no owner, no hooks run yet, no routines, delayed calls or
    // registered names (a copy registers its own, as its constructor or Awake
    // does).
    Component(const Component& other) : std::enable_shared_from_this<Component>(), enabled_(other.enabled_) {}

private:
    friend class GameObject;
    friend struct SceneAccess;
    // What transform() answers once the component left the scene.
    static Transform& detachedTransform();
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    // The per-frame hooks this type overrides (detail::hookMask), and the frame
    // lists it is on now.
    std::uint8_t hooks_ = 0;
    std::uint8_t listed_ = 0;
    // Its place in the scene's index of components by type.
    std::uint32_t typeBucket_ = UINT32_MAX;
    std::uint32_t typeSlot_ = 0;
    State state_;
    std::unordered_map<std::string, std::function<void()>> methods_;
    std::unordered_map<std::string, std::function<void(const std::string&)>> messages_;
};

class GameObject : public std::enable_shared_from_this<GameObject> {
public:
    // Creates an object at the end of the scene (or as the last child of `parent`).
    static GameObject* Create(const std::string& name, GameObject* parent = nullptr);
    // The first active object of that name, or nullptr.
    static GameObject* Find(const std::string& name);
    // Marks at once; removed at the end of the frame (children included).
    static void Destroy(GameObject* obj);
    static void Destroy(Component* c);
    // The same once `delaySeconds` of scaled time have passed (0 or less: now).
    // Nothing happens when the target is gone by then.
    static void Destroy(GameObject* obj, float delaySeconds);
    static void Destroy(Component* c, float delaySeconds);
    // Marks and takes out of the scene at once: disable and destroy hooks run
    // now and the object (children included) leaves its parent. Its memory is
    // kept to the end of the frame, so what the frame still walks stays valid.
    static void DestroyImmediate(GameObject* obj);
    static void DestroyImmediate(Component* c);
    static void DontDestroyOnLoad(GameObject* obj) {}
    // Copies `original`, its children and every component that can copy itself
    // (Component::clone; any other is left out with a log line) as the last
    // child of `parent` (nullptr: the end of the scene). The copy is named after
    // the original with "(Clone)" and keeps its local values, tags, layers and
    // active flags; references inside the copied tree are remapped to the copies.
    // Created and enabled at once (when active), started before its first
    // update. nullptr (logged) for a missing or destroyed original.
    static GameObject* Instantiate(const GameObject* original, GameObject* parent = nullptr);
    // The same, then placed at `position` and `rotation` in the world.
    static GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                                   GameObject* parent = nullptr);
    // The same with a component as the template: its object is copied and the
    // copy's counterpart of `original` returned (nullptr, logged, when the
    // component is gone or cannot copy itself).
    template <typename T, typename = std::enable_if_t<std::is_base_of_v<Component, T>>>
    static T* Instantiate(const T* original, GameObject* parent = nullptr) {
        return dynamic_cast<T*>(instantiateComponent(original, parent, nullptr, nullptr));
    }
    template <typename T, typename = std::enable_if_t<std::is_base_of_v<Component, T>>>
    static T* Instantiate(const T* original, const Vector3& position, const Quaternion& rotation,
                          GameObject* parent = nullptr) {
        return dynamic_cast<T*>(instantiateComponent(original, parent, &position, &rotation));
    }

    explicit GameObject(std::string name) : name_(std::move(name)), transform_(this) {}
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    const std::string& name() const { return name_; }
    void setName(std::string n);
    std::string tag;
    int layer = 0;
    bool activeSelf() const { return active_; }
    // Active itself and every parent, and not destroyed (kept up to date on
    // activation, re-parenting and destroy).
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool isDestroyed() const { return destroyed_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    // Moves the object under `parent` (nullptr: to the root), keeping its local
    // values (Transform::SetParent can keep the world values instead).
    void setParent(GameObject* parent);
    GameObject* findChild(const std::string& name) const;  // direct or deeper, first match

    Handle<GameObject> handle() { return Handle<GameObject>(weak_from_this()); }

    template <typename T, typename... A>
    T* AddComponent(A&&... args);
    template <typename T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->isDestroyed())
                if (auto* p = dynamic_cast<T*>(c.get())) return p;
        return nullptr;
    }
    template <typename T>
    T* GetComponentInChildren() const {
        if (auto* p = GetComponent<T>()) return p;
        for (auto* ch : children_)
            if (auto* p = ch->GetComponentInChildren<T>()) return p;
        return nullptr;
    }
    // Every live component of type T on this object, in order.
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        collectOwn(out);
        return out;
    }
    // Every live component of type T on this object and below it, depth first
    // in child order; objects inactive in the hierarchy are left out unless
    // `includeInactive`.
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectBelow(out, includeInactive);
        return out;
    }
    // The first live component of type T on this object or the nearest object
    // above it (inactive ones skipped unless `includeInactive`), or nullptr.
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (!o->destroyed_ && (includeInactive || o->activeInHierarchy()))
                if (auto* p = o->GetComponent<T>()) return p;
        return nullptr;
    }
    // Every such component from this object up to the root, nearest first.
    template <typename T>
    std::vector<T*> GetComponentsInParent(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const GameObject* o = this; o; o = o->parent_)
            if (!o->destroyed_ && (includeInactive || o->activeInHierarchy())) o->collectOwn(out);
        return out;
    }
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

    // Delivers a message to the first component of this object that registered it.
    // Returns false (and logs) when none did.
    bool SendMessage(const std::string& method, const std::string& arg = {});

private:
    void attach(std::shared_ptr<Component> c);
    template <typename T>
    void collectOwn(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (!c->isDestroyed())
                if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
    }
    template <typename T>
    void collectBelow(std::vector<T*>& out, bool includeInactive) const {
        if (destroyed_ || (!includeInactive && !activeInHierarchy())) return;
        collectOwn(out);
        for (auto* ch : children_) ch->collectBelow(out, includeInactive);
    }
    // Instantiate's copy, its root left inactive; `map` (if given) receives
    // what was copied to what.
    static GameObject* copyTree(const GameObject* original, GameObject* parent, CloneMap* map = nullptr);
    // Copies, places (when given), then activates as the original is.
    static GameObject* instantiateTree(const GameObject* original, GameObject* parent, const Vector3* position,
                                       const Quaternion* rotation, CloneMap* map);
    static Component* instantiateComponent(const Component* original, GameObject* parent, const Vector3* position,
                                           const Quaternion* rotation);
    friend struct SceneAccess;
    std::string name_;
    bool active_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    GameObject* parent_ = nullptr;
    int depth_ = 0;               // parents above it
    std::uint32_t siblingIndex_ = 0;  // rises with the place among its parent's children (or the roots)
    std::vector<GameObject*> children_;
    Transform transform_;
    std::vector<std::shared_ptr<Component>> components_;
};

inline Transform& Component::transform() const { return owner_ ? owner_->transform() : detachedTransform(); }
inline bool Component::isDestroyed() const { return state_.destroyed || !owner_ || owner_->isDestroyed(); }
inline bool Component::isActiveAndEnabled() const {
    return enabled_ && !isDestroyed() && owner_->activeInHierarchy();
}

namespace detail {
// The per-frame hooks, each with a list of the components due to receive it.
enum HookBit : std::uint8_t { kHookUpdate = 1, kHookLateUpdate = 2, kHookFixedUpdate = 4, kHookGUI = 8 };
// The per-frame hooks that `T` (or a base between it and Component) overrides:
// `&T::Update` names Component's own function only when nothing overrides it.
template <typename T>
constexpr std::uint8_t hookMask() {
    std::uint8_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= kHookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) m |= kHookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnGUI), void (Component::*)()>) m |= kHookGUI;
    return m;
}
void setHooks(Component& c, std::uint8_t mask);

// Typed queries over the scene's index of components by type. `test` tells
// whether a component converts to the type asked for.
using TypeTest = bool (*)(const Component*);
Component* findFirstOfType(const std::type_info& query, TypeTest test);
std::vector<Component*> findAllOfType(const std::type_info& query, TypeTest test);
}  // namespace detail

template <typename T, typename... A>
T* GameObject::AddComponent(A&&... args) {
    auto c = std::make_shared<T>(std::forward<A>(args)...);
    T* raw = c.get();
    detail::setHooks(*raw, detail::hookMask<T>());
    attach(std::move(c));
    return raw;
}

// What Instantiate copied: each original object and component to its copy.
class CloneMap {
public:
    // The copy of `original`, or nullptr when it lies outside the copied tree.
    GameObject* copyOf(const GameObject* original) const { return find(objects_, original); }
    Component* copyOf(const Component* original) const { return find(components_, original); }
    // A handle to the copy when `h` points into the copied tree; `h` otherwise.
    template <typename T>
    Handle<T> remap(const Handle<T>& h) const {
        T* target = h.get();
        if (!target) return h;
        if constexpr (std::is_same_v<T, GameObject>) {
            GameObject* copy = copyOf(static_cast<const GameObject*>(target));
            return copy ? copy->handle() : h;
        } else {
            Component* copy = copyOf(static_cast<const Component*>(target));
            return copy ? copy->handle<T>() : h;
        }
    }

private:
    friend class GameObject;
    // Original to copy, sorted by original once the copy is filled (most
    // copies are a few objects: two flat arrays cost less than two hash maps).
    template <typename T>
    using Pairs = std::vector<std::pair<const T*, T*>>;
    template <typename T>
    static T* find(const Pairs<T>& pairs, const T* original) {
        auto it = std::lower_bound(pairs.begin(), pairs.end(), original,
                                   [](const std::pair<const T*, T*>& e, const T* key) { return std::less<>()(e.first, key); });
        return it != pairs.end() && it->first == original ? it->second : nullptr;
    }
    void sort() {
        const auto byOriginal = [](const auto& a, const auto& b) { return std::less<>()(a.first, b.first); };
        std::sort(objects_.begin(), objects_.end(), byOriginal);
        std::sort(components_.begin(), components_.end(), byOriginal);
    }
    Pairs<GameObject> objects_;
    Pairs<Component> components_;
};

// Gives a component type its copy hook through its copy constructor:
//   struct Mover : platform::Copyable<Mover> { float speed = 1; };
// A type whose fields refer into its own object tree also overrides
// remapReferences.
template <typename Derived, typename Base = Component>
class Copyable : public Base {
public:
    using Base::Base;
    std::shared_ptr<Component> clone() const override {
        return std::make_shared<Derived>(static_cast<const Derived&>(*this));
    }
};

// Queries over the whole scene.
struct Scene {
    // Live objects in scene order (roots and children, depth first).
    static std::vector<GameObject*> objects();
    // The first live component of type T on an active object, in scene order
    // (objects, then components in the order added), or nullptr.
    template <typename T>
    static T* FindObjectOfType() {
        return dynamic_cast<T*>(detail::findFirstOfType(typeid(T), &isA<T>));
    }
    // All of them, in that order.
    template <typename T>
    static std::vector<T*> FindObjectsOfType() {
        std::vector<T*> out;
        for (auto* c : detail::findAllOfType(typeid(T), &isA<T>)) out.push_back(dynamic_cast<T*>(c));
        return out;
    }
    // How many components and objects have been freed so far (any thread).
    // While it stands still, every raw pointer to one taken since still points
    // at that very component or object.
    static std::uint64_t releases();
    // How many times a component has been marked destroyed so far (main
    // thread). While it and releases() stand still, no component found alive
    // has become destroyed since.
    static std::uint64_t destroyMarks();

private:
    template <typename T>
    static bool isA(const Component* c) {
        return dynamic_cast<const T*>(c) != nullptr;
    }
};

// Thread-safe: queues a message for the first active object named `objectName`,
// delivered at the start of the next frame in the order sent.
void SendMessageToObject(const std::string& objectName, const std::string& method,
                         const std::string& arg);

}  // namespace platform
