#pragma once
// Typed, single-instance access to a popup class T (T derives from
// SingletonPopup<T>): the popup found under the manager's parent, else one made
// from the manager's first template that is a T.
#include "foundation/BasePopup.h"
#include "foundation/PopupManager.h"
#include "platform/Scene.h"

namespace GamePlugins {

template <typename T>
class SingletonPopup : public BasePopup {
public:
    void Awake() override { BasePopup::Awake(); }

    // The popup, found or made; nullptr when neither works.
    static T* Instance() {
        if (auto* p = _instance.get()) return p;
        auto* m = PopupManager::Instance();
        if (!m) return nullptr;
        T* p = m->template CheckExistPopup<T>();
        if (!p) p = m->template CheckInstancePopupPrebab<T>();
        remember(p);
        return p;
    }
    // The popup when one exists under the manager's parent; never makes one.
    static T* CheckInstance() {
        if (auto* p = _instance.get()) return p;
        auto* m = PopupManager::Instance();
        if (!m) return nullptr;
        T* p = m->template CheckExistPopup<T>();
        remember(p);
        return p;
    }

protected:
    // Held by handle: a popup destroyed (or dropped with its scene) tests absent.
    static inline platform::Handle<T> _instance;

private:
    static void remember(T* p) { _instance = p ? p->template handle<T>() : platform::Handle<T>(); }
};

}  // namespace GamePlugins
