#pragma once
// Typed single-instance access to a screen class T: the screen of that class
// found in the scene or the manager's cache, else one made from the manager's
// template for T.
#include "foundation/BaseScreen.h"
#include "foundation/ScreenManager.h"
#include "platform/Scene.h"

namespace GamePlugins {

namespace detail {
// Registers a function that clears one class's instance at a process reset
// (registering the same function again has no effect).
void registerScreenInstanceReset(void (*reset)());
}  // namespace detail

template <typename T>
class SingletonScreen : public BaseScreen {
public:
    // The instance, found or created through the manager (loaded if needed).
    static T* Instance() {
        trackReset();
        if (!_instance) {
            ScreenManager* m = ScreenManager::Instance();
            if (!m) return nullptr;
            T* t = m->template CheckExistScreen<T>();
            if (!t) t = m->template CheckInstanceScreenPrebab<T>();
            _instance = t ? t->template handle<T>() : platform::Handle<T>();
        }
        return _instance.get();
    }

    // The instance found in the scene or the cache; never creates one.
    static T* CheckInstance() {
        trackReset();
        if (!_instance) {
            ScreenManager* m = ScreenManager::Instance();
            T* t = m ? m->template CheckExistScreen<T>() : nullptr;
            _instance = t ? t->template handle<T>() : platform::Handle<T>();
        }
        return _instance.get();
    }

    void Awake() override { BaseScreen::Awake(); }

private:
    static void resetInstance() { _instance.reset(); }
    static void trackReset() {
        static const bool registered = (detail::registerScreenInstanceReset(&resetInstance), true);
        (void)registered;
    }
    static inline platform::Handle<T> _instance;
};

}  // namespace GamePlugins
