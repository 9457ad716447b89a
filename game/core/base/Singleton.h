#pragma once
// The base of the game's scene managers: one current instance per manager type.
//
//   class AudioManager : public Singleton<AudioManager> { ... };
//   if (auto* am = AudioManager::Instance()) am->Stop();
//
// Creation (Awake) makes the component the instance of T, the last one created
// winning; Instance() returns it while it lives, else the first live T on an
// active object of the scene (which becomes the instance), else logs "Instance
// doesn't exist" and returns nullptr. A derived manager that overrides Awake or
// OnDestroy calls the base first. Main thread only; the instance is
// process-wide state and is forgotten at a process reset.
#include "platform/Log.h"
#include "platform/ProcessState.h"
#include "platform/Scene.h"

template <typename T>
class Singleton : public platform::Component {
public:
    static T* Instance() {
        registerReset();
        if (T* t = instance_.get()) return t;
        if (T* found = platform::Scene::FindObjectOfType<T>()) {
            instance_ = found->template handle<T>();
            return found;
        }
        platform::Debug::LogError("Instance doesn't exist");
        return nullptr;
    }

    void Awake() override {
        registerReset();
        instance_ = this->template handle<T>();
    }
    // Forgets the instance when it is this one (a later manager that took over
    // stays the instance).
    void OnDestroy() override {
        if (!instance_ || instance_ == this->template handle<T>()) instance_.reset();
    }

private:
    static void registerReset() {
        static const bool registered = (platform::ProcessState::registerReset(&resetInstance), true);
        (void)registered;
    }
    static void resetInstance() { instance_.reset(); }
    static inline platform::Handle<T> instance_;
};
