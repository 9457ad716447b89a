#pragma once
// A handle's target kept as a plain pointer between frames: `get(handle)`
// answers what `handle.get()` would, without locking the handle, as long as
// the handle still names the object it was taken from and the scene has freed
// nothing since (platform::Scene::releases()). Anything else looks the target
// up through the handle again.
#include <cstdint>

#include "platform/Scene.h"

namespace Tovu {

template <typename T>
class HeldPointer {
public:
    T* get(const platform::Handle<T>& h) { return get(h, platform::Scene::releases()); }
    // The same with the scene's count of releases read by the caller (once
    // for a whole walk that frees nothing).
    T* get(const platform::Handle<T>& h, std::uint64_t releases) {
        T* t = unfreed(h, releases);
        return t && !t->isDestroyed() ? t : nullptr;
    }
    // The target, null only once it is freed: one marked destroyed is
    // returned too, for a caller that reads a field of it before it checks
    // the mark.
    T* unfreed(const platform::Handle<T>& h) { return unfreed(h, platform::Scene::releases()); }
    T* unfreed(const platform::Handle<T>& h, std::uint64_t releases) {
        if (releases != releases_ || !(h == held_)) {
            held_ = h;
            raw_ = h.weak().lock().get();
            releases_ = releases;
        }
        return raw_;
    }
private:
    platform::Handle<T> held_;
    T* raw_ = nullptr;
    std::uint64_t releases_ = 0;
};

}  // namespace Tovu
