#pragma once
// The stacks of shown screens and visible popups. Entries are held by handle
// (top = last element) and always found by identity: two entries may carry the
// same recorded sort order once sibling indices have moved, so the order never
// picks an entry. An entry whose object was destroyed from outside tests as
// absent and is dropped by `compact`.
#include <algorithm>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Scene.h"

namespace GamePlugins {

template <typename T>
using UiStack = std::vector<platform::Handle<T>>;

namespace uistack {

// Drops entries whose object is gone; the others keep their order.
template <typename T>
void compact(UiStack<T>& s) {
    s.erase(std::remove_if(s.begin(), s.end(), [](const platform::Handle<T>& h) { return !h; }), s.end());
}

template <typename T>
bool contains(const UiStack<T>& s, const T* entry) {
    return entry && std::any_of(s.begin(), s.end(), [&](const platform::Handle<T>& h) { return h.get() == entry; });
}

// The top entry, or nullptr when the stack holds no live entry.
template <typename T>
T* top(const UiStack<T>& s) {
    for (auto it = s.rbegin(); it != s.rend(); ++it)
        if (auto* p = it->get()) return p;
    return nullptr;
}

// Live entries.
template <typename T>
std::size_t count(const UiStack<T>& s) {
    return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](const platform::Handle<T>& h) { return bool(h); }));
}

// Removes `entry`; the others keep their order. False when it was not there.
template <typename T>
bool remove(UiStack<T>& s, const T* entry) {
    auto it = std::find_if(s.begin(), s.end(), [&](const platform::Handle<T>& h) { return h.get() == entry; });
    if (it == s.end()) return false;
    s.erase(it);
    return true;
}

// Moves `entry` to the top. The other entries keep their relative order and are
// renumbered consecutively, through `changeSortOrder(entry, order)`, from the
// bottom-most one's `sortOrder(entry)`; `entry` takes the next number. Without
// other entries the numbering starts at 0. Nothing happens when `entry` is not in
// the stack.
template <typename T, typename GetOrder, typename SetOrder>
void moveToTop(UiStack<T>& s, T* entry, GetOrder sortOrder, SetOrder changeSortOrder) {
    compact(s);
    if (!contains(s, entry)) return;
    remove(s, entry);
    int index = s.empty() ? 0 : sortOrder(*s.front().get());
    for (auto& h : s) changeSortOrder(*h.get(), index++);
    changeSortOrder(*entry, index);
    s.push_back(entry->template handle<T>());
}

}  // namespace uistack

// A template for typed creation of screens and popups: the resource path of a
// registered prefab, and an unattached prototype of its main component that
// answers "is a T" (subclasses included) without building anything.
template <typename Base>
struct UiTemplate {
    std::string path;
    std::shared_ptr<Base> prototype;

    template <typename T>
    static UiTemplate of(std::string path) {
        return UiTemplate{std::move(path), std::make_shared<T>()};
    }
    template <typename T>
    bool isA() const {
        return dynamic_cast<const T*>(prototype.get()) != nullptr;
    }
};

namespace uitemplate {

template <typename T, typename Base>
bool contains(const std::vector<UiTemplate<Base>>& templates) {
    for (const auto& t : templates)
        if (t.template isA<T>()) return true;
    return false;
}

// A copy of the first template that is a T, built under `parent`; its T. nullptr,
// with a log line, when no template is a T or the copy cannot be built.
template <typename T, typename Base>
T* instantiateFirst(const std::vector<UiTemplate<Base>>& templates, platform::GameObject* parent) {
    for (const auto& t : templates) {
        if (!t.template isA<T>()) continue;
        platform::GameObject* o = platform::Resources::Instantiate(t.path, parent);
        return o ? o->GetComponent<T>() : nullptr;
    }
    platform::Debug::LogWarning(std::string("mysdk: no template for ") + typeid(T).name());
    return nullptr;
}

}  // namespace uitemplate

// A copy of the resource `name` at the scene's root, named "[" + name + "]" and
// kept across scene changes; nullptr when it cannot be built.
inline platform::GameObject* loadResourceCopy(const std::string& name) {
    platform::GameObject* o = platform::Resources::Instantiate(name, nullptr);
    if (!o) return nullptr;
    o->setName("[" + name + "]");
    platform::GameObject::DontDestroyOnLoad(o);
    return o;
}

}  // namespace GamePlugins
